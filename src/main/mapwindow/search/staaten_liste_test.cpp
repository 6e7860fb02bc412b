/*
 * Tests how the source of the states is chosen, how a multi-language name is shown and how the
 * States table is read. The fixture lays out the map directories of a program folder in a
 * temporary directory. The source test puts empty files there, while the reading test has
 * schreibeStaaten create real databases through DAO and reads them back with leseStaaten. The
 * reading test builds its StaatenQuelle by hand, so a failure there does not come from
 * staatenQuelle.
 */
#include "main/mapwindow/search/staaten_liste.h"

#include "common/run/debug_log.h"
#include "garmin/server/garmin_settings.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A states table in a new database; `passwort` empty for none.
void schreibeStaaten(const QString& datei, const QString& passwort, const QList<std::pair<QString, int>>& staaten) {
  // The password is a further part of the DAO locale argument; with an empty one the string stays
  // the bare locale and the database is created unprotected.
  QString verbindung = QString::fromLatin1(dao::dbLangGeneral);
  if (!passwort.isEmpty()) verbindung += QStringLiteral(";PWD=") + passwort;
  dao::Database db = dao::DBEngine::instance().CreateDatabase(datei, verbindung);
  db.Execute(QStringLiteral("CREATE TABLE States (StateID LONG, Name TEXT(255))"));
  for (const auto& [name, id] : staaten) db.Execute(QStringLiteral("INSERT INTO States VALUES (?,?)"), {id, name});
  db.Close();
}

class StaatenListeTest : public ::testing::Test {
 protected:
  // QFile does not create missing parent directories, so they have to exist before a test writes a
  // file.
  StaatenListeTest() {
    QDir(programm.path()).mkpath(QStringLiteral("Maps/Garmin"));
    QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM"));
  }
  QString pfad(const char* relativ) const { return QDir(programm.path()).filePath(QString::fromLatin1(relativ)); }

  QTemporaryDir programm;
  DebugLog log;
};

TEST_F(StaatenListeTest, TheSourceFollowsTheGarminMapThePreferenceAndTheFilesThatExist) {
  // The map itself is never created: the expected path takes just its base name, Alpen.img giving
  // Maps/Garmin/Alpen.mdb.
  const QString karte = QStringLiteral("/irgendwo/Alpen.img");
  const QString garminDb = pfad("Maps/Garmin/Alpen.mdb");
  const QString osmDb = pfad("Maps/OSM/OSMCities.mdb");
  const struct Fall {
    bool garminDa, osmDa, bevorzugt;
    QString karte;
    QString datei, tag;
  } faelle[] = {
      {true, true, true, karte, garminDb, QStringLiteral("Garmin")},
      {true, true, false, karte, osmDb, QStringLiteral("OSM")},
      {false, true, true, karte, osmDb, QStringLiteral("OSM")},
      // Without OSMCities.mdb the per-map database stays the source, even when missing.
      {true, false, false, karte, garminDb, QStringLiteral("Garmin")},
      {false, false, true, karte, garminDb, QStringLiteral("Garmin")},
      // A map name of four characters or less names no database.
      {true, true, true, QStringLiteral("/x/.img"), osmDb, QStringLiteral("OSM")},
      {true, false, true, QString(), QString(), QString()},
  };
  for (const Fall& f : faelle) {
    // The cases share one folder, so files left by the row before would falsify "missing" in this
    // one.
    QFile::remove(garminDb);
    QFile::remove(osmDb);
    // An empty file is enough because the choice depends on existence, not on content; the
    // temporary QFile closes it at the end of the statement.
    if (f.garminDa) QFile(garminDb).open(QIODevice::WriteOnly);
    if (f.osmDa) QFile(osmDb).open(QIODevice::WriteOnly);
    const StaatenQuelle q = staatenQuelle(programm.path(), f.karte, f.bevorzugt);
    SCOPED_TRACE(::testing::Message() << f.garminDa << f.osmDa << f.bevorzugt << " " << f.karte.toStdString());
    EXPECT_EQ(q.datei, f.datei);
    EXPECT_EQ(q.tag, f.tag);
  }
}

// "|Bayern|Bavaria|" has an empty third part, so German falls back to "Bavaria"; in "|Bayern||"
// the English part is empty too and "Bayern" is left.
TEST_F(StaatenListeTest, MultiLanguageNamesShowTheImportLanguageInGermanElseEnglishElseTheFirst) {
  const struct {
    const char* name;
    bool deutsch;
    const char* gezeigt;
  } faelle[] = {
      {"Bayern", true, "Bayern"},
      {"|Bayern|Bavaria|Freistaat Bayern", true, "Freistaat Bayern"},
      {"|Bayern|Bavaria|Freistaat Bayern", false, "Bavaria"},
      {"|Bayern|Bavaria|", true, "Bavaria"},
      {"|Bayern||", true, "Bayern"},
      {"|Bayern", false, "Bayern"},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(ortsName(QString::fromUtf8(f.name), f.deutsch), QString::fromUtf8(f.gezeigt)) << f.name << f.deutsch;
  }
}

TEST_F(StaatenListeTest, StatesAreReadFromThePasswordProtectedGarminDatabaseAndFromOSMCities) {
  const QString garminDb = pfad("Maps/Garmin/Alpen.mdb");
  schreibeStaaten(garminDb, garmin::garminDatabasePassword(),
                  {{QStringLiteral("Liechtenstein"), 3}, {QStringLiteral("|Schweiz|Switzerland|"), 7}});
  // With German off, "|Schweiz|Switzerland|" comes back as its English part, while a name without
  // bars is returned unchanged.
  const QList<Staat> garmin = leseStaaten({garminDb, QStringLiteral("Garmin")}, false, log);
  ASSERT_EQ(garmin.size(), 2);
  EXPECT_EQ(garmin[0].name, QStringLiteral("Liechtenstein"));
  EXPECT_EQ(garmin[0].id, 3);
  EXPECT_EQ(garmin[1].name, QStringLiteral("Switzerland"));
  EXPECT_EQ(garmin[1].id, 7);

  const QString osmDb = pfad("Maps/OSM/OSMCities.mdb");
  // The OSM database gets no password, so this read also covers the unprotected way of opening.
  schreibeStaaten(osmDb, QString(), {{QStringLiteral("|Österreich|Austria|Österreich"), 12}});
  const QList<Staat> osm = leseStaaten({osmDb, QStringLiteral("OSM")}, true, log);
  ASSERT_EQ(osm.size(), 1);
  EXPECT_EQ(osm[0].name, QStringLiteral("Österreich"));

  // Missing or unreadable files give no states.
  EXPECT_TRUE(leseStaaten({pfad("Maps/Garmin/Fehlt.mdb"), QStringLiteral("Garmin")}, true, log).isEmpty());
  QFile kaputt(pfad("Maps/Garmin/Kaputt.mdb"));
  ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
  kaputt.write("keine Datenbank");
  // Closing flushes the text to disk, so the reader meets a file that exists but is no database.
  kaputt.close();
  EXPECT_TRUE(leseStaaten({kaputt.fileName(), QStringLiteral("Garmin")}, true, log).isEmpty());
}

}  // namespace
}  // namespace korvian
