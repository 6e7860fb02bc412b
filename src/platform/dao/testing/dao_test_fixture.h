#pragma once

// Shared set-up of the database layer's tests: a temporary folder and a small table.

#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSaveFile>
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

// The file a pumping probe writes the number of rows it has let the event loop commit to.
inline QString pumpedRowsFile(const QString& file) { return file + QStringLiteral(".pumped"); }

// Appends rows to Nodes through one table recordset, letting pending events run (the layer's
// commit) after every 1,000 rows and then noting the count; until killed.
inline void pumpRowsForever(const QString& file) {
  int argc = 1;
  char name[] = "probe";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  Database db = DBEngine::instance().OpenDatabase(file);
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  for (int row = 1;; ++row) {
    rs.AddNew();
    rs.Fields(QStringLiteral("NodeID")) = row;
    rs.Fields(QStringLiteral("Name")) = QStringLiteral("Straße %1").arg(row);
    rs.Update();
    if (row % 1000 == 0) {
      QCoreApplication::processEvents();
      QSaveFile noted(pumpedRowsFile(file));
      if (noted.open(QIODevice::WriteOnly)) {
        noted.write(QByteArray::number(row));
        noted.commit();
      }
    }
  }
}

// A test program started with DAO_PROBE="<action>|<file>[|<rows>]" is a probe in another
// process: it performs the action on the file and exits with probeCode of what it met, or
// (count) with the number of rows of the table Nodes.
inline const int kProbeRun = [] {
  const char* probe = std::getenv("DAO_PROBE");
  if (!probe) return 0;
  const QString text = QString::fromUtf8(probe);
  const QString action = text.section(QLatin1Char('|'), 0, 0);
  const QString file = text.section(QLatin1Char('|'), 1, 1);
  const int rows = text.section(QLatin1Char('|'), 2, 2).toInt();
  int code = 0;
  const int number = errorNumberOf([&] {
    DBEngine& engine = DBEngine::instance();
    if (action == QLatin1String("shared")) engine.OpenDatabase(file).Close();
    if (action == QLatin1String("readonly")) engine.OpenDatabase(file, false, true).Close();
    if (action == QLatin1String("exclusive")) engine.OpenDatabase(file, true).Close();
    if (action == QLatin1String("compact")) engine.CompactInPlace(file);
    if (action == QLatin1String("count"))
      code = int(engine.OpenDatabase(file, false, true).TableDefs(QStringLiteral("Nodes")).RecordCount());
    // Table-type recordsets on Nodes: read-only, updatable, with both deny options.
    if (action == QLatin1String("read")) engine.OpenDatabase(file, false, true).OpenRecordset(QStringLiteral("Nodes"));
    if (action == QLatin1String("write")) engine.OpenDatabase(file).OpenRecordset(QStringLiteral("Nodes"));
    // SQL on Nodes: a query, a change.
    if (action == QLatin1String("select"))
      engine.OpenDatabase(file, false, true).OpenRecordset(QStringLiteral("SELECT * FROM Nodes"), dbOpenForwardOnly);
    if (action == QLatin1String("execute")) engine.OpenDatabase(file).Execute(QStringLiteral("UPDATE Nodes SET Lon=0"));
    if (action == QLatin1String("deny"))
      engine.OpenDatabase(file).OpenRecordset(QStringLiteral("Nodes"), dbOpenTable, dbDenyRead | dbDenyWrite);
    // Appends rows to Nodes (ids from 1,000,000 on) and closes.
    if (action == QLatin1String("fill")) {
      Database db = engine.OpenDatabase(file);
      Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
      for (int row = 0; row < rows; ++row) {
        rs.AddNew();
        rs.Fields(QStringLiteral("NodeID")) = 1000000 + row;
        rs.Update();
      }
      db.Close();
    }
    // Appends rows to Counters(ID counter, Who), each committed at once.
    if (action == QLatin1String("counter")) {
      Database db = engine.OpenDatabase(file);
      Recordset rs = db.OpenRecordset(QStringLiteral("Counters"));
      for (int row = 0; row < rows; ++row) {
        rs.AddNew();
        rs.Fields(QStringLiteral("Who")) = int(::getpid());
        rs.Update();
        engine.Idle();
      }
    }
    if (action == QLatin1String("pump")) pumpRowsForever(file);
  });
  std::_Exit(number ? probeCode(number) : code);
}();

// Starts this test program as a probe in a new process; returns its process id.
inline pid_t startProbe(const QString& action, const QString& file, int rows = 0) {
  const QByteArray setting = (action + QLatin1Char('|') + file + QLatin1Char('|') + QString::number(rows)).toUtf8();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("DAO_PROBE", setting.constData(), 1);
    ::execl("/proc/self/exe", "probe", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// The exit code of a probe started before (-1 when it did not exit by itself).
inline int waitProbe(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs this test program as a probe in a new process; returns its exit code.
inline int runProbe(const QString& action, const QString& file, int rows = 0) {
  return waitProbe(startProbe(action, file, rows));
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
