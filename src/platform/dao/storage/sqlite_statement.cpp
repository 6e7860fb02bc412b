/*
 * Wraps SQLite's prepare, bind and step calls so that failures surface as the engine's error
 * numbers. A statement comes from prepareOne, gets its values through bindText or bindUtf8, and is
 * driven by stepRow; the failures of these calls go to raiseSqlite, which picks the number from
 * the result code and, for general errors, from SQLite's message text. While a statement is
 * prepared, an authorizer can also collect the tables it touches, passed through a thread-local
 * pointer.
 */
#include "platform/dao/storage/sqlite_statement.h"

#include "platform/dao/storage/jet_errors.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace korvian::dao::detail {
namespace {

// The field name carried by our named CHECK constraints ("zl:Name", "len:Name", "range:Name").
QString constraintField(const QString& message, const QString& kind) {
  const qsizetype at = message.indexOf(kind + QLatin1Char(':'));
  return at < 0 ? QString() : message.mid(at + kind.size() + 1);
}

// Reads the constraint name out of SQLite's message. "CHECK constraint failed: len:City" contains
// "failed: len:", so it gives errTextTooLong and the field City. A check with another name gives
// errInvalidProperty and leaves field untouched.
int checkConstraintError(const QString& message, QString* field) {
  for (const auto& [kind, number] : {std::pair{QStringLiteral("zl"), int(errZeroLength)},
                                     std::pair{QStringLiteral("len"), int(errTextTooLong)},
                                     std::pair{QStringLiteral("range"), int(errOverflow)}}) {
    if (message.contains(QStringLiteral("failed: ") + kind + QLatin1Char(':'))) {
      *field = constraintField(message, kind);
      return number;
    }
  }
  return errInvalidProperty;
}

// SQLite reports these cases under one general code, so its message wording is all that tells them
// apart. The patterns depend on that wording; a message that matches none is kept in parentheses
// behind the general description.
[[noreturn]] void raiseSqlError(const QString& message) {
  // The optional group drops a schema prefix: "no such table: main.Orders" yields Orders.
  static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.*)$"));
  static const QRegularExpression tableExists(QStringLiteral("^table (.*) already exists$"));
  static const QRegularExpression indexExists(QStringLiteral("^index (.*) already exists$"));
  static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
  if (auto m = noTable.match(message); m.hasMatch()) raiseJet(errTableMissing, m.captured(1));
  if (auto m = tableExists.match(message); m.hasMatch()) {
    QString name = m.captured(1);
    // The message can repeat the name with its quotes, which are cut off here.
    if (name.startsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
    raiseJet(errTableExists, name);
  }
  if (auto m = indexExists.match(message); m.hasMatch()) raiseJet(errIndexExists, QString(), m.captured(1));
  // An unknown column name counts as a parameter without a value, hence this number.
  if (noColumn.match(message).hasMatch()) raiseJet(errTooFewParameters, QStringLiteral("1"));
  if (message.contains(QStringLiteral("values were supplied")) ||
      message.contains(QStringLiteral("values for")))
    raiseJet(errValueCount);
  if (message.contains(QStringLiteral("syntax error")) || message.contains(QStringLiteral("incomplete input")) ||
      message.contains(QStringLiteral("unrecognized token")))
    raiseJet(errSqlSyntax, message);
  if (message.contains(QStringLiteral("duplicate column name"))) raiseJet(errFieldDefinedTwice);
  throw VbError(errSqlStatement, jetErrorText(errSqlStatement) + QStringLiteral(" (") + message + QLatin1Char(')'),
                QStringLiteral("DAO.Database"));
}

// The tables of the statement this thread is preparing, while a caller asks for them.
thread_local TablesTouched* tablesBeingNoted = nullptr;

// Authorizer that notes the user tables read and written into tablesBeingNoted.
int noteTable(void*, int action, const char* table, const char*, const char*, const char*) {
  TablesTouched* tables = tablesBeingNoted;
  // The pointer is null unless prepareOne was given a list. That covers SQLite's own recompiling
  // of a statement during a step.
  if (!tables || !table || std::strncmp(table, "sqlite_", 7) == 0 || std::strncmp(table, "_dao_", 5) == 0)
    return SQLITE_OK;
  const QString name = QString::fromUtf8(table);
  QStringList* list = nullptr;
  if (action == SQLITE_READ) list = &tables->read;
  if (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) list = &tables->written;
  if (list && !list->contains(name, Qt::CaseInsensitive)) list->append(name);
  return SQLITE_OK;
}

}  // namespace

void StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void installTableNoting(sqlite3* db) { sqlite3_set_authorizer(db, noteTable, nullptr); }

// The low byte is the primary code and the higher bits refine it. SQLITE_CONSTRAINT_UNIQUE is
// 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT; the inner switch then needs the full value to
// tell a duplicate key from a null or a failed check.
void raiseSqlite(sqlite3* db, int rc) {
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
  switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
      switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
          raiseJet(errDuplicateKey);
        case SQLITE_CONSTRAINT_NOTNULL:
          raiseJet(errNullInKey);
        case SQLITE_CONSTRAINT_CHECK: {
          QString field;
          const int number = checkConstraintError(message, &field);
          raiseJet(number, field);
        }
        default:
          raiseJet(errInvalidProperty);
      }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      raiseJet(errLocked);
    case SQLITE_READONLY:
      raiseJet(errReadOnly);
    case SQLITE_FULL:
      raiseJet(errDiskFull);
    case SQLITE_IOERR:
      raiseJet(errDiskIo);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      raiseJet(errCorrupt, db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString());
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      raiseJet(errCannotOpen, db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString());
    case SQLITE_MISMATCH:
      raiseJet(errTypeConversion);
    case SQLITE_RANGE:
      raiseJet(errTooFewParameters, QStringLiteral("1"));
    case SQLITE_NOMEM:
      throw VbError(7, QStringLiteral("Out of memory"), QStringLiteral("DAO.Database"));
    case SQLITE_TOOBIG:
      raiseJet(errTextTooLong);
    case SQLITE_ERROR:
      raiseSqlError(message);
    default:
      raiseSqlError(message);
  }
}

StatementPtr prepareOne(sqlite3* db, const QString& sql, TablesTouched* touched) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // The authorizer's user data is fixed when it is installed, so the list for this one call
  // travels through the thread-local pointer. It is cleared before anything below can raise;
  // otherwise it could outlive the caller's list.
  tablesBeingNoted = touched;
  const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  tablesBeingNoted = nullptr;
  // Owned from here on, so the raises below still finalize the statement.
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) raiseSqlite(db, rc);
  // Empty text or a lone comment compiles without error but gives no statement.
  if (!statement) raiseJet(errSqlStatement);
  bool semicolonSeen = false;
  // tail points into text, just past the part SQLite compiled. A comment left there is refused
  // like any other characters.
  for (const char* p = tail; p && *p; ++p) {
    if (*p == ';' && !semicolonSeen) {
      semicolonSeen = true;
    } else if (!QChar::isSpace(static_cast<unsigned char>(*p))) {
      raiseJet(errCharactersAfterEnd);
    }
  }
  return statement;
}

bool stepRow(sqlite3* db, sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Ends the failed run, so the statement does not stay active while the error travels up.
  sqlite3_reset(statement);
  // Without extended result codes switched on, rc is only the primary code, and every constraint
  // failure would end as errInvalidProperty. The connection's extended code keeps the detail.
  raiseSqlite(db, sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : rc);
}

void checkBind(sqlite3_stmt* statement, int rc) {
  if (rc != SQLITE_OK) raiseSqlite(sqlite3_db_handle(statement), rc);
}

// Positions start at 1. Empty or null input is bound as empty text, never as SQL NULL, because the
// pointer passed is not null.
void bindUtf8(sqlite3_stmt* statement, int index, QByteArrayView utf8) {
  if (utf8.isEmpty()) {  // common in optional columns: no buffer at all
    checkBind(statement, sqlite3_bind_text(statement, index, "", -1, SQLITE_STATIC));
    return;
  }
  // Plain malloc: SQLite's own allocator would count the buffer under its lock.
  auto* copy = static_cast<char*>(std::malloc(size_t(utf8.size()) + 1));
  if (!copy) raiseSqlite(sqlite3_db_handle(statement), SQLITE_NOMEM);
  std::memcpy(copy, utf8.data(), size_t(utf8.size()));
  copy[utf8.size()] = '\0';
  // Text without NUL characters goes in as terminated (length -1): SQLite then keeps the buffer
  // as it is, with no copy of its own to add a terminator when a function or check reads it.
  const int length = utf8.contains('\0') ? int(utf8.size()) : -1;
  // SQLite owns the buffer from this call on and runs std::free even when the bind fails, so
  // freeing it here on error would be a double free.
  checkBind(statement, sqlite3_bind_text(statement, index, copy, length, std::free));
}

void bindText(sqlite3_stmt* statement, int index, QStringView text) {
  // Zero is excluded because the buffer is bound by its terminator, and a NUL inside would cut the
  // text short. all_of is true for empty text, hence the separate test below.
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; });
  if (!ascii || text.isEmpty()) {
    bindUtf8(statement, index, text.toUtf8());
    return;
  }
  // ASCII without NUL is its own UTF-8: written straight into the buffer SQLite takes over.
  auto* copy = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
  if (!copy) raiseSqlite(sqlite3_db_handle(statement), SQLITE_NOMEM);
  std::transform(text.begin(), text.end(), copy, [](QChar c) { return char(c.unicode()); });
  copy[text.size()] = '\0';
  checkBind(statement, sqlite3_bind_text(statement, index, copy, -1, std::free));
}

// Steps to the end, since a statement may deliver rows before its work is finished; such rows are
// dropped.
void runStatement(sqlite3* db, const QString& sql) {
  StatementPtr statement = prepareOne(db, sql);
  while (stepRow(db, statement.get())) {
  }
}

// Doubling inner quotes keeps the name a single identifier: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace korvian::dao::detail
