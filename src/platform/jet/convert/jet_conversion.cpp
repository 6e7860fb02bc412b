/*
 * Converts a Jet file in three stages: the raw header is checked, the user tables are copied one
 * by one into a database built in a temporary folder, and the finished file is placed at the
 * target. The target is not written before the last stage, so a throw during the copying leaves it
 * as it was. The inner functions report trouble by throwing, and convertJetDatabase turns what it
 * catches into a failed result.
 */
#include "platform/jet/convert/jet_conversion.h"

#include "platform/jet/convert/jet_error.h"
#include "platform/jet/convert/jet_file.h"
#include "platform/jet/convert/jet_header.h"
#include "platform/jet/convert/target_file.h"

#include "common/vb/vb_error.h"
#include "platform/dao/handles/dao.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace korvian::jet {
namespace {

using dao::DataType;

DataType daoTypeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Boolean: return dao::dbBoolean;
    case ColumnKind::Byte: return dao::dbByte;
    case ColumnKind::Integer: return dao::dbInteger;
    case ColumnKind::Long: return dao::dbLong;
    case ColumnKind::Single: return dao::dbSingle;
    case ColumnKind::Double: return dao::dbDouble;
    case ColumnKind::Date: return dao::dbDate;
    case ColumnKind::Text: return dao::dbText;
    case ColumnKind::Memo:
    case ColumnKind::LeftOut: break;
  }
  // Memo reaches this line by its break. LeftOut would too, but copyTable skips such columns
  // before it asks for a type.
  return dao::dbMemo;
}

void checkSource(const QString& source) {
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) throw JetError(QStringLiteral("cannot read the file: %1").arg(file.errorString()));
  checkJetHeader(file.read(kJetHeaderBytes), file.size());
}

// Creates the table of one Jet table (its kept columns) and copies its rows.
qint64 copyTable(JetTable& table, dao::Database& db, JetConversionResult* result) {
  dao::TableDef definition = db.CreateTableDef(table.name());
  // Holds positions in the source's column list, because nextRow fills one value per source
  // column, left-out ones included. With columns A, an OLE column and B, kept is {0, 2} and
  // values[2] goes to B.
  std::vector<size_t> kept;
  for (size_t i = 0; i < table.columns().size(); ++i) {
    const JetColumn& column = table.columns()[i];
    if (column.kind == ColumnKind::LeftOut) {
      result->leftOutColumns << QStringLiteral("%1.%2 (%3)").arg(table.name(), column.name, column.jetTypeName);
      continue;
    }
    if (column.kind == ColumnKind::Text && (column.textWidth < 1 || column.textWidth > 255))
      throw JetError(QStringLiteral("table %1 column %2 has the invalid text width %3")
                         .arg(table.name(), column.name)
                         .arg(column.textWidth));
    dao::Field field = definition.CreateField(column.name, daoTypeOf(column.kind), column.textWidth);
    // A source row can hold an empty text as distinct from Null, so the new field has to accept
    // one.
    if (column.kind == ColumnKind::Text || column.kind == ColumnKind::Memo) field.setAllowZeroLength(true);
    definition.Fields().Append(field);
    kept.push_back(i);
  }
  db.TableDefs().Append(definition);
  dao::Recordset rows = db.OpenRecordset(table.name(), dao::dbOpenTable);
  std::vector<QVariant> values;
  qint64 count = 0;
  while (table.nextRow(&values)) {
    rows.AddNew();
    for (size_t i : kept) rows.Fields(table.columns()[i].name) = values[i];
    rows.Update();
    ++count;
  }
  rows.Close();
  dao::DBEngine::instance().Idle();
  return count;
}

JetConversionResult convert(const QString& source, const QString& target, const JetConversionOptions& options) {
  if (!options.replace && QFileInfo::exists(target)) throw JetError(QStringLiteral("the target file exists"));
  checkSource(source);
  const QString folder = options.workFolder.isEmpty() ? QFileInfo(target).absolutePath() : options.workFolder;
  // QTemporaryDir fills in the XXXXXX and deletes the folder with its contents when work goes out
  // of scope, so a half-built file disappears on a throw as well.
  QTemporaryDir work(folder + QStringLiteral("/.jetconvert-XXXXXX"));
  if (!work.isValid()) throw JetError(QStringLiteral("cannot create a temporary folder beside the target"));
  const QString built = work.filePath(QStringLiteral("converted.mdb"));

  JetConversionResult result;
  {
    // The inner block ends the reader and the new database before placeFinishedFile runs, so the
    // file is no longer in use here when it is placed.
    JetFile jet(source);
    dao::Database db =
        dao::DBEngine::instance().CreateDatabase(built, QString::fromLatin1(dao::dbLangGeneral) + options.connect);
    for (const QString& name : jet.userTableNames()) {
      const std::unique_ptr<JetTable> table = jet.openTable(name);
      result.rows += copyTable(*table, db, &result);
      ++result.tables;
    }
    db.Close();
  }
  placeFinishedFile(built, target, options.replace);
  result.ok = true;
  return result;
}

}  // namespace

JetConversionResult convertJetDatabase(const QString& source, const QString& target,
                                       const JetConversionOptions& options) {
  // JetError derives from std::runtime_error, so its handler has to come before the one for
  // std::exception. Its text is held as UTF-8 and reason() decodes it as such; the last handler
  // reads what() in the local encoding.
  try {
    return convert(source, target, options);
  } catch (const JetError& error) {
    return JetConversionResult::failure(error.reason());
  } catch (const VbError& error) {
    return JetConversionResult::failure(QStringLiteral("database layer error %1: %2").arg(error.number()).arg(error.description()));
  } catch (const std::exception& error) {
    return JetConversionResult::failure(QString::fromLocal8Bit(error.what()));
  }
}

}  // namespace korvian::jet
