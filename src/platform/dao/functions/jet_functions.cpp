#include "platform/dao/functions/jet_functions.h"

#include "platform/dao/functions/jet_collation.h"
#include "platform/dao/functions/jet_like.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace korvian::dao {

QString JetLikeLiteral(const QString& text) {
  QString literal;
  literal.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'[' || c == u'*' || c == u'?' || c == u'#') {
      literal += u'[';
      literal += c;
      literal += u']';
    } else {
      literal += c;
    }
  }
  return literal;
}

}  // namespace korvian::dao

namespace korvian::dao::detail {
namespace {

QString textArgument(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void likeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  // SQL "value LIKE pattern" calls like(pattern, value).
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // The compiled pattern is kept with the statement while the pattern argument stays the same.
  std::optional<LikePattern> uncached;
  auto* pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (!pattern) {
    sqlite3_set_auxdata(context, 0, new LikePattern(textArgument(argv[0])),
                        [](void* compiled) { delete static_cast<LikePattern*>(compiled); });
    pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) pattern = &uncached.emplace(textArgument(argv[0]));  // SQLite could not keep it
  }
  sqlite3_result_int(context, pattern->matches(textArgument(argv[1])) ? 1 : 0);
}

// Len(text): its length in characters; Null stays Null.
void lenFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int64(context, textArgument(argv[0]).size());
}

QVariant variantOf(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL: return {};
    default: return textArgument(value);
  }
}

void resultOf(sqlite3_context* context, const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Bool: sqlite3_result_int(context, value.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::LongLong: sqlite3_result_int64(context, value.toLongLong()); return;
    case QMetaType::Float:
    case QMetaType::Double: sqlite3_result_double(context, value.toDouble()); return;
    default: {
      const QByteArray text = value.metaType().id() == QMetaType::QDateTime ? storedDateText(value.toDateTime()).toUtf8()
                                                                            : value.toString().toUtf8();
      sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
  }
}

// Values a column of the type stores as they are: whole numbers for whole-number columns (their
// checks refuse those out of range), numbers for number columns, dates in the stored form.
bool storedAsIs(sqlite3_value* value, DataType type) {
  const int storage = sqlite3_value_type(value);
  switch (type) {
    case dbByte:
    case dbInteger:
    case dbLong: return storage == SQLITE_INTEGER;
    case dbSingle:
    case dbDouble: return storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    case dbDate:
      return storage == SQLITE_TEXT &&
             fixedFormDate(QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    case dbBoolean: return storage == SQLITE_INTEGER && (sqlite3_value_int64(value) == 0 || sqlite3_value_int64(value) == 1);
    case dbText:
    case dbMemo: return true;
  }
  return false;
}

// JetAs(value, type): the value as a column of that DataType stores it, converted as at a field
// assignment; "" is Null. Text that does not convert fails with SQLITE_MISMATCH (3421); a
// number out of range goes through unchanged for the column's check to refuse (3349).
void jetAsFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const auto type = static_cast<DataType>(sqlite3_value_int(argv[1]));
  if (storedAsIs(argv[0], type)) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  QVariant value = variantOf(argv[0]);
  if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty()) value = QVariant();
  if (value.isNull()) {
    sqlite3_result_null(context);
    return;
  }
  FieldLayout field;
  field.type = type;
  try {
    resultOf(context, valueForField(value, field));
  } catch (const VbError& error) {
    if (error.number() != errTypeConversion) {
      sqlite3_result_value(context, argv[0]);
      return;
    }
    sqlite3_result_error(context, qPrintable(error.description()), -1);
    sqlite3_result_error_code(context, SQLITE_MISMATCH);
  }
}

void valFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  double number = 0;
  try {
    number = Val(textArgument(argv[0]));
  } catch (const VbError& error) {
    sqlite3_result_error(context, error.what(), -1);
    return;
  }
  if (std::floor(number) == number && std::fabs(number) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
  } else {
    sqlite3_result_double(context, number);
  }
}

}  // namespace

void registerJetFunctions(sqlite3* db) {
  registerJetCollation(db);
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Len", 1, flags, nullptr, lenFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "JetAs", 2, flags, nullptr, jetAsFunction, nullptr, nullptr, nullptr);
}

}  // namespace korvian::dao::detail
