// The destination search on Liechtenstein, imported by the real map server and read by the real
// Garmin map reader.

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "common/vb_val.h"
#include "main/mapwindow/orte_datenbank.h"
#include "main/mapwindow/orte_import.h"
#include "main/mapwindow/staaten_liste.h"
#include "main/mapwindow/such_karten_datenbanken.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/such_fenster_fake.h"
#include "main/mapwindow/ziel_suche.h"
#include "main/mapwindow/testing/geonames_zeile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The fixture's OrteDatenbank and the OrteImport of the last test both take this password along
// with the same folder, so the two work on one database.
const QString kPasswort = QStringLiteral("Probe");
// Around the centre of Vaduz, 1/100000 degree.
constexpr SuchBoxGrenzen kVaduz{951000, 954500, 4712000, 4715500};

// GeoNames lines of places beginning with "Zür" (from the cities file of 2013), 19 fields each.
QByteArray geoNamesZeile(const QByteArray& name, double lat, double lon, int pop) {
  // The name fills both the name field and the ASCII field, so an umlaut stays in both.
  return testing::geoNamesZeile(name, name, lat, lon, pop);
}

// Compares only the beginning because an entry's text can carry more than the name, as in "Zürich
// Pop:341730"; an empty list gives false.
bool beginntMit(const QList<SuchEintrag>& liste, const QString& anfang) {
  return std::any_of(liste.begin(), liste.end(), [&](const SuchEintrag& e) { return e.text.startsWith(anfang); });
}

// Members are built in the order they are declared and destroyed in reverse: such needs orte, and
// suche needs fenster and such, so keep this order.
class SuchLiechtensteinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVIAN_NEED_LIECHTENSTEIN(karten);
    // Starts each test on the OSM source, without a Garmin file; the tag in suche has to name the
    // same source as the one set in such.
    such.setzeOrtsQuelle(staatenQuelle(karten.pfad(), {}, false));
    suche.ortsQuelle = QStringLiteral("OSM");
    fenster.sicht = kVaduz;
  }

  // "Vad" typed and searched: Vaduz is chosen.
  void waehleVaduz() {
    suche.stadtText = QStringLiteral("Vad");
    suche.stadtGetippt();
    ASSERT_EQ(suche.suchBoxTag, QStringLiteral("TRUE"));
    // Called directly in place of the timer, so the search has run when this returns.
    suche.suchTick();
  }

  // The servers report through the event loop.
  static testing::LiechtensteinKarten& mitAnwendung() {
    testing::widgetApplication();
    return testing::LiechtensteinKarten::get();
  }

  // Declared first so that the application exists before get() starts the map servers on first
  // use.
  testing::LiechtensteinKarten& karten = mitAnwendung();
  QTemporaryDir orteOrdner;
  OrteDatenbank orte{{orteOrdner.path(), kPasswort, nullptr, nullptr}};
  KartenSuchDatenbanken such{karten.pfad(), orte};
  testing::SuchFensterFake fenster;
  ZielSuche suche{fenster, such};
};

TEST_F(SuchLiechtensteinTest, VadFindsVaduzInThePlaceDatabase) {
  waehleVaduz();
  ASSERT_FALSE(suche.orte.isEmpty());
  EXPECT_TRUE(suche.orte[0].text.startsWith(QStringLiteral("Vaduz"))) << suche.orte[0].text.toStdString();
  EXPECT_EQ(suche.ortWahl, 0);
  ASSERT_TRUE(suche.ziel.has_value());
  // Accepts 9.50 to 9.54 degrees, which fits the view of 9.51 to 9.545 set in SetUp.
  EXPECT_NEAR(suche.ziel->lon, 9.52, 0.02);
  EXPECT_NEAR(suche.ziel->lat, 47.14, 0.02);
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("LOAD")) << "the streets of the area are loaded next";
  EXPECT_EQ(suche.suchBoxTag, QStringLiteral("FALSE"));
}

TEST_F(SuchLiechtensteinTest, TheLoadedStreetsOfVaduzAreListedWithTheHouseNumbersOfImPardiel) {
  OSMDataProxy server(karten.verbinde(QStringLiteral("suche")));
  ASSERT_TRUE(server.isValid()) << server.LastError().toStdString();
  server.setAktDir(karten.pfad());
  server.setReadOnly(true);
  // Has to listen before StartLoadStreets, or an early end report would be missed.
  QSignalSpy ende(&server, &OSMDataApi::WorkEnde);
  // Corners go in as west, north, then east, south, unlike the order of the fields in kVaduz.
  server.SetZielBild(kVaduz.west, kVaduz.nord, kVaduz.ost, kVaduz.sued, 12);
  waehleVaduz();
  ASSERT_TRUE(suche.strassenLadenFaellig());
  server.StartLoadStreets();
  // Other jobs may report their end too, so only a report whose first argument is 10 ends the
  // wait.
  ASSERT_TRUE(testing::waitUntil([&] {
    return std::any_of(ende.begin(), ende.end(), [](const QList<QVariant>& e) { return e.value(0).toInt() == 10; });
  }));
  server.StopAfter();
  suche.strassenGeladen();
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE"));
  // Only the requested delay is checked; the test then calls suchTick itself instead of waiting.
  EXPECT_EQ(fenster.timer, ZielSuche::kLadenWartenMs);

  // the street text is empty: every street of the area is listed
  suche.suchTick();
  EXPECT_EQ(suche.ergebnis2Tag, QStringLiteral("OSM"));
  EXPECT_GT(suche.strassen.size(), 20);
  for (const char* name : {"Städtle", "Im Pardiel"}) {
    EXPECT_TRUE(beginntMit(suche.strassen, QString::fromUtf8(name))) << name;
  }

  suche.strassenText = QStringLiteral("Im Pardiel");
  suche.strasseGetippt();
  ASSERT_GE(suche.strassenWahl, 0);
  EXPECT_TRUE(suche.naviStrasse.startsWith(QStringLiteral("Im Pardiel")));
  EXPECT_EQ(fenster.hausnummerTimer, 1);
  EXPECT_GT(suche.strassenNummer, 0);
  suche.hausnummerTick();
  ASSERT_TRUE(suche.nummernSichtbar);
  QStringList namen;
  double vorher = 0;
  // Val reads just the leading number, so 55a and 55b both count as 55; equal neighbours are
  // therefore allowed, while a smaller number after a larger one fails.
  for (const Hausnummer& n : suche.nummern) {
    namen << n.name;
    EXPECT_GE(Val(n.name), vorher) << n.name.toStdString();
    vorher = Val(n.name);
  }
  for (const char* n : {"28", "55a", "55b", "65"}) EXPECT_TRUE(namen.contains(QString::fromLatin1(n))) << n;
  // indexOf gives -1 for a missing name, which would pass as the smaller side; the contains checks
  // above report that case.
  EXPECT_LT(namen.indexOf(QStringLiteral("28")), namen.indexOf(QStringLiteral("55a")));
  EXPECT_LT(namen.indexOf(QStringLiteral("55b")), namen.indexOf(QStringLiteral("65")));

  // The position in namen is also the one in nummern, since the loop added one name for each entry
  // in order.
  suche.hausnummerGewaehlt(int(namen.indexOf(QStringLiteral("28"))));
  EXPECT_EQ(suche.naviHausnummer, QStringLiteral("28"));
  EXPECT_NEAR(suche.ziel->lon, 9.52, 0.03);
}

TEST_F(SuchLiechtensteinTest, ThePlaceIndexOfTheGarminMapListsVaduz) {
  const StaatenQuelle quelle = staatenQuelle(karten.pfad(), karten.garminKarte(), true);
  ASSERT_EQ(quelle.tag, QStringLiteral("Garmin"));
  // Replaces the OSM source from SetUp; such and the tag in suche change together, before anything
  // is typed.
  such.setzeOrtsQuelle(quelle);
  suche.ortsQuelle = quelle.tag;
  waehleVaduz();
  EXPECT_TRUE(beginntMit(suche.orte, QStringLiteral("Vaduz")));
  ASSERT_TRUE(suche.ziel.has_value());
  EXPECT_NEAR(suche.ziel->lon, 9.52, 0.03);
}

TEST_F(SuchLiechtensteinTest, ZurFallsBackToTheCitiesDatabase) {
  const QString datei = orteOrdner.filePath(QStringLiteral("cities1000.txt"));
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(geoNamesZeile("Zürich", 47.36667, 8.55, 341730) + geoNamesZeile("Zürich (Kreis 4)", 47.37, 8.52, 27273) +
          geoNamesZeile("Vaduz", 47.14151, 9.52154, 5197) + geoNamesZeile("L'Aquila", 42.35055, 13.39954, 68503));
  // Closing writes out the buffered lines, so the import reads all four.
  f.close();
  OrteImport import({orteOrdner.path(), kPasswort, nullptr, nullptr, {}, {}, {}});
  ASSERT_EQ(import.DBUpdate(datei).gespeichert, 4);

  suche.stadtText = QStringLiteral("Zür");
  suche.stadtGetippt();
  suche.suchTick();
  ASSERT_FALSE(suche.orte.isEmpty());
  EXPECT_EQ(suche.orte[0].text, QStringLiteral("Zürich   Pop:341730"));
  // Both Zürich lines begin with the typed text, while Vaduz and L'Aquila do not.
  EXPECT_EQ(suche.orte.size(), 2);
  EXPECT_EQ(suche.staatText, QStringLiteral("*T198"));
  EXPECT_NEAR(suche.ziel->lon, 8.55, 0.001);

  // A typed ' is the key of ä; a listed name with a quote is looked up as written.
  const OrtsErgebnis aquila = such.sucheOrtsdatenbank(QStringLiteral("L'Aq"));
  ASSERT_EQ(aquila.eintraege.size(), 1);
  // Puts the result in the list by hand, so that choosing entry 0 looks up the quoted name without
  // any typing.
  suche.orte = aquila.eintraege;
  suche.stadtGewaehlt(0);
  EXPECT_NEAR(suche.ziel->lon, 13.39954, 0.00001);
}

}  // namespace
}  // namespace korvian
