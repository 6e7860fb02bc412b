/*
 * Tests KartenSuchDatenbanken against small real databases that the tests write through DAO or the
 * program's own writers into a temporary program folder. The fixture fills OSMCities.mdb and makes
 * it the source of places; tests for Garmin places, streets, GeoNames cities and traffic locations
 * add their own database at the path where the search looks for it. Rows are written and the
 * database closed before the first search that needs it. Many expectations compare the shown
 * texts, so they cover matching, order and formatting at once.
 */
#include "main/mapwindow/search/such_karten_datenbanken.h"

#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/vector_drawing/garmin_karte.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/vector_drawing/osm_karte.h"
#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/tmcdb/tmc_db_writer.h"
#include "platform/dao/handles/dao.h"
#include "main/mapwindow/testing/geonames_zeile.h"
#include "main/mapwindow/testing/such_eintrag_texte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kPasswort;

using testing::texte;

class SuchDatenbankenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* unter : {"Maps/OSM", "Maps/Garmin"}) QDir(ordner.path()).mkpath(QString::fromLatin1(unter));
    // This is the path at which the search also finds the OSM places when no source is set, as a
    // later test relies on.
    osmCities = ordner.filePath(QStringLiteral("Maps/OSM/OSMCities.mdb"));
    dao::Database db = dao::DBEngine::instance().CreateDatabase(osmCities);
    db.Execute(QStringLiteral("CREATE TABLE Cities (NodeID DOUBLE, Name TEXT(255), PLZ TEXT(255), TypID LONG, Lon LONG, "
                              "Lat LONG, is_in_StateID LONG, is_in_LocalID LONG)"));
    db.Execute(QStringLiteral("CREATE TABLE Local (LocalID LONG, Name TEXT(255))"));
    db.Execute(QStringLiteral("CREATE INDEX LocalID ON Local (LocalID)"));
    db.Execute(QStringLiteral("INSERT INTO Local VALUES (3, 'Oberland')"));
    // The position is derived from the id so that each place has its own: id 1 lies at 952101 and
    // 4714001, in 1/100000 degree. A null postcode is stored as SQL NULL, not as empty text.
    const auto stadt = [&db](qint64 id, const QString& name, const QString& plz, qint64 typ, qint64 staat, qint64 ort) {
      db.Execute(QStringLiteral("INSERT INTO Cities VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, name, plz.isNull() ? QVariant() : QVariant(plz), typ, 952100 + id, 4714000 + id, staat, ort});
    };
    // The expected map scales rise with the TypID: 30 for Vaduz with 1650000000, 55 for Schaan
    // with 1699100000, 65 for Feldkirch with 1700500000. Changing a TypID here therefore changes
    // results in several tests.
    stadt(1, QStringLiteral("Vaduz"), QStringLiteral("9490"), 1650000000, 4, 3);
    stadt(2, QStringLiteral("Schaan"), QStringLiteral("9494,9495"), 1699100000, 4, 3);
    stadt(3, QStringLiteral("|Triesen|Triesen EN|Triesen DE"), {}, 1750000000, 6, 0);
    stadt(4, QStringLiteral("L'Aquila"), {}, 1800000000, 5, 0);
    // These two differ just in the middle character: a star taken as a wildcard would find both, a
    // star taken literally finds the first.
    stadt(5, QStringLiteral("A*B"), {}, 1800000000, 5, 0);
    stadt(6, QStringLiteral("AxB"), {}, 1800000000, 5, 0);
    stadt(7, QStringLiteral("Feldkirch"), QStringLiteral("6800"), 1700500000, 5, 0);
    // Contains "schaan" without beginning with it, for the search step that looks anywhere in the
    // name.
    stadt(8, QStringLiteral("Unterschaan"), {}, 1700500000, 4, 0);
    db.Close();
    such.setzeOrtsQuelle({osmCities, QStringLiteral("OSM")});
  }

  OrtsErgebnis osm(int modus, qint64 staat, const QString& text, qint64 id = 0) {
    return such.sucheOrte({KartenArt::OSM, modus, staat, text, id});
  }

  // The folder is declared first because orte and such take its path when they are built, and it
  // is removed after both are gone.
  QTemporaryDir ordner;
  QString osmCities;
  OrteDatenbank orte{{ordner.path(), kPasswort, nullptr, nullptr}};
  KartenSuchDatenbanken such{ordner.path(), orte};
};

// The lower-case "vad" finds Vaduz, so case does not count. The shown text joins the name, the
// postcode in brackets and the locality, which LocalID 3 resolves to "Oberland".
TEST_F(SuchDatenbankenTest, PlacesByNameWithPostcodeAndLocality) {
  const OrtsErgebnis e = osm(0, 0, QStringLiteral("vad"));
  EXPECT_EQ(texte(e.eintraege), QStringList{QStringLiteral("Vaduz (9490), Oberland")});
  EXPECT_EQ(e.eintraege[0].daten, 1);
  ASSERT_TRUE(e.erster.has_value());
  // 952101 / 100000 gives 9.52101 degrees.
  EXPECT_DOUBLE_EQ(e.erster->lon, 9.52101);
  EXPECT_DOUBLE_EQ(e.erster->lat, 47.14001);
  EXPECT_EQ(e.erster->breite, 30);
  EXPECT_FALSE(e.alleStaaten);
  EXPECT_EQ(texte(osm(1, 6, {}).eintraege), QStringList{QStringLiteral("Triesen DE")});
  // Until this call German is on, which is why the line above expects the third part of the name.
  // The change takes effect on the next search without setting the source again.
  such.setzeDeutsch(false);
  EXPECT_EQ(texte(osm(1, 6, {}).eintraege), QStringList{QStringLiteral("Triesen")});
}

// State 4 holds Vaduz, Schaan and Unterschaan. "Scha" begins a name there; "9495" is found as the
// second postcode of "9494,9495"; "chaan" begins neither a name nor a postcode and is found inside
// one. "Feld" occurs nowhere in state 4, so the search widens to all states, finds Feldkirch in
// state 5 and reports this through alleStaaten.
TEST_F(SuchDatenbankenTest, WithAStateTheSearchFallsBackStepByStep) {
  struct Fall {
    const char* text;
    const char* erster;
    bool alleStaaten;
    double breite;
  };
  const Fall faelle[] = {
      {"Scha", "Schaan (9494), Oberland", false, 55},      // by name in the state
      {"9495", "Schaan (9495), Oberland", false, 55},      // postcode: the matching one is shown
      {"chaan", "Schaan (9494), Oberland", false, 55},     // anywhere in the name
      {"Feld", "Feldkirch (6800)", true, 65},              // all states
  };
  for (const Fall& f : faelle) {
    const OrtsErgebnis e = osm(0, 4, QString::fromLatin1(f.text));
    // Stops before the index and the dereference of erster below, which would be invalid with no
    // result.
    ASSERT_FALSE(e.eintraege.isEmpty()) << f.text;
    EXPECT_EQ(e.eintraege[0].text, QString::fromLatin1(f.erster)) << f.text;
    EXPECT_EQ(e.alleStaaten, f.alleStaaten) << f.text;
    EXPECT_EQ(e.erster->breite, f.breite) << f.text;
  }
  EXPECT_EQ(texte(osm(0, 4, QStringLiteral("chaan")).eintraege).size(), 2) << "Schaan and Unterschaan";
}

TEST_F(SuchDatenbankenTest, PlacesOfAStateAndOnePlaceById) {
  // Unterschaan is also in state 4 but is not listed: its TypID 1700500000 falls in a later class
  // than those of Vaduz and Schaan, and listing ends with the first class that has places. In
  // state 5 the same rule lists Feldkirch and leaves out the three places with 1800000000.
  EXPECT_EQ(texte(osm(1, 4, {}).eintraege),
            (QStringList{QStringLiteral("Vaduz (9490), Oberland"), QStringLiteral("Schaan (9494), Oberland")}))
      << "the first class of places that has any";
  EXPECT_EQ(texte(osm(1, 5, {}).eintraege), QStringList{QStringLiteral("Feldkirch (6800)")});
  // Without a state the typed text must still fit the place with that id: "Sch" fits Schaan, id 2,
  // and "Vad" does not, although Vaduz exists under id 1. With a state the text is ignored and the
  // place must lie in that state, so 4 finds Schaan and 5 finds nothing.
  EXPECT_EQ(osm(2, 0, QStringLiteral("Sch"), 2).eintraege.size(), 1);
  EXPECT_TRUE(osm(2, 0, QStringLiteral("Vad"), 2).eintraege.isEmpty());
  EXPECT_EQ(osm(2, 4, QStringLiteral("egal"), 2).eintraege.size(), 1);
  EXPECT_TRUE(osm(2, 5, QStringLiteral("egal"), 2).eintraege.isEmpty());
}

// As patterns, "A?B" would find both A*B and AxB, and "[A]" would stand for the letter A; as plain
// text neither occurs in a name. The apostrophe in L'Aquila would end a quoted SQL string if the
// text were pasted into the statement.
TEST_F(SuchDatenbankenTest, QuotesAndWildcardsInTypedTextAreMatchedAsWritten) {
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("L'Aquila")).eintraege), QStringList{QStringLiteral("L'Aquila")});
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("A*B")).eintraege), QStringList{QStringLiteral("A*B")});
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("A?B")).eintraege), QStringList{});
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("[A]")).eintraege), QStringList{});
  // Pasted into the statement, this text would make the condition true for every row and list all
  // places; bound as a value it is merely a name that no place has.
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("x' OR '1'='1")).eintraege), QStringList{});
  EXPECT_TRUE(osm(0, 0, QStringLiteral("Vad")).eintraege.size() == 1) << "the database is unchanged";
}

TEST_F(SuchDatenbankenTest, OsmPlacesWithoutStatesAndNoGarminPlacesWithoutItsDatabase) {
  // An empty source leaves the OSM search with OSMCities.mdb of the program folder, while a Garmin
  // search has no file to fall back on.
  such.setzeOrtsQuelle({});
  EXPECT_EQ(osm(0, 0, QStringLiteral("Vad")).eintraege.size(), 1) << "OSMCities.mdb without a state list";
  EXPECT_TRUE(such.sucheOrte({KartenArt::Garmin, 0, 0, QStringLiteral("Vad"), 0}).eintraege.isEmpty());
  // With the file gone the search gives an empty result instead of failing.
  ASSERT_TRUE(QFile::remove(osmCities));
  EXPECT_TRUE(osm(0, 0, QStringLiteral("Vad")).eintraege.isEmpty());
}

TEST_F(SuchDatenbankenTest, GarminPlacesNameTheirRegionOrAnotherState) {
  const QString datei = ordner.filePath(QStringLiteral("Maps/Garmin/Alpen.mdb"));
  // The password has to be the one the Garmin databases are opened with, or the search could not
  // read the file.
  dao::Database db = dao::DBEngine::instance().CreateDatabase(
      datei, QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
  db.Execute(QStringLiteral("CREATE TABLE States (StateID LONG, Name TEXT(255))"));
  db.Execute(QStringLiteral("CREATE INDEX StateID ON States (StateID)"));
  db.Execute(QStringLiteral("CREATE TABLE Region (RegionID LONG, StateID LONG, Name TEXT(255))"));
  db.Execute(QStringLiteral("CREATE INDEX RegionID ON Region (RegionID)"));
  // The brackets make Level a plain column name, since the word is reserved in Access SQL.
  db.Execute(QStringLiteral("CREATE TABLE Cities (CityID LONG, Name TEXT(255), [Level] INTEGER, StateID LONG, "
                            "RegionID LONG, Lon LONG, Lat LONG)"));
  db.Execute(QStringLiteral("INSERT INTO States VALUES (1, 'Liechtenstein')"));
  db.Execute(QStringLiteral("INSERT INTO States VALUES (2, 'Austria')"));
  db.Execute(QStringLiteral("INSERT INTO Region VALUES (7, 1, 'Oberland')"));
  // The three rows differ in what follows the name: Vaduz has a region, Vandans lies in another
  // state than the one searched, and Valduz has neither a region nor a foreign state, so nothing
  // is added to it.
  db.Execute(QStringLiteral("INSERT INTO Cities VALUES (10, 'Vaduz', 512, 1, 7, 952100, 4714000)"));
  db.Execute(QStringLiteral("INSERT INTO Cities VALUES (11, 'Vandans', 1024, 2, 0, 985000, 4709000)"));
  db.Execute(QStringLiteral("INSERT INTO Cities VALUES (12, 'Valduz', 4096, 1, 0, 1, 1)"));
  db.Close();
  such.setzeOrtsQuelle({datei, QStringLiteral("Garmin")});
  // Vandans also begins with "Va" but lies in state 2; because state 1 has matches, the search
  // does not widen and leaves it out.
  const OrtsErgebnis e = such.sucheOrte({KartenArt::Garmin, 0, 1, QStringLiteral("Va"), 0});
  EXPECT_EQ(texte(e.eintraege), (QStringList{QStringLiteral("Vaduz, Oberland"), QStringLiteral("Valduz")}));
  EXPECT_EQ(e.erster->breite, 100);
  // "Vand" has no match in state 1, so all states are searched, and the entry names its state
  // because it is not the chosen one.
  EXPECT_EQ(texte(such.sucheOrte({KartenArt::Garmin, 0, 1, QStringLiteral("Vand"), 0}).eintraege),
            QStringList{QStringLiteral("Vandans, Austria")});
  // Listing a state ends with its first class that has places: Vaduz with Level 512 is shown,
  // Valduz with 4096 is not.
  EXPECT_EQ(texte(such.sucheOrte({KartenArt::Garmin, 1, 1, {}, 0}).eintraege), QStringList{QStringLiteral("Vaduz, Oberland")});
  // The search by id does not go by class, so id 12, Valduz, is found here with an empty text.
  EXPECT_EQ(such.sucheOrte({KartenArt::Garmin, 2, 1, {}, 12}).eintraege.size(), 1);
}

TEST_F(SuchDatenbankenTest, StreetsInTheBoxOnceEachWithTheirLanguagesAndPostcode) {
  // cachePfad names the file that cacheDa and the street search look for, so the table has to be
  // created exactly there.
  dao::Database db = dao::DBEngine::instance().CreateDatabase(OsmKarte::cachePfad(ordner.path()));
  db.Execute(QStringLiteral("CREATE TABLE Ways (WayID LONG, Name TEXT(255), PLZ TEXT(255), StreetTyp LONG, Lon LONG, Lat LONG)"));
  db.Execute(QStringLiteral("CREATE UNIQUE INDEX WayID ON Ways (WayID)"));
  // The latitude is the same for all ways and lies inside the box, so the longitude alone decides:
  // 990000 is beyond the eastern edge at 960000.
  const auto weg = [&db](qint64 id, const QString& name, const QString& plz, qint32 lon) {
    db.Execute(QStringLiteral("INSERT INTO Ways VALUES (?, ?, ?, 1001230000, ?, 4714000)"),
               {id, name, plz.isEmpty() ? QVariant() : QVariant(plz), lon});
  };
  weg(1, QStringLiteral("Landstrasse"), QStringLiteral("9490"), 952000);
  weg(2, QStringLiteral("Landstrasse"), QStringLiteral("9490"), 952100);  // the same street again
  weg(3, QStringLiteral("Landstrasse"), QStringLiteral("9494"), 952200);
  weg(4, QStringLiteral("|Via Landi|Land Road|"), {}, 952300);
  weg(5, QStringLiteral("|Lago|Lake Road|Seestrasse"), {}, 952400);
  weg(6, QStringLiteral("Landweg"), {}, 990000);  // outside the box
  weg(7, QStringLiteral("Im Pardiel"), {}, 952500);
  db.Close();
  ASSERT_TRUE(such.cacheDa(KartenArt::OSM));
  EXPECT_FALSE(such.cacheDa(KartenArt::Garmin));
  const SuchBoxGrenzen box{950000, 960000, 4710000, 4720000};
  // "La" finds Seestrasse through "Lago" and "Lake Road", and Via Landi through "Land Road". Ways
  // 1 and 2 agree in name and postcode and become one entry; way 3 has postcode 9494 and stays
  // separate. The expected order fits the stored names, where a leading bar comes before letters,
  // and not the shown texts.
  const QList<SuchEintrag> e = such.sucheStrassen(KartenArt::OSM, box, QStringLiteral("La"), {});
  EXPECT_EQ(texte(e), (QStringList{QStringLiteral("Seestrasse (Lake Road)"), QStringLiteral("Via Landi (Land Road)"),
                                   QStringLiteral("Landstrasse [9490]"), QStringLiteral("Landstrasse [9494]")}));
  // Which of the two equal ways lends its WayID to the merged entry is left open.
  EXPECT_TRUE(e[2].daten == 1 || e[2].daten == 2);
  EXPECT_EQ(texte(such.sucheStrassen(KartenArt::OSM, box, QStringLiteral("Lake"), {})), QStringList{QStringLiteral("Seestrasse (Lake Road)")});
  // A star taken as a wildcard would list the streets beginning with L.
  EXPECT_TRUE(such.sucheStrassen(KartenArt::OSM, box, QStringLiteral("L*"), {}).isEmpty());

  // A lookup by WayID needs neither box nor text. An unknown id gives no value, and so does the
  // Garmin kind, for which there is no cache.
  const std::optional<GefundenerWeg> w = such.sucheWeg(KartenArt::OSM, 7);
  ASSERT_TRUE(w.has_value());
  EXPECT_DOUBLE_EQ(w->lon, 9.525);
  EXPECT_EQ(w->streetTyp, 1001230000);
  EXPECT_FALSE(such.sucheWeg(KartenArt::OSM, 99).has_value());
  EXPECT_FALSE(such.sucheWeg(KartenArt::Garmin, 7).has_value());
}

TEST_F(SuchDatenbankenTest, StreetsAndPlacesWithApostrophesAreFoundAsWritten) {
  dao::Database db = dao::DBEngine::instance().CreateDatabase(OsmKarte::cachePfad(ordner.path()));
  db.Execute(QStringLiteral("CREATE TABLE Ways (WayID LONG, Name TEXT(255), PLZ TEXT(255), StreetTyp LONG, Lon LONG, Lat LONG)"));
  const auto weg = [&db](qint64 id, const QString& name) {
    db.Execute(QStringLiteral("INSERT INTO Ways VALUES (?, ?, NULL, 1001230000, 952000, 4714000)"), {id, name});
  };
  // As the import leaves them: ' and " as ´, ’ unchanged.
  weg(1, QString::fromUtf8("Avinguda d\u00B4Enclar"));
  weg(2, QString::fromUtf8("Carrer d\u2019Anyós"));
  weg(3, QStringLiteral("Städtle"));
  // A near miss: if the apostrophe were skipped in the comparison, this street would be listed
  // along with the first one.
  weg(4, QStringLiteral("Avinguda dEnclar"));
  db.Close();
  const SuchBoxGrenzen box{950000, 960000, 4710000, 4720000};
  const auto strassen = [&](const char* text) { return texte(such.sucheStrassen(KartenArt::OSM, box, QString::fromUtf8(text), {})); };
  // Listed with the apostrophe the map's label shows.
  EXPECT_EQ(strassen("Avinguda d'Enclar"), QStringList{QStringLiteral("Avinguda d'Enclar")});
  // The typed ’ finds the stored ´, and upper and lower case do not matter.
  EXPECT_EQ(strassen("avinguda d\u2019e"), QStringList{QStringLiteral("Avinguda d'Enclar")});
  // The typed ' finds a stored ’ too, but the entry keeps its ’; in the listed text just ´ turns
  // into a plain apostrophe.
  EXPECT_EQ(strassen("Carrer d'Any"), QStringList{QString::fromUtf8("Carrer d\u2019Anyós")});
  EXPECT_EQ(strassen("Carrer d\u00B4"), QStringList{QString::fromUtf8("Carrer d\u2019Anyós")});
  EXPECT_EQ(strassen("St'dt"), QStringList{QStringLiteral("Städtle")}) << "the key of ä";
  // The typographic apostrophe does not stand for ä, unlike the plain one in the line above.
  EXPECT_EQ(strassen("St\u2019dt"), QStringList{});
  // The place search treats apostrophes alike: the typed ’ finds a name stored with the plain one.
  EXPECT_EQ(texte(osm(0, 0, QString::fromUtf8("L\u2019Aq")).eintraege), QStringList{QStringLiteral("L'Aquila")});
  EXPECT_EQ(texte(osm(0, 0, QStringLiteral("l'aq")).eintraege), QStringList{QStringLiteral("L'Aquila")});
}

using testing::geoNamesZeile;

TEST_F(SuchDatenbankenTest, TheCitiesDatabaseFindsANameAndAnEntryWithItsPopulation) {
  const QString datei = ordner.filePath(QStringLiteral("cities1000.txt"));
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The numbers are latitude, longitude and population. The two places named Zürich differ in
  // spelling of the second name, position and population, so a result shows which of them was
  // meant.
  f.write(geoNamesZeile("Zürich", "Zuerich", 47.37, 8.54, 341730) + geoNamesZeile("Zürich", "Zuerich Dorf", 47.0, 9.0, 1200) +
          geoNamesZeile("L'Aquila", "L'Aquila", 42.35, 13.39, 68000) + geoNamesZeile("A*B", "A*B", 1, 1, 5) +
          geoNamesZeile("AxB", "AxB", 1, 1, 5));
  f.close();
  // The import gets the same folder and password as orte, so it fills the database that
  // sucheOrtsdatenbank reads through orte.
  OrteImport import({ordner.path(), kPasswort, nullptr, nullptr, {}, {}, {}});
  // Five stored rows prove that the second Zürich was kept and not taken for a duplicate.
  ASSERT_EQ(import.DBUpdate(datei).gespeichert, 5);
  const OrtsErgebnis e = such.sucheOrtsdatenbank(QStringLiteral("Zür"));
  EXPECT_EQ(texte(e.eintraege), (QStringList{QStringLiteral("Zürich   Pop:341730"), QStringLiteral("Zürich   Pop:1200")}));
  EXPECT_EQ(e.eintraege[0].daten, -1);
  // The list shows the first name, "Zürich", but the text of the first hit uses the second one,
  // "Zuerich", with its population.
  EXPECT_EQ(e.erster->text, QStringLiteral("Zuerich / Population: 341730"));
  EXPECT_EQ(e.erster->breite, 55);
  EXPECT_DOUBLE_EQ(e.erster->lon, 8.54);
  // An entry of the list can be searched again as it stands: the part after the three blanks picks
  // the Zürich with 1200 inhabitants. Its scale is 100, against 55 for the one with 341730.
  const OrtsErgebnis dorf = such.sucheOrtsdatenbank(QStringLiteral("Zürich   Pop:1200"));
  EXPECT_EQ(texte(dorf.eintraege), QStringList{QStringLiteral("Zürich   Pop:1200")});
  EXPECT_EQ(dorf.erster->breite, 100);
  EXPECT_EQ(texte(such.sucheOrtsdatenbank(QStringLiteral("L'Aq")).eintraege), QStringList{QStringLiteral("L'Aquila   Pop:68000")});
  EXPECT_EQ(texte(such.sucheOrtsdatenbank(QStringLiteral("A*B")).eintraege), QStringList{QStringLiteral("A*B   Pop:5")});
}

// Swallows the messages of the traffic database, so that a missing file shows up just in the
// search results.
class KeineVerkehrsHinweise final : public TmcUmgebung {
 public:
  void Hinweis(const QString&, int, int) override {}
  bool deutsch() const override { return true; }
};

// A row of POINTS: code, road name, place name, area reference and position (Null: none).
QVariantList verkehrsort(qint64 code, const QVariant& strasse, const QString& name, qint64 gebiet, const QVariant& x,
                         const QVariant& y) {
  // The values are matched to the columns by position alone: road name fifth, place name sixth,
  // area reference eighth, longitude and latitude last. An invalid QVariant stands for Null.
  return {code, QStringLiteral("P1"), 1, QVariant(), strasse, name, QVariant(), gebiet, QVariant(),
          QVariant(), QVariant(), 0, QVariant(), QVariant(), 1, x, y};
}

TEST_F(SuchDatenbankenTest, TrafficLocationsByNameAndCodeWithTheirAreasAndRoads) {
  KeineVerkehrsHinweise umgebung;
  // The folder "leer" is never created, so this database cannot be opened. The road search then
  // gives no list at all, which a caller can tell from a list without entries; the place search
  // gives an empty result.
  TmcDatenbank fehlt(ordner.filePath(QStringLiteral("leer")), kPasswort, umgebung);
  such.setzeVerkehrsdatenbank(&fehlt);
  EXPECT_FALSE(such.sucheVerkehrsstrassen(QStringLiteral("Vaduz")).has_value()) << "no traffic database";
  EXPECT_TRUE(such.sucheVerkehrsorte(VerkehrsSpalte::FIRST_NAME, QStringLiteral("Vaduz"), 0).eintraege.isEmpty());

  tmcdb::TmcDbContent inhalt;
  // The area references form a chain: Vaduz points to 400, Oberland, which points to 300,
  // Liechtenstein, whose reference 1 has no row and ends the chain. The first hit's text names
  // these areas from the outermost inwards, "Liechtenstein / Oberland".
  inhalt.points = {verkehrsort(300, {}, QStringLiteral("Liechtenstein"), 1, {}, {}),
                   verkehrsort(400, {}, QStringLiteral("Oberland"), 300, {}, {}),
                   verkehrsort(1001, QStringLiteral("Landstrasse"), QStringLiteral("Vaduz"), 400, 952100, 4714000),
                   verkehrsort(1002, QStringLiteral("Aeulestrasse"), QStringLiteral("Vaduz"), 400, 952200, 4714100),
                   verkehrsort(1003, {}, QStringLiteral("Vaduz"), 400, 952200, 4714100),
                   verkehrsort(1004, {}, QStringLiteral("Vaduz Nord"), 400, {}, {}),
                   verkehrsort(1005, {}, QStringLiteral("L'Aquila"), 0, 1339000, 4235000)};
  QDir(ordner.path()).mkpath(QStringLiteral("Data/TMC"));
  tmcdb::writeTmcDatabase(tmcDatenbankPfad(ordner.path()), kPasswort, inhalt);
  TmcDatenbank verkehr(ordner.path(), kPasswort, umgebung);
  such.setzeVerkehrsdatenbank(&verkehr);

  // The codes 1001, 1002 and 1003 have a position and are listed under the same name; Vaduz Nord
  // has none and is left out.
  const OrtsErgebnis orte = such.sucheVerkehrsorte(VerkehrsSpalte::FIRST_NAME, QStringLiteral("vad"), 0);
  EXPECT_EQ(texte(orte.eintraege), QStringList(3, QStringLiteral("Vaduz"))) << "only locations with a position";
  ASSERT_TRUE(orte.erster.has_value());
  EXPECT_DOUBLE_EQ(orte.erster->lon, 9.521);
  EXPECT_EQ(orte.erster->text, QStringLiteral("Liechtenstein / Oberland"));
  EXPECT_EQ(orte.erster->breite, 0) << "a traffic location keeps the map scale";
  // With 98 entries already listed, 2 of the 3 matches fill the list up to 100.
  EXPECT_EQ(such.sucheVerkehrsorte(VerkehrsSpalte::FIRST_NAME, QStringLiteral("Vad"), 98).eintraege.size(), 2);
  EXPECT_EQ(texte(such.sucheVerkehrsorte(VerkehrsSpalte::FIRST_NAME, QStringLiteral("L'Aq"), 0).eintraege),
            QStringList{QStringLiteral("L'Aquila")});
  const OrtsErgebnis code = such.sucheVerkehrsorte(VerkehrsSpalte::LOCATIONCODE, QStringLiteral("1002"), 0);
  ASSERT_TRUE(code.erster.has_value());
  EXPECT_DOUBLE_EQ(code.erster->lon, 9.522);

  // The part from "   Pop:" is cut off, so the name searched is "Vaduz". 1003 lies at the position
  // of 1002 and is dropped; 1004 has no road and appears under its place name. Each entry carries
  // its nearest area, Oberland, in brackets.
  const std::optional<QList<SuchEintrag>> strassen = such.sucheVerkehrsstrassen(QStringLiteral("Vaduz   Pop:5197"));
  ASSERT_TRUE(strassen.has_value());
  QStringList namen = texte(*strassen);
  // Sorting keeps the order in which the roads are delivered out of the comparison.
  namen.sort();
  EXPECT_EQ(namen, (QStringList{QStringLiteral("Aeulestrasse (Oberland)"), QStringLiteral("Landstrasse (Oberland)"),
                                QStringLiteral("Vaduz Nord (Oberland)")}))
      << "a location at the position of one listed before is dropped";
  verkehr.TMCDatenbank(0);
}

}  // namespace
}  // namespace korvian
