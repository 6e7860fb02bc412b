/*
 * Classifies SQL text by its leading token and fills the placeholders of a prepared statement from
 * a list of values. Both binders take their count from SQLite, which reports the highest
 * placeholder number, so a number repeated in the text needs one value and surplus values are
 * ignored.
 */
#include "platform/dao/sql/data_statement.h"

#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include <sqlite3.h>

#include <QStringList>

namespace korvian::dao::detail {

bool isDataStatement(const QString& sql) {
  static const QStringList kinds{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                 QStringLiteral("DELETE")};
  for (const SqlToken& token : tokenizeSql(sql)) {
    if (token.kind == SqlToken::Space || (token.kind == SqlToken::Punct && token.text == QLatin1String("("))) continue;
    // The first token past blanks and parentheses decides: "((select" passes, while [Select] is a
    // Quoted token and fails.
    return token.kind == SqlToken::Word && kinds.contains(token.text, Qt::CaseInsensitive);
  }
  return false;
}

void bindParameters(sqlite3_stmt* statement, const QVariantList& params) {
  const int expected = sqlite3_bind_parameter_count(statement);
  if (params.size() < expected) raiseJet(errTooFewParameters, QString::number(expected - params.size()));
  // SQLite numbers placeholders from 1, the list from 0.
  for (int i = 0; i < expected; ++i) bindValue(statement, i + 1, params[i]);
}

bool bindParametersAsStored(sqlite3_stmt* statement, const QVariantList& params,
                            const std::vector<std::optional<DataType>>& types) {
  const int expected = sqlite3_bind_parameter_count(statement);
  if (params.size() < expected) return false;
  for (int i = 0; i < expected; ++i) {
    // A types list shorter than the placeholders leaves the rest untyped, bound as in
    // bindParameters.
    const std::optional<DataType> type = size_t(i) < types.size() ? types[size_t(i)] : std::nullopt;
    if (!type) {
      bindValue(statement, i + 1, params[i]);
    } else if (!bindStoredValue(statement, i + 1, params[i], *type)) {
      return false;
    }
  }
  return true;
}

}  // namespace korvian::dao::detail
