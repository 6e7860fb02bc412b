#pragma once

// Shared set-up of the database layer's tests: a temporary folder and a small table.

#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::dao::testing {

// Runs a statement and returns the engine error number it raised (0 when none).
template <typename Action>
int errorNumberOf(Action&& action) {
  try {
    action();
  } catch (const VbError& error) {
    return error.number();
  }
  return 0;
}

// The exit code of a probe for an engine error number (0: no error).
inline int probeCode(int jetNumber) { return jetNumber == 0 ? 0 : jetNumber % 250 + 1; }

// A test program started with DAO_PROBE="<action>|<file>" is a probe in another process: it
// performs the action on the file and exits with probeCode of what it met, or (count) with
// the number of rows of the table Nodes.
inline const int kProbeRun = [] {
  const char* probe = std::getenv("DAO_PROBE");
  if (!probe) return 0;
  const QString text = QString::fromUtf8(probe);
  const QString action = text.section(QLatin1Char('|'), 0, 0);
  const QString file = text.section(QLatin1Char('|'), 1);
  int code = 0;
  const int number = errorNumberOf([&] {
    DBEngine& engine = DBEngine::instance();
    if (action == QLatin1String("shared")) engine.OpenDatabase(file).Close();
    if (action == QLatin1String("readonly")) engine.OpenDatabase(file, false, true).Close();
    if (action == QLatin1String("exclusive")) engine.OpenDatabase(file, true).Close();
    if (action == QLatin1String("compact")) engine.CompactInPlace(file);
    if (action == QLatin1String("count"))
      code = int(engine.OpenDatabase(file, false, true).TableDefs(QStringLiteral("Nodes")).RecordCount());
  });
  std::_Exit(number ? probeCode(number) : code);
}();

// Runs this test program as a probe in a new process; returns its exit code.
inline int runProbe(const QString& action, const QString& file) {
  const QByteArray setting = (action + QLatin1Char('|') + file).toUtf8();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("DAO_PROBE", setting.constData(), 1);
    ::execl("/proc/self/exe", "probe", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DaoTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Nodes(NodeID Double primary, Name Text(100), Lon Long, Lat Long) with an index on Name
  // and a second index SortName on (Lon, Lat).
  static void makeNodes(Database& db, const QString& table = QStringLiteral("Nodes")) {
    TableDef td = db.CreateTableDef(table);
    td.AppendField(QStringLiteral("NodeID"), dbDouble);
    td.AppendField(QStringLiteral("Name"), dbText, 100);
    td.AppendField(QStringLiteral("Lon"), dbLong);
    td.AppendField(QStringLiteral("Lat"), dbLong);
    td.AppendIndex(QStringLiteral("Name"), {QStringLiteral("Name")});
    td.AppendIndex(QStringLiteral("NodeID"), {QStringLiteral("NodeID")}, true);
    td.AppendIndex(QStringLiteral("SortName"), {QStringLiteral("Lon"), QStringLiteral("Lat")});
    db.TableDefs().Append(td);
  }

  static void addNode(Database& db, double id, const QVariant& name, int lon, int lat,
                      const QString& table = QStringLiteral("Nodes")) {
    Recordset rs = db.OpenRecordset(table);
    rs.AddNew();
    rs.Fields(QStringLiteral("NodeID")) = id;
    rs.Fields(QStringLiteral("Name")) = name;
    rs.Fields(QStringLiteral("Lon")) = lon;
    rs.Fields(QStringLiteral("Lat")) = lat;
    rs.Update();
  }

  QTemporaryDir dir_;
};

}  // namespace korvian::dao::testing
