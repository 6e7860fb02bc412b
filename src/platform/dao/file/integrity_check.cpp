#include "platform/dao/file/integrity_check.h"

#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <memory>

namespace korvian::dao {
namespace {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

}  // namespace

QStringList checkDatabaseIntegrity(const QString& path) {
  if (!QFileInfo(path).isFile()) raiseJet(errFileNotFound, path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Takes ownership before rc is looked at: sqlite3_open_v2 can hand back a handle even when it
  // fails, and that one must be closed too.
  const std::unique_ptr<sqlite3, ConnectionCloser> db(raw);
  if (rc != SQLITE_OK) raiseJet(errCannotOpen, path);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  detail::registerJetFunctions(raw);
  QStringList problems;
  try {
    detail::StatementPtr check = detail::prepareOne(raw, QStringLiteral("PRAGMA integrity_check"));
    while (detail::stepRow(raw, check.get())) {
      const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
      if (line != QLatin1String("ok")) problems << line;
    }
  } catch (const VbError& error) {
    // SQLite reads the header only when a statement needs it, so a file that is no database shows
    // up here and not at the open.
    if (error.number() == errCorrupt) raiseJet(errUnrecognizedFormat, path);
    throw;
  }
  return problems;
}

}  // namespace korvian::dao
