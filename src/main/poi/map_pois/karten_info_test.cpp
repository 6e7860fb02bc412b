/*
 * Runs whole pointer passes against real cache databases in a temporary folder and checks the
 * resulting text, tag, point and menu flags. The fixture writes the POI definitions, builds the
 * POI tree from them and supplies a simple linear view, so a test places POIs by pixel and can
 * work out each distance by hand. A test fills garminCache or osmCache, moves the pointer or
 * changes check states, then calls pass(). The stand member lives on between the passes of one
 * test, so a test resets it where a leftover tag would count as the same POI.
 */
#include "main/poi/map_pois/karten_info.h"

#include "common/run/debug_log.h"
#include "common/testing/widget_application.h"
#include "garmin/server/garmin_schema.h"
#include "garmin/server/garmin_settings.h"
#include "main/poi/map_pois/poi_baum.h"
#include "main/poi/map_pois/poi_filter.h"
#include "main/poi/testing/poi_baum_daten.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/map_tables.h"
#include "platform/dao/handles/dao.h"

#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// 10 units of 1/100000 degree per pixel, north up, from (1000000, 4700000) at pixel (0, 0).
constexpr double kWest = 1000000;
// Latitude falls as pixel y grows: pixel (101, 100) is longitude 1001010 and latitude 4699000.
constexpr double kNord = 4700000;
constexpr double kSchritt = 10;

// A POI row of either cache at a pixel of the test's view.
struct PoiZeile {
  double nodeId;
  int poiId;
  const char* name;
  // nullptr is stored as NULL and gives a POI without details, for which uebersetze is not called.
  const char* info;
  QPointF pixel;
};

// The tree is a widget and needs the application object first. Base classes are built before
// members, so WidgetApplicationFirst comes ahead of baum.
class KartenInfoTest : public ::testing::Test, public testing::WidgetApplicationFirst {
 protected:
  KartenInfoTest() {
    // The definitions have to be on disk before InitPOIList reads them, otherwise the tree stays
    // empty and knoten finds nothing.
    testing::schreibePoiBaumDaten(ordner.path());
    baum.InitPOIList();
    lage.programmPfad = ordner.path();
    lage.sprachName = QStringLiteral("german");
    lage.garminPasswort = garmin::garminDatabasePassword();
    lage.garminAktiv = lage.osmAktiv = true;
    lage.garminLevel = 3;
    lage.zeiger = QPointF(100, 100);
    lage.bildZuKoord = [](QPointF p) { return QPointF(kWest + p.x() * kSchritt, kNord - p.y() * kSchritt); };
    // Takes degrees, unlike bildZuKoord, which returns 1/100000 degree: longitude 10.01 becomes
    // 1001000 and so pixel x = 100.
    lage.koordZuBild = [](double lon, double lat) {
      return QPointF((lon * 100000 - kWest) / kSchritt, (kNord - lat * 100000) / kSchritt);
    };
  }

  static QVariantList werte(const PoiZeile& z) {
    // Positions are rounded to whole units, so pixel y = 100.12 (latitude 4698998.8) is stored as
    // 4698999.
    return {z.nodeId, z.poiId, QString::fromUtf8(z.name), z.info ? QVariant(QString::fromUtf8(z.info)) : QVariant(),
            std::llround(kWest + z.pixel.x() * kSchritt), std::llround(kNord - z.pixel.y() * kSchritt)};
  }

  static void schreibe(dao::Database& db, const QString& tabelle, std::initializer_list<PoiZeile> zeilen) {
    for (const PoiZeile& z : zeilen) {
      db.Execute(QStringLiteral("INSERT INTO [%1] (NodeID, POIID, POIName, POIInfo, Lon, Lat) VALUES (?,?,?,?,?,?)")
                     .arg(tabelle),
                 werte(z));
    }
  }

  // GarminCache.tmp as the Garmin reader makes it, with the Garmin databases' password, and POIs
  // at level 3.
  void garminCache(std::initializer_list<PoiZeile> zeilen, const QString& passwort = garmin::garminDatabasePassword()) {
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/Garmin"));
    dao::Database db = dao::DBEngine::instance().CreateDatabase(
        ordner.filePath(QStringLiteral("Maps/Garmin/GarminCache.tmp")),
        QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + passwort);
    QString fehler;
    garmin::MakeTable(garmin::SchemaPart::POIData, db, fehler, QDateTime::currentDateTime());
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    // The table number matches the garminLevel of 3 set in the constructor; at another level the
    // rows would not be found.
    schreibe(db, QStringLiteral("POIData_03"), zeilen);
    db.Close();
  }

  // OSMCache.tmp (no password) with the map server's POI table.
  void osmCache(std::initializer_list<PoiZeile> zeilen) {
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/OSM"));
    dao::Database db = dao::DBEngine::instance().CreateDatabase(ordner.filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")));
    for (const mapserver::TableDefinition& tabelle : mapserver::TablesOfMode(mapserver::kModeCachePoi)) {
      mapserver::AppendTable(db, tabelle);
    }
    schreibe(db, QStringLiteral("POIData"), zeilen);
    db.Close();
  }

  KartenInfoFund pass() { return suche.Timer_MapInfo(lage, meldungen, stand); }

  // The order of the members matters: log and baum take the folder's path, filter refers to baum,
  // and suche keeps references to filter, vorlagen, hinweise and log.
  QTemporaryDir ordner;
  testing::PoiBaumHinweise hinweise;
  DebugLog log{ordner.path()};
  // The fixed zoom of 14 is above the tree's limit of 11, so a changed check mark also calls the
  // redraw callback, which does nothing here.
  PoiBaum baum{PoiBaumDienste{ordner.path(), QStringLiteral("german"), hinweise, log, [] { return 14; }, [] {}}};
  PoiBaumFilter filter{baum};
  testing::FesteVorlagen vorlagen;
  MeldungsListe meldungen;
  KartenInfoSuche suche{filter, vorlagen, hinweise, log};
  KartenInfoLage lage;
  KartenInfoStand stand;
};

// The Garmin POI is about 10 units from the search point and the OSM POI practically on it, yet
// Garmin wins because OSM is asked only when Garmin has no hit.
TEST_F(KartenInfoTest, GarminComesFirstAndTheSamePoiChangesNothing) {
  garminCache({{7, 21002, "Garmin Pub", nullptr, {101, 100}}});
  osmCache({{8, 21001, "OSM Cafe", nullptr, {100, 100.1}}});
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Garmin Pub"));
  EXPECT_EQ(stand.tag, QStringLiteral("7"));
  EXPECT_TRUE(stand.eintrag5 && stand.eintrag7);
  EXPECT_FALSE(stand.eintrag6);
  EXPECT_EQ(stand.KartenInfoPunkt, QPointF(kWest + 1010, kNord - 1000));
  // A marker text that no lookup could produce shows that the second pass leaves stand alone.
  stand.KartenInfoText = QStringLiteral("unchanged");
  EXPECT_EQ(pass(), KartenInfoFund::DerselbePoi);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("unchanged"));
  // Without the Garmin object, or at a level outside 00..15, the OSM cache answers.
  for (const int level : {3, 16}) {
    // Level 3 runs with the Garmin object off, level 16 with it on but out of range.
    lage.garminAktiv = level != 3;
    lage.garminLevel = level;
    // Without the reset the second round would find tag "8" again and end as DerselbePoi.
    stand = {};
    EXPECT_EQ(pass(), KartenInfoFund::Poi);
    EXPECT_EQ(stand.KartenInfoText, QStringLiteral("OSM Cafe")) << level;
  }
}

// With R21000 unchecked its children C21001 and C21002 no longer count, although their own marks
// stay set. The pharmacy needs both its own mark and that of R22000.
TEST_F(KartenInfoTest, AnUncheckedKindIsPassedOverForTheNextCheckedPoi) {
  osmCache({{1, 22001, "Apotheke", nullptr, {100, 100.12}},  // nearest, but unchecked
            {2, 21001, "Cafe", nullptr, {102, 100}},
            {3, 21002, "Pub", nullptr, {104, 100}}});
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Cafe"));
  baum.knoten(QStringLiteral("R21000"))->setCheckState(0, Qt::Unchecked);
  stand = {};
  EXPECT_EQ(pass(), KartenInfoFund::Nichts);
  baum.knoten(QStringLiteral("R22000"))->setCheckState(0, Qt::Checked);
  baum.knoten(QStringLiteral("C22001"))->setCheckState(0, Qt::Checked);
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Apotheke"));
}

TEST_F(KartenInfoTest, APoiBeyondTheRadiusIsNotTaken) {
  osmCache({{2, 21001, "Cafe", nullptr, {103.5, 100}}});  // 35 units away, the radius is 30.15
  EXPECT_EQ(pass(), KartenInfoFund::Nichts);
  // The cache is rebuilt from nothing, because CreateDatabase needs a path that is still free.
  QFile::remove(ordner.filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")));
  // 2.9 pixels are 29 units, just inside the radius.
  osmCache({{2, 21001, "Cafe", nullptr, {102.9, 100}}});
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
}

// Calls uebersetze directly and puts the name in front as Timer_MapInfo does. Italian has no
// column and falls back to English; an unknown key adds neither text nor a line break; "no" is
// translated through a row of its own, while "yes" adds only the template text after a comma.
TEST_F(KartenInfoTest, DetailsAreTranslatedInTheTreesLanguage) {
  struct Fall {
    const char* sprache;
    const char* info;
    const char* text;
  };
  const Fall faelle[] = {
      {"german", "|opening_hours|Mo-Fr 8-18|wheelchair|yes", "Cafe\r\nÖffnungszeiten: Mo-Fr 8-18, rollstuhlgerecht"},
      {"italian", "|opening_hours|Mo-Fr 8-18|wheelchair|yes", "Cafe\r\nOpening hours: Mo-Fr 8-18, wheelchair accessible"},
      {"french", "|wheelchair|no", "Cafe\r\naccessible en fauteuil non"},
      {"german", "|unknown_key|x|wheelchair|no", "Cafe\r\nrollstuhlgerecht nein"},
  };
  osmCache({{2, 21001, "Cafe", nullptr, {100, 100}}});
  for (const Fall& f : faelle) {
    lage.sprachName = QLatin1String(f.sprache);
    QString adresse;
    EXPECT_EQ(QStringLiteral("Cafe") + suche.uebersetze(lage, QString::fromUtf8(f.info), adresse),
              QString::fromUtf8(f.text))
        << f.sprache << f.info;
  }
}

TEST_F(KartenInfoTest, WebAddressesBecomeTheMenuCaption) {
  EXPECT_EQ(menuAdresse(QStringLiteral("http://europa.eu/")), QStringLiteral("http://europa.eu/"));
  EXPECT_EQ(menuAdresse(QStringLiteral("www.lba.li")), QStringLiteral("www.lba.li"));
  EXPECT_EQ(menuAdresse(QStringLiteral("lba.li")), QStringLiteral("www.lba.li"));
  EXPECT_EQ(menuAdresse(QStringLiteral("https://x.org")), QStringLiteral("https://x.org"));
  osmCache({{2, 21001, "Cafe", "|website|http://europa.eu/", {100, 100}},
            {3, 21002, "Pub", "|URL|www.lba.li", {300, 300}}});
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  EXPECT_TRUE(stand.eintrag6);
  EXPECT_EQ(stand.adresse, QStringLiteral("http://europa.eu/"));
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Cafe\r\nInternet: http://europa.eu/"));
  lage.zeiger = QPointF(300, 300);
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  // The address is set even though the lookup of the key fails, since uebersetze takes it before
  // the Seek.
  EXPECT_EQ(stand.adresse, QStringLiteral("www.lba.li"));
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Pub"));  // "URL" has no translation row
}

TEST_F(KartenInfoTest, OsmNamesInSeveralLanguages) {
  EXPECT_EQ(osmPoiName(QStringLiteral("|Vaduz Pub|Vaduz Pub EN|Vaduzer Kneipe"), QStringLiteral("german")),
            QStringLiteral("Vaduzer Kneipe"));
  EXPECT_EQ(osmPoiName(QStringLiteral("|Vaduz Pub|Vaduz Pub EN|Vaduzer Kneipe"), QStringLiteral("english")),
            QStringLiteral("Vaduz Pub"));
  EXPECT_EQ(osmPoiName(QStringLiteral("||Vaduz Pub EN|"), QStringLiteral("german")), QStringLiteral("Vaduz Pub EN"));
  EXPECT_EQ(osmPoiName(QStringLiteral("Plain"), QStringLiteral("german")), QStringLiteral("Plain"));
  // The English part is empty, but index 3 still holds the German name because split keeps empty
  // parts.
  osmCache({{2, 21001, "|Native||Deutsch", nullptr, {100, 100}}});
  pass();
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Deutsch"));
  // Garmin names are taken as they stand.
  garminCache({{5, 21001, "|Garmin|Name", nullptr, {100, 100}}});
  pass();
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("|Garmin|Name"));
}

// No cache file exists here, so both POI searches fail at once and the messages decide. From the
// pointer at (100, 100) the nearest ends are 60, 4 and 6 pixels away, which makes record 2 the hit
// through its second end.
TEST_F(KartenInfoTest, TheNearestMessageRecordWithoutAPoi) {
  const auto meldung = [this](const char* titel, QPointF eins, std::optional<QPointF> zwei) {
    Meldung& m = meldungen[meldungen.eintragAnhaengen()];
    m.Title = QString::fromLatin1(titel);
    // Message positions are degrees, so the units of the view are divided by 100000.
    m.Lon1 = (kWest + eins.x() * kSchritt) / 100000;
    m.Lat1 = (kNord - eins.y() * kSchritt) / 100000;
    if (zwei) {
      m.Lon2 = (kWest + zwei->x() * kSchritt) / 100000;
      m.Lat2 = (kNord - zwei->y() * kSchritt) / 100000;
    }
  };
  meldung("far", {160, 100}, std::nullopt);
  meldung("second end", {300, 300}, QPointF(104, 100));
  meldung("near", {106, 100}, std::nullopt);
  EXPECT_EQ(pass(), KartenInfoFund::Meldung);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("second end"));
  EXPECT_EQ(stand.tag, QStringLiteral("2"));
  EXPECT_TRUE(stand.eintrag5 && stand.eintrag7);
  // The point lies 0.05 pixel above the pointer: 4700000 - 99.95 * 10 = 4699000.5.
  EXPECT_NEAR(stand.KartenInfoPunkt.y(), kNord - (100 - 0.05) * kSchritt, 1e-6);
  lage.zeiger = QPointF(400, 400);  // nothing within 10.2 pixels: all cleared
  EXPECT_EQ(pass(), KartenInfoFund::Nichts);
  EXPECT_TRUE(stand.KartenInfoText.isEmpty());
  EXPECT_TRUE(stand.tag.isEmpty());
  EXPECT_FALSE(stand.eintrag5 || stand.eintrag6 || stand.eintrag7);
}

TEST_F(KartenInfoTest, ADatabaseErrorKeepsTheOldInformation) {
  // The pass opens the cache with the password from lage, which does not fit this file, so the
  // open raises a VbError.
  garminCache({{7, 21002, "Pub", nullptr, {100, 100}}}, QStringLiteral("another password"));
  stand.KartenInfoText = QStringLiteral("old");
  stand.tag = QStringLiteral("3");
  EXPECT_EQ(pass(), KartenInfoFund::Fehler);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("old"));
  EXPECT_EQ(stand.tag, QStringLiteral("3"));
}

TEST_F(KartenInfoTest, MissingDefinitionsGiveTheNoticeAndTheName) {
  osmCache({{2, 21001, "Cafe", "|opening_hours|24/7", {100, 100}}});
  // The tree was already loaded by the constructor, so the filter still works and only the
  // translation lacks its database.
  QFile::remove(poiDatenPfad(ordner.path()));
  EXPECT_EQ(pass(), KartenInfoFund::Poi);
  EXPECT_EQ(stand.KartenInfoText, QStringLiteral("Cafe"));
  // The recorded notice holds the text and the three further arguments of Hinweis, with true
  // written as 1.
  EXPECT_EQ(hinweise.texte,
            QStringList{QStringLiteral("OSM POI-Database not found. Please run setup again.|3|1|120")});
}

}  // namespace
}  // namespace korvian
