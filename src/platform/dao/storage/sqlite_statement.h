#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace korvian::dao::detail {

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The user tables a statement reads and writes, as SQLite names them while preparing it.
struct TablesTouched {
  QStringList read;
  QStringList written;
};

// Lets prepareOne note the tables of the statements prepared on db. Done once when the handle
// opens: setting an authorizer makes SQLite prepare every kept statement of the handle anew.
void installTableNoting(sqlite3* db);

// Prepares exactly one statement; text after it (other than blanks and one ';') is refused
// with 3142, so built text can never smuggle a second statement in. touched, when given,
// receives the tables the statement reads and writes (db must have table noting installed).
StatementPtr prepareOne(sqlite3* db, const QString& sql, TablesTouched* touched = nullptr);

// Steps a statement; true while it delivers a row, false when done. Errors are raised as the
// engine's numbers.
bool stepRow(sqlite3* db, sqlite3_stmt* statement);

// Raises the engine's error for a failed sqlite3_bind_* result.
void checkBind(sqlite3_stmt* statement, int rc);
// Bind text (or text already in UTF-8) as UTF-8 in a buffer handed over to SQLite, which then
// copies it neither at binding nor when a check or function reads it.
void bindText(sqlite3_stmt* statement, int index, QStringView text);
void bindUtf8(sqlite3_stmt* statement, int index, QByteArrayView utf8);

// Runs a statement that returns no rows (prepared, stepped, finalized).
void runStatement(sqlite3* db, const QString& sql);

// Quotes an identifier for SQL ("a""b").
QString quoteIdentifier(const QString& name);

// Raises the engine's error for an SQLite result code and the connection's message.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc);

}  // namespace korvian::dao::detail
