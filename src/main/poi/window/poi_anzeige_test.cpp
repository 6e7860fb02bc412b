/*
 * Runs PoiAnzeige against a real store and settings file in a test installation, with a fake
 * window, collected notices and a clock the tests move by hand. addGroup writes a table and its
 * settings, POIAnzeige is called with a made-up fix, and records() shows what reached the message
 * table. The cases cover the search width, the single-group search, renewal and expiry, camera
 * codes and filter, group removal, and the ways a call can end early. Store handles must be closed
 * before POIAnzeige runs, or it skips the call.
 */
#include "main/poi/window/poi_anzeige.h"

#include "common/files/ini_file.h"
#include "common/testing/test_files.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/shell/notices/notice_sink.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian {
namespace {

// The picture list starts filled, so buildGroups calls INITForm only after removeGroup has cleared
// it. INITForm merely counts and does not refill the list.
class FakeMeldungsfenster : public PoiMeldungsfenster {
 public:
  void INITForm() override { ++inits; }
  bool picListEmpty() const override { return picList.isEmpty(); }
  void clearPicList() override { picList.clear(); }
  int inits = 0;
  QStringList picList{QStringLiteral("bild")};
};

class CountingNotices : public NoticeSink {
 public:
  void Hinweis(const QString& text, int, bool, int) override { texts.append(text); }
  QStringList texts;
};

constexpr double kLat = 48.0;
constexpr double kLon = 9.0;

class PoiAnzeigeTest : public ::testing::Test {
 protected:
  // Creates the store up front; without it the first call would turn the warnings off again.
  PoiAnzeigeTest() {
    setup.settings.EinstCheck[240] = true;
    ensurePoiStore(pfade);
  }

  // Passes pointers to the fixture's own objects, so a test can change settings, clock or records
  // after building PoiAnzeige.
  PoiAnzeige::Dienste dienste() {
    return {setup.path(), &setup.templates, &setup.settings, &notices, &setup.clockShift, &liste, &fenster};
  }

  // A group table with POIs (longitude, latitude, and text or speed) and its settings.
  void addGroup(const QString& key, const std::vector<std::tuple<double, double, QString>>& pois,
                const std::map<QString, QString>& settings = {}) {
    {
      // The inner block closes the store before the test goes on.
      PoiStoreHandle store(pfade);
      createPoiGroupTable(store.database(), key, isDangerKey(key) ? PoiTabellenArt::Blitzer : PoiTabellenArt::Einfach);
      dao::Recordset rs = store.database().OpenRecordset(key);
      for (const auto& [lon, lat, value] : pois) {
        rs.AddNew();
        rs.Fields("Longitude") = lon;
        rs.Fields("Latitude") = lat;
        if (isDangerKey(key)) {
          rs.Fields("Speed") = value.toInt();
        } else {
          rs.Fields("Text") = value;
        }
        rs.Update();
      }
      rs.Close();
    }
    // Stored groups count as inactive unless the settings say otherwise. Written before the loop,
    // so the map can still override it.
    INISchreiben(pfade.settings(), key, "Active", "1");
    for (const auto& [name, value] : settings) INISchreiben(pfade.settings(), key, name, value);
  }

  GpsFix fix(int speed, double lat = kLat, double lon = kLon) {
    GpsFix f;
    f.Breite = lat;
    f.Laenge = lon;
    f.Geschwindigkeit = speed;
    f.Richtung = 0;
    return f;
  }

  // The message table counts from 1, the returned copy from 0.
  std::vector<Meldung> records() const {
    std::vector<Meldung> found;
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) found.push_back(liste[i]);
    return found;
  }

  testing::PoiTestInstallation setup;
  PoiPfade pfade{setup.path()};
  MeldungsListe liste;
  FakeMeldungsfenster fenster;
  CountingNotices notices;
};

TEST_F(PoiAnzeigeTest, BoxFollowsTheSpeed) {
  PoiAnzeige anzeige(dienste());
  // 30 is below the floor of 45, hence 45 / 2500 = 0.018.
  anzeige.POIAnzeige(fix(30));
  EXPECT_NEAR(anzeige.POIBereich[PoiAnzeige::kNord], kLat + 0.018, 1e-12);
  EXPECT_NEAR(anzeige.POIBereich[PoiAnzeige::kWest], kLon - 0.018, 1e-12);
  anzeige.POIAnzeige(fix(100));
  EXPECT_NEAR(anzeige.POIBereich[PoiAnzeige::kSued], kLat - 0.04, 1e-12);
  setup.settings.EinstCheck[204] = true;
  // In miles the speed is converted first: 62 / 0.621 is about 99.8 km/h, close to the 100 case.
  anzeige.POIAnzeige(fix(62));
  EXPECT_NEAR(anzeige.POIBereich[PoiAnzeige::kOst], kLon + 62 / 0.621 / 2500, 1e-12);
}

TEST_F(PoiAnzeigeTest, ARadiusWidensTheBoxForLaterGroups) {
  // 0.045 degrees lies beyond the basic 0.018 but within the 0.05 that Radius 5000 gives. "Vorher"
  // is searched before the widening and finds nothing; "Nah" comes after it and finds its POI
  // despite its own radius of 100.
  const double far = kLat + 0.045;
  addGroup("Weit", {{kLon, far, "weit"}}, {{"Index", "1"}, {"Radius", "5000"}});
  addGroup("Nah", {{kLon, far, "nah"}}, {{"Index", "2"}, {"Radius", "100"}});
  addGroup("Vorher", {{kLon, far, "vorher"}}, {{"Index", "0"}, {"Radius", "100"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(30));
  QStringList titles;
  for (const Meldung& m : records()) titles.append(m.Title);
  EXPECT_EQ(titles, QStringList({"Weit - weit", "Nah - nah"}));
  EXPECT_EQ(anzeige.POIGruppen[0][3], "Vorher");
  EXPECT_EQ(records()[0].EventCode, -2);
  // Row 1, because "Vorher" with index 0 sorts ahead of it.
  EXPECT_EQ(records()[0].GroupSequence, 1);
  EXPECT_DOUBLE_EQ(records()[0].Location, 5.0);
  EXPECT_EQ(records()[0].EndTime, setup.clock.now().addSecs(90));
}

TEST_F(PoiAnzeigeTest, OneGroupAloneWidensUntilItFindsSomething) {
  addGroup("Leer", {}, {{"Index", "1"}});
  addGroup("Fern", {{kLon, kLat + 1.0, "fern"}}, {{"Index", "2"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(30));
  ASSERT_EQ(anzeige.POIGruppen[0][3], "Leer");
  EXPECT_TRUE(records().empty());
  // The number is a row of the sorted table, so 1 means "Fern". The previous call searched only
  // 0.02 degrees and missed it.
  anzeige.POIEinzelGruppe = 1;
  anzeige.POIAnzeige(fix(30));
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].Title, "Fern - fern");
  anzeige.POIEinzelGruppe = 0;
  anzeige.POIAnzeige(fix(30));
  // The record of "Fern" is still alive, so the empty result comes second.
  ASSERT_EQ(records().size(), 2u);
  const Meldung leer = records()[1];
  EXPECT_EQ(leer.Title, "Leer - No Entry found in your radius.");
  EXPECT_EQ(leer.EventCode, -2);
  EXPECT_EQ(leer.EndTime, setup.clock.now().addSecs(30));
  // 31 seconds outlast the 30 of the empty result but not the 90 of "Fern", which this call also
  // renews.
  setup.clock.advanceMs(31000);
  anzeige.POIEinzelGruppe = 1;
  anzeige.POIAnzeige(fix(30));
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].Title, "Fern - fern");
}

TEST_F(PoiAnzeigeTest, FoundAgainARecordIsRefreshedAndExpiresLater) {
  // Time 300 exceeds its cap and is stored as 255; Angle 200 is below its cap of 250 and passes
  // unchanged.
  addGroup("Kiosk", {{kLon, kLat + 0.001, "a"}}, {{"Time", "300"}, {"Angle", "200"}, {"Voice", "1"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(50));
  // Still within the 90 seconds, so the second call renews the record instead of adding another.
  setup.clock.advanceMs(60000);
  anzeige.POIAnzeige(fix(50));
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].EndTime, setup.clock.now().addSecs(90));
  EXPECT_EQ(records()[0].Duration, 255);
  EXPECT_EQ(records()[0].UpdateClass, 200);
  EXPECT_EQ(records()[0].Complete, -1);
  EXPECT_EQ(records()[0].Text, "Kiosk");
  setup.clock.advanceMs(91000);
  // Position 0/0 skips the queries, which leaves only the expiry to act.
  anzeige.POIAnzeige(fix(0, 0, 0));
  EXPECT_TRUE(records().empty());
}

TEST_F(PoiAnzeigeTest, SpeedCodesGiveIconsAndTitles) {
  // Only these four icons exist as files. The code 80 would ask for "80Bl" and falls back to
  // "DANGER"; 950 has no icon name at all and ends the same way.
  for (const char* icon : {"BlSection", "70BlAmpel", "BlAmpel", "50Bl"}) {
    testing::writeFile(pfade.inFolder(QString::fromLatin1(icon) + ".bmp"), "BM");
  }
  const LanguageTexts& t = setup.templates.languageTexts;
  struct Case {
    int speed;
    QString icon;
    QString title;
  };
  const QString speed70 = SystemAPI::TextVorlage(setup.templates, t.text(92, 1), "70", t.text(9, 1));
  const std::vector<Case> cases = {
      {1002, "BlSection", t.text(90, 1)},
      {-70, "70BlAmpel", t.text(90, 1) + " " + t.text(91, 1) + "\r\n" + speed70},
      {0, "BlAmpel", t.text(90, 1) + " " + t.text(91, 1)},
      {950, "DANGER", ""},
      {80, "DANGER", t.text(90, 1) + " " + SystemAPI::TextVorlage(setup.templates, t.text(92, 1), "80", t.text(9, 1))},
      {50, "50Bl", t.text(90, 1) + " " + SystemAPI::TextVorlage(setup.templates, t.text(92, 1), "50", t.text(9, 1))},
  };
  std::vector<std::tuple<double, double, QString>> cameras;
  // Each camera gets its own latitude, since records with equal text and position would be merged.
  // All lie within the 0.018 degrees searched at speed 40, and close enough ahead to pass the
  // filter.
  for (size_t i = 0; i < cases.size(); ++i) cameras.emplace_back(kLon, kLat + 0.001 * static_cast<double>(i + 1), QString::number(cases[i].speed));
  addGroup("DANGER", cameras);
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(40));
  const std::vector<Meldung> found = records();
  ASSERT_EQ(found.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Meldung& m = found[i];
    EXPECT_EQ(m.EventCode, -1);
    EXPECT_EQ(m.Icon, cases[i].icon) << cases[i].speed;
    EXPECT_EQ(m.Title, cases[i].title) << cases[i].speed;
    EXPECT_EQ(m.Diversion, std::abs(cases[i].speed)) << cases[i].speed;
    EXPECT_EQ(m.Text, t.text(90, 1));
  }
}

TEST_F(PoiAnzeigeTest, FastDrivingDropsCamerasThatDoNotMatter) {
  // At 120 the first camera fails on its limit (50 is under 55). The third lies about 34 degrees
  // off the northward course and fails the 30-degree rule, so only the second remains.
  addGroup("DANGER", {{kLon, kLat + 0.01, "50"}, {kLon, kLat + 0.02, "100"}, {kLon + 0.02, kLat + 0.02, "100"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(120));
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].Diversion, 100);
  EXPECT_NEAR(records()[0].Lat1, kLat + 0.02, 1e-9);
  // Assigning a fresh list keeps the object's address, which the services still point to.
  liste = MeldungsListe();
  addGroup("Behind", {});
  PoiAnzeige slow(dienste());
  {
    PoiStoreHandle store(pfade);
    store.database().Execute("DELETE FROM [DANGER]");
    // This camera is behind the car, but 0.005 degrees of latitude is only about 0.56 km. At 60 a
    // camera is dropped only if it is also farther than 1.2.
    store.database().Execute("INSERT INTO [DANGER] (Longitude, Latitude, Speed) VALUES (?, ?, ?)", {kLon, kLat - 0.005, 50});
  }
  slow.POIAnzeige(fix(60));
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(PoiAnzeigeTest, MarkedGroupsAreRemovedWithTheirPictureAndSection) {
  // A picture outside the POI folder, which has to survive the removal of its group.
  const QString outside = setup.file("elsewhere/Alt.bmp");
  testing::writeFile(outside, "BM");
  testing::writeFile(pfade.inFolder("Weg.bmp"), "BM");
  addGroup("Weg", {{kLon, kLat, "weg"}}, {{"DelPOIinTab", "1"}, {"Picture", "#1/POI/Weg.bmp"}, {"Index", "1"}});
  addGroup("Alt", {{kLon, kLat, "alt"}}, {{"DelPOIinTab", "1"}, {"Picture", outside}, {"Index", "2"}});
  addGroup("Bleibt", {{kLon, kLat, "bleibt"}}, {{"Index", "3"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(30));
  EXPECT_EQ(anzeige.POIGruppen[0][3], "Bleibt");
  EXPECT_FALSE(QFile::exists(pfade.inFolder("Weg.bmp")));
  EXPECT_TRUE(QFile::exists(outside));
  // "gone" is the fallback value, returned because the section no longer exists.
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Weg", "Active", "gone"), "gone");
  EXPECT_TRUE(fenster.picList.isEmpty());
  // Two groups were removed, but the window is set up once, at the end of the rebuild.
  EXPECT_EQ(fenster.inits, 1);
  PoiStoreHandle store(pfade);
  EXPECT_FALSE(store.database().TableDefs().Contains("Weg"));
  EXPECT_TRUE(store.database().TableDefs().Contains("Bleibt"));
}

TEST_F(PoiAnzeigeTest, WarningsOffOrNoStore) {
  addGroup("Kiosk", {{kLon, kLat, "a"}});
  PoiAnzeige anzeige(dienste());
  setup.settings.EinstCheck[240] = false;
  anzeige.POIAnzeige(fix(30));
  // The single row is blank here, as the traffic database does not exist yet.
  EXPECT_EQ(anzeige.POIGruppen.size(), 1u);
  EXPECT_TRUE(records().empty());
  // Only the existence of the file counts, not its content.
  testing::writeFile(setup.file("Data/TMC/TMC_DB.res"), "x");
  anzeige.POIAnzeige(fix(30));
  EXPECT_EQ(anzeige.POIGruppen[0][3], "Traffic");

  setup.settings.EinstCheck[240] = true;
  // With the store file missing, the call leaves one notice and switches the warnings setting off.
  QFile::remove(pfade.store());
  anzeige.POIAnzeige(fix(30));
  EXPECT_EQ(notices.texts, QStringList({"POI -> Please import POIs (POI->Import..)"}));
  EXPECT_FALSE(setup.settings.EinstCheck[240]);
}

// A traffic window loaded before the traffic row came (it lists traffic by that row) is set up
// again when the row comes, and left alone while the rows stay as they are.
TEST_F(PoiAnzeigeTest, TheTrafficRowAloneReachesAWindowLoadedBefore) {
  PoiAnzeige anzeige(dienste());
  setup.settings.EinstCheck[240] = false;
  anzeige.POIAnzeige(fix(30));
  // The first call already changed the table from no rows to one blank row, so the count is taken
  // after it.
  const int before = fenster.inits;
  testing::writeFile(setup.file("Data/TMC/TMC_DB.res"), "x");
  anzeige.POIAnzeige(fix(30));
  ASSERT_EQ(anzeige.POIGruppen[0][3], "Traffic");
  EXPECT_EQ(fenster.inits, before + 1);
  anzeige.POIAnzeige(fix(30));
  EXPECT_EQ(fenster.inits, before + 1);
}

TEST_F(PoiAnzeigeTest, AStoreHeldElsewhereSkipsTheCall) {
  addGroup("Kiosk", {{kLon, kLat, "a"}});
  PoiAnzeige anzeige(dienste());
  anzeige.POIAnzeige(fix(30));
  ASSERT_EQ(records().size(), 1u);
  // The open handle makes the store unavailable to the next call.
  PoiStoreHandle held(pfade);
  // 100 seconds is past the record's end, yet it stays: the call returns before expire() and gives
  // no notice.
  setup.clock.advanceMs(100000);
  anzeige.POIAnzeige(fix(30));
  EXPECT_TRUE(notices.texts.isEmpty());
  EXPECT_EQ(records().size(), 1u);
}

}  // namespace
}  // namespace korvian
