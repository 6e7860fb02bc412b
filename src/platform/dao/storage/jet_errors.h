#pragma once

#include "common/vb/vb_error.h"

#include <QString>

namespace korvian::dao {

// The engine's error numbers. Every failure of this layer is a VbError with one of them.
enum JetError : int {
  errObjectNotSet = 91,           // no database object (failed open, closed object)
  errEngineMissing = 429,         // the engine cannot be created
  errTableDenied = 3008,          // table '|' opened exclusively (deny options) by another user
  errTableExists = 3010,          // table '|' already exists
  errNotAnIndex = 3015,           // '|' isn't an index in this table
  errNoCurrentIndex = 3019,       // operation invalid without a current index
  errNoCurrentRecord = 3021,      // no current record
  errDuplicateKey = 3022,         // duplicate values in an index or primary key
  errFileNotFound = 3024,         // could not find file '|'
  errDiskFull = 3026,             // not enough space on disk
  errReadOnly = 3027,             // database or object is read-only
  errBadPassword = 3031,          // not a valid password
  errDiskIo = 3043,               // disk or network error
  errInvalidPath = 3044,          // '|' is not a valid path
  errFileInUse = 3045,            // file already in use (exclusive open refused)
  errCorrupt = 3049,              // cannot open database: damaged file or not a database
  errCannotOpen = 3051,           // cannot open the file (permissions)
  errNullInKey = 3058,            // index or primary key cannot contain a Null value
  errTooFewParameters = 3061,     // unknown name in the SQL text
  errSqlSyntax = 3075,            // syntax error in query expression
  errUndefinedFunction = 3085,    // undefined function '|' in expression
  errTableMissing = 3078,         // cannot find the input table or query '|'
  errInvalidName = 3125,          // '|' is not a valid name
  errCannotExecuteSelect = 3065,  // Execute given a SELECT
  errSqlStatement = 3129,         // invalid SQL statement
  errCharactersAfterEnd = 3142,   // characters found after end of SQL statement
  errUpdateWithoutEdit = 3020,    // Update or CancelUpdate without AddNew or Edit
  errTextTooLong = 3163,          // the field is too small for the data
  errFieldNotUpdatable = 3164,    // field cannot be updated (auto-increment)
  errRecordDeleted = 3167,        // record is deleted
  errFieldDefinedTwice = 3191,    // cannot define field more than once
  errChangedByOther = 3197,       // data changed by another user (never raised for locks)
  errDatabaseExists = 3204,       // database already exists
  errLocked = 3218,               // could not update; currently locked
  errOperationNotSupported = 3251,  // operation not supported for this type of object
  errTableInUse = 3262,           // couldn't lock table '|'; in use by another user
  errNoFields = 3264,             // no field defined; cannot append a table definition
  errItemNotFound = 3265,         // item not found in this collection
  errInvalidProperty = 3267,      // invalid property value
  errFieldInIndex = 3280,         // cannot delete a field that is part of an index
  errPrimaryKeyExists = 3283,     // primary key already exists
  errZeroLength = 3315,           // field cannot be a zero-length string
  errUnrecognizedFormat = 3343,   // unrecognized database format
  errValueCount = 3346,           // number of query values and destination fields differ
  errOverflow = 3349,             // numeric field overflow
  errExclusiveElsewhere = 3356,   // opened exclusively by another user
  errIndexExists = 3375,          // table already has an index of that name
  errTableNotExists = 3376,       // table '|' does not exist (DROP TABLE)
  errFieldExists = 3380,          // field already exists in table
  errNoSuchField = 3381,          // there is no field named '|' in table '|'
  errObjectInvalid = 3420,        // object invalid or no longer set
  errTypeConversion = 3421,       // data type conversion error
};

// The engine's description of an error number, with '|' replaced by arg and then arg2.
QString jetErrorText(int number, const QString& arg = {}, const QString& arg2 = {});

// Builds the error with its description; source is "DAO.<object>".
VbError jetError(int number, const QString& arg = {}, const QString& arg2 = {},
                 const QString& source = QStringLiteral("DAO.Database"));

[[noreturn]] void raiseJet(int number, const QString& arg = {}, const QString& arg2 = {});

}  // namespace korvian::dao
