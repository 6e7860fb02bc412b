/*
 * Tests the tool from outside: most tests start the built program as a child process and judge it
 * by exit code, output and the files it leaves. What it wrote is then opened through the database
 * layer and looked up by the same table, column and index names. The power cut test calls run() in
 * this process instead, so that the cut can follow directly on its return. Each test has its own
 * temporary folder for settings and output, so no state passes between them.
 */
#include "main/traffic/tmcdb/tmcdb_run.h"

#include "common/files/testing/power_cut_disk.h"
#include "common/testing/suite_time.h"
#include "common/vb/vb_error.h"
#include "platform/dao/handles/dao.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using namespace korvian::dao;

const QString kTestdata = QStringLiteral(TMCDB_TESTDATA_DIR);

QString fixture(const char* name) { return kTestdata + QLatin1Char('/') + QLatin1String(name); }

// The exit code starts at -1, which the program does not return itself.
struct Result {
  int exitCode = -1;
  QString output;
};

// Runs the program with its own settings folder, so the password is the default.
class TmcdbProgram : public ::testing::Test {
 protected:
  Result run(QStringList arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), dir_.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.path() + QStringLiteral("/share"));
    process.setProcessEnvironment(env);
    // The program writes its messages to stderr; merging the channels lets one read collect them
    // with anything on stdout.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TMCDB_PROGRAM), arguments);
    // EXPECT and not ASSERT, because the fatal form can be used only in functions that return
    // void.
    EXPECT_TRUE(process.waitForFinished(korvian::testing::eventWaitMs()));
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
  }
  // Leaves out --subtypes, so each run also exercises the default: the subtype list beside the
  // program.
  QStringList ownLists() const {
    return {QStringLiteral("--events"), fixture("events_small.csv"), QStringLiteral("--information"),
            fixture("information_small.csv")};
  }
  // The "out" folder does not exist at first, so the program has to create it. It also keeps
  // settings files out of what filesBesideOut lists.
  QString out() const { return dir_.path() + QStringLiteral("/out/TMC_DB.res"); }
  QStringList filesBesideOut() const { return QDir(dir_.path() + QStringLiteral("/out")).entryList(QDir::Files); }

  QTemporaryDir dir_;
};

// Opens shared and read-only, yet an open handle still counts as holding the file, which the
// refusal test relies on.
Database openWritten(const QString& path) {
  return DBEngine::instance().OpenDatabase(path, false, true,
                                           QStringLiteral(";PWD=") + QStringLiteral(KORVIAN_TMC_DB_DEFAULT_PASSWORD));
}

// The code and coordinates of each location, or why the file could not be read as the database.
QStringList locations(const QString& path) {
  QStringList rows;
  try {
    Database db = openWritten(path);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT LOCATIONCODE, X_KOORD, Y_KOORD FROM [POINTS] ORDER BY LOCATIONCODE"),
                                    dbOpenForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
      rows.append(QStringLiteral("%1 %2 %3").arg(rs.Fields(QStringLiteral("LOCATIONCODE")).toString(),
                                                 rs.Fields(QStringLiteral("X_KOORD")).toString(),
                                                 rs.Fields(QStringLiteral("Y_KOORD")).toString()));
    }
    rs.Close();
    db.Close();
  } catch (const VbError& e) {
    // Replaces rows read so far with one line giving the reason, so a broken database shows up as
    // a difference in the comparison and not as an exception.
    rows = {QStringLiteral("unreadable: %1").arg(e.description())};
  }
  return rows;
}

QVariant seek(Database& db, const char* table, const char* index, const QVariantList& key, const char* field) {
  Recordset rs = db.OpenRecordset(QLatin1String(table));
  // Seek works on the current index, so the index has to be chosen first.
  rs.setIndex(QLatin1String(index));
  rs.Seek(QStringLiteral("="), key);
  // Reported here because a Null result alone would be ambiguous: callers that expect Null would
  // otherwise pass on a key that was not found.
  EXPECT_FALSE(rs.NoMatch()) << table << " " << index;
  return rs.NoMatch() ? QVariant() : rs.Fields(QLatin1String(field)).Value();
}

TEST_F(TmcdbProgram, BuildsEveryTableColumnAndIndexFromBothListForms) {
  struct Fall {
    const char* list;
    int code;
    qint32 x;
    qint32 y;
  };
  // Expected coordinates are in 1/100000 degree: 652000 is 6.52 degrees, and -12345 is -0.12345,
  // which covers a negative value.
  const Fall faelle[] = {{"locations_degrees.csv", 10002, 652000, 5061500},
                         {"locations_cp1252.csv", 20001, -12345, 4999000}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.list);
    // Both passes write to the same path, so the second one also tests replacing an existing
    // database.
    const Result r = run(ownLists() << QStringLiteral("--out") << out() << fixture(f.list));
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(filesBesideOut().join(u' '), QStringLiteral("TMC_DB.res")) << "no temporary file stays";
    Database db = openWritten(out());
    EXPECT_EQ(seek(db, "POINTS", "LOCATIONCODE", {f.code}, "X_KOORD"), QVariant(f.x));
    EXPECT_EQ(seek(db, "POINTS", "LOCATIONCODE", {f.code}, "Y_KOORD"), QVariant(f.y));
    // The umlaut comes out right only if the bytes of the list were decoded with the proper
    // encoding.
    EXPECT_EQ(seek(db, "POINTS", "LOCATIONCODE", {10001}, "FIRST_NAME").toString(), QStringLiteral("Köln-Nord"));
    EXPECT_TRUE(seek(db, "POINTS", "LOCATIONCODE", {10001}, "ROADNAME").isNull()) << "Null where empty";
    EXPECT_TRUE(seek(db, "POINTS", "LOCATIONCODE", {1000}, "X_KOORD").isNull());
    EXPECT_EQ(seek(db, "POINTS", "LOCATIONCODE", {10002}, "URBAN"), QVariant(1));
    EXPECT_EQ(seek(db, "POINTS", "AREA_REFERENCE", {264}, "AREA_REFERENCE"), QVariant(264));
    EXPECT_EQ(seek(db, "EVENTLIST", "Code", {101}, "Text (German)").toString(), QStringLiteral("(L) Stau"));
    EXPECT_EQ(seek(db, "EVENTLIST", "Code", {401}, "T").toString(), QStringLiteral("(L)"));
    EXPECT_TRUE(seek(db, "EVENTLIST", "Code", {101}, "N").isNull());
    EXPECT_EQ(seek(db, "INFORMATION", "Event", {2}, "Bezeichnung").toString(), QStringLiteral("Beschilderung folgen"));
    // The key parts follow the field order of the index: CLASS, TYPE, SUBTYPE.
    EXPECT_EQ(seek(db, "SUBTYPES", "CLASS", {QStringLiteral("P"), 1, 3}, "SNATDESC").toString(), QStringLiteral("AS"));

    TableDef points = db.TableDefs(QStringLiteral("POINTS"));
    EXPECT_TRUE(points.Indexes()(QStringLiteral("LOCATIONCODE")).Unique());
    EXPECT_EQ(db.TableDefs(QStringLiteral("SUBTYPES")).Indexes()(QStringLiteral("CLASS")).FieldNames(),
              (QStringList{QStringLiteral("CLASS"), QStringLiteral("TYPE"), QStringLiteral("SUBTYPE")}));
    // Has at least one column for each PointValue: codes and coordinates as Long, flags as
    // Integer, the rest as text.
    const std::pair<const char*, DataType> typen[] = {
        {"LOCATIONCODE", dbLong}, {"X_KOORD", dbLong},  {"Y_KOORD", dbLong},       {"URBAN", dbInteger},
        {"IN_POSITIVE", dbInteger}, {"NEGATIVE_OFFSET", dbLong}, {"TYPE", dbText}, {"DIVERSION_NEGATIVE", dbText}};
    for (const auto& [name, typ] : typen) {
      EXPECT_EQ(points.Fields()(QLatin1String(name)).Type(), typ) << name;
    }
    // The handle must be closed before the next pass, or that run would refuse the target as in
    // use.
    db.Close();
  }
}

TEST_F(TmcdbProgram, FaultyListsFailWithFileLineAndColumnAndLeaveNoDatabase) {
  struct Fall {
    const char* name;
    QByteArray liste;
    const char* meldung;
  };
  // URBAN stands before IN_POSITIVE here, unlike in kPointColumns, so these cases also depend on
  // columns being found by name.
  const QByteArray kopf =
      "LOCATIONCODE;TYPE;SUBTYPE;ROADNUMBER;ROADNAME;FIRST_NAME;SECOND_NAME;AREA_REFERENCE;LINEAR_REFERENCE;"
      "NEGATIVE_OFFSET;POSITIVE_OFFSET;URBAN;IN_POSITIVE;DIVERSION_POSITIVE;DIVERSION_NEGATIVE;X_KOORDINATE;"
      "Y_KOORDINATE\n";
  const QByteArray zeile = "12;P1;3;A1;;Nord;;1;;;;0;0;;;+00700000;+5000000\n";
  const Fall faelle[] = {
      {"duplicate code", kopf + zeile + "\n" + zeile, ":4: column LOCATIONCODE: duplicate location code 12"},
      {"missing column", QByteArray(kopf).replace("URBAN;", "") + zeile, ":1: column URBAN: the column is missing"},
      {"bad number", kopf + "12;P1;3;A1;;Nord;;1;;;;0;0;;;+007O0000;+5000000\n", ":2: column X_KOORDINATE: not a whole number"},
      {"bad degrees", kopf + "12;P1;3;A1;;Nord;;1;;;;0;0;;;7.0.1;50.0\n", ":2: column X_KOORDINATE: not a number"},
      {"bad flag", kopf + "12;P1;3;A1;;Nord;;1;;;;ja;0;;;7.0;50.0\n", ":2: column URBAN: must be 0 or 1"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QString liste = dir_.path() + QStringLiteral("/liste.csv");
    QFile datei(liste);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
    datei.write(f.liste);
    datei.close();
    const Result r = run(ownLists() << QStringLiteral("--out") << out() << liste);
    EXPECT_EQ(r.exitCode, 1);
    // The message has to begin its position with the path exactly as given on the command line.
    EXPECT_TRUE(r.output.contains(liste + QLatin1String(f.meldung))) << r.output.toStdString();
    // The list already fails while being read, so not even the folder has been made; a folder that
    // does not exist lists as empty.
    EXPECT_TRUE(filesBesideOut().isEmpty()) << filesBesideOut().join(u' ').toStdString();
  }
}

TEST_F(TmcdbProgram, RefusesToRunWithoutALocationList) {
  // The options are complete and only the positional argument is absent, so the refusal can be put
  // down to that.
  const Result r = run(ownLists() << QStringLiteral("--out") << out());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.output.contains(QStringLiteral("location list"))) << r.output.toStdString();
  EXPECT_FALSE(QFile::exists(out()));
}

TEST_F(TmcdbProgram, RefusesATargetThatAnotherProcessHolds) {
  ASSERT_EQ(run(ownLists() << QStringLiteral("--out") << out() << fixture("locations_degrees.csv")).exitCode, 0);
  // Held by the test process while the program runs as a child, so they are truly two processes.
  Database gehalten = openWritten(out());
  const Result r = run(ownLists() << QStringLiteral("--out") << out() << fixture("locations_cp1252.csv"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.output.contains(QStringLiteral("in use"))) << r.output.toStdString();
  Recordset rs = gehalten.OpenRecordset(QStringLiteral("POINTS"));
  rs.setIndex(QStringLiteral("LOCATIONCODE"));
  // 20001 is a code of the second list; finding it would mean that the refused run had changed the
  // database.
  rs.Seek(QStringLiteral("="), {20001});
  EXPECT_TRUE(rs.NoMatch()) << "the old database stays";
  gehalten.Close();
  // The same command succeeds once the handle is closed, so the open handle was the only obstacle.
  EXPECT_EQ(run(ownLists() << QStringLiteral("--out") << out() << fixture("locations_cp1252.csv")).exitCode, 0);
}

// A power cut right after the program returned, whatever the disk lost or tore of what was not
// synced, finds the new database whole: the traffic messages are shown from it alone.
TEST_F(TmcdbProgram, APowerCutAfterTheRunFindsTheNewDatabaseWhole) {
  const QString reference = dir_.path() + QStringLiteral("/reference/TMC_DB.res");
  const QString old = dir_.path() + QStringLiteral("/old/TMC_DB.res");
  ASSERT_EQ(run(ownLists() << QStringLiteral("--out") << reference << fixture("locations_degrees.csv")).exitCode, 0);
  ASSERT_EQ(run(ownLists() << QStringLiteral("--out") << old << fixture("locations_cp1252.csv")).exitCode, 0);
  const QStringList written = locations(reference);
  // More than one row also rules out the single "unreadable" line that locations() returns on an
  // error.
  ASSERT_GT(written.size(), 1);
  // If both lists gave the same rows, the comparison after the cut could not tell the old database
  // from the new one.
  ASSERT_NE(locations(old), written);
  // In this process the program reads its settings here, as it does in its own folder.
  const Registry::ScopedStoreFolder settings(dir_.path() + QStringLiteral("/config"));
  int cuts = 0;
  for (const testing::PowerCutDisk::Outcome outcome : testing::kEveryPowerCutOutcome) {
    SCOPED_TRACE(testing::nameOf(outcome));
    // A fresh folder for each outcome keeps remains of one cut from affecting the next.
    const QString folder = dir_.path() + QStringLiteral("/cut%1").arg(++cuts);
    const QString target = folder + QStringLiteral("/TMC_DB.res");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts with the old database in place, so the cut strikes a replacement and not a first
    // write.
    ASSERT_TRUE(QFile::copy(old, target));
    const QStringList arguments = QStringList{QStringLiteral("tmcdb")} << ownLists() << QStringLiteral("--out") << target
                                                                       << fixture("locations_degrees.csv");
    ASSERT_TRUE(testing::cutOffByPowerLoss(folder, outcome, [&](testing::PowerCutDisk&, const std::function<void()>& cut) {
      // The cut comes only after run has reported success, since that is the moment from which the
      // new database must last.
      if (tmcdb::run(arguments, QStringLiteral(TMCDB_LIST_DIR), [](const QString&) {}) == 0) cut();
    }));
    const QStringList found = locations(target);
    // Compared inside EXPECT_TRUE to keep a failure short: the row count and the first row, which
    // holds the reason if the file was unreadable.
    EXPECT_TRUE(found == written) << found.size() << " rows, the first " << found.value(0).toStdString();
  }
}

}  // namespace
}  // namespace korvian
