/*
 * Turns an engine error number into its message and into the VbError that callers throw. A table
 * maps numbers to texts in which | marks the place of an argument; jetErrorText looks the number
 * up and fills the marks, jetError wraps the result together with the number, and raiseJet throws
 * it. A number without an entry still gives a usable text that names the number.
 */
#include "platform/dao/storage/jet_errors.h"

#include <QHash>

namespace korvian::dao {
namespace {

// The message table, keyed by error number. A text holds at most two | marks, since jetErrorText
// fills no more than that; a third would stay visible in the message.
const QHash<int, QString>& descriptions() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. C++ guarantees that the initialization runs once even when threads call at the same
  // time.
  static const QHash<int, QString> table{
      {errObjectNotSet, QStringLiteral("Object variable or With block variable not set")},
      {errEngineMissing, QStringLiteral("ActiveX component can't create object")},
      {errTableDenied, QStringLiteral("The table '|' is already opened exclusively by another user.")},
      {errTableExists, QStringLiteral("Table '|' already exists.")},
      {errTableInUse, QStringLiteral("Couldn't lock table '|'; currently in use by another user.")},
      {errNotAnIndex, QStringLiteral("'|' isn't an index in this table.")},
      {errNoCurrentIndex, QStringLiteral("Operation invalid without a current index.")},
      {errCannotExecuteSelect, QStringLiteral("Cannot execute a select query.")},
      {errRecordDeleted, QStringLiteral("Record is deleted.")},
      {errNoFields, QStringLiteral("No field defined--cannot append TableDef or Index.")},
      {errFieldInIndex, QStringLiteral("Cannot delete a field that is part of an index or is needed by the system.")},
      {errPrimaryKeyExists, QStringLiteral("Primary key already exists.")},
      {errTableNotExists, QStringLiteral("Table '|' does not exist.")},
      {errUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit.")},
      {errNoCurrentRecord, QStringLiteral("No current record.")},
      {errDuplicateKey,
       QStringLiteral("The changes you requested to the table were not successful because they would "
                      "create duplicate values in the index, primary key, or relationship.")},
      {errFileNotFound, QStringLiteral("Could not find file '|'.")},
      {errDiskFull, QStringLiteral("Not enough space on disk.")},
      {errReadOnly, QStringLiteral("Cannot update. Database or object is read-only.")},
      {errBadPassword, QStringLiteral("Not a valid password.")},
      {errDiskIo, QStringLiteral("Disk or network error.")},
      {errInvalidPath,
       QStringLiteral("'|' is not a valid path. Make sure that the path name is spelled correctly.")},
      {errFileInUse, QStringLiteral("Could not use '|'; file already in use.")},
      {errCorrupt,
       QStringLiteral("Cannot open database '|'. It may not be a database that your application "
                      "recognizes, or the file may be corrupt.")},
      {errCannotOpen,
       QStringLiteral("The database engine cannot open the file '|'. It is already opened "
                      "exclusively by another user, or you need permission to view its data.")},
      {errNullInKey, QStringLiteral("Index or primary key cannot contain a Null value.")},
      {errTooFewParameters, QStringLiteral("Too few parameters. Expected |.")},
      {errSqlSyntax, QStringLiteral("Syntax error in query expression '|'.")},
      {errUndefinedFunction, QStringLiteral("Undefined function '|' in expression.")},
      {errTableMissing, QStringLiteral("The database engine cannot find the input table or query '|'.")},
      {errInvalidName, QStringLiteral("'|' is not a valid name.")},
      {errSqlStatement, QStringLiteral("Invalid SQL statement.")},
      {errCharactersAfterEnd, QStringLiteral("Characters found after end of SQL statement.")},
      {errTextTooLong,
       QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                      "Try inserting or pasting less data.")},
      {errFieldNotUpdatable, QStringLiteral("Field cannot be updated.")},
      {errFieldDefinedTwice, QStringLiteral("Cannot define field more than once.")},
      {errChangedByOther,
       QStringLiteral("The database engine stopped the process because you and another user are "
                      "attempting to change the same data at the same time.")},
      {errDatabaseExists, QStringLiteral("Database already exists.")},
      {errLocked, QStringLiteral("Could not update; currently locked.")},
      {errOperationNotSupported, QStringLiteral("Operation is not supported for this type of object.")},
      {errItemNotFound, QStringLiteral("Item not found in this collection.")},
      {errInvalidProperty, QStringLiteral("Invalid property value.")},
      {errZeroLength, QStringLiteral("Field '|' cannot be a zero-length string.")},
      {errUnrecognizedFormat, QStringLiteral("Unrecognized database format '|'.")},
      {errValueCount, QStringLiteral("Number of query values and destination fields are not the same.")},
      {errOverflow, QStringLiteral("Numeric field overflow.")},
      {errExclusiveElsewhere,
       QStringLiteral("You attempted to open a database that is already opened exclusively by "
                      "another user. Try again when the database is available.")},
      {errIndexExists, QStringLiteral("Table '|' already has an index named '|'.")},
      {errFieldExists, QStringLiteral("Field '|' already exists in table '|'.")},
      {errNoSuchField, QStringLiteral("There is no field named '|' in table '|'.")},
      {errObjectInvalid, QStringLiteral("Object invalid or no longer set.")},
      {errTypeConversion, QStringLiteral("Data type conversion error.")},
  };
  return table;
}

}  // namespace

// Arguments fill the marks from left to right, so their order follows the message: errIndexExists
// takes the table and then the index, but errFieldExists and errNoSuchField take the field and
// then the table. Arguments without a mark are ignored, and an empty argument leaves empty quotes.
QString jetErrorText(int number, const QString& arg, const QString& arg2) {
  // value() returns a copy, so the replacements below never alter the table.
  QString text = descriptions().value(number, QStringLiteral("Reserved error (|); there is no message for this error."));
  // The fallback text has a | too, but it is meant for the number and not for arg. If 7 had no
  // entry, the text would begin with "Reserved error (7)".
  if (!descriptions().contains(number)) return text.replace(QLatin1Char('|'), QString::number(number));
  const qsizetype first = text.indexOf(QLatin1Char('|'));
  if (first >= 0) {
    text.replace(first, 1, arg);
    // The search goes on behind the inserted argument, so a | inside arg isn't taken for the
    // second mark. With errNoSuchField, "a|b" and "T", the first mark is at 25 and the search
    // resumes at 28, giving "There is no field named 'a|b' in table 'T'."
    const qsizetype second = text.indexOf(QLatin1Char('|'), first + arg.size());
    if (second >= 0) text.replace(second, 1, arg2);
  }
  return text;
}

// Only builds the error and leaves the throwing to the caller. The number is kept beside the text,
// so handlers can tell errors apart without parsing messages.
VbError jetError(int number, const QString& arg, const QString& arg2, const QString& source) {
  return VbError(number, jetErrorText(number, arg, arg2), source);
}

// Never returns normally. It offers no source parameter, so the error carries jetError's default;
// a caller that wants to name a source throws the result of jetError itself.
void raiseJet(int number, const QString& arg, const QString& arg2) { throw jetError(number, arg, arg2); }

}  // namespace korvian::dao
