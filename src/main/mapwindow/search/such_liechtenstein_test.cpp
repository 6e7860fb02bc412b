// The destination search on Liechtenstein, imported by the real map server and read by the real
// Garmin map reader.

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_val.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/search/staaten_liste.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/testing/liechtenstein_gemeinde_strassen.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/such_fenster_fake.h"
#include "main/mapwindow/search/ziel_suche.h"
#include "main/mapwindow/testing/geonames_zeile.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kPasswort;
// Around the centre of Vaduz, 1/100000 degree.
constexpr SuchBoxGrenzen kVaduz{951000, 954500, 4712000, 4715500};

// GeoNames lines of places beginning with "Zür" (from the cities file of 2013), 19 fields each.
QByteArray geoNamesZeile(const QByteArray& name, double lat, double lon, int pop) {
  return testing::geoNamesZeile(name, name, lat, lon, pop);
}

bool beginntMit(const QList<SuchEintrag>& liste, const QString& anfang) {
  return std::any_of(liste.begin(), liste.end(), [&](const SuchEintrag& e) { return e.text.startsWith(anfang); });
}

// The entry of the place itself: "Schaan" also begins "Schaanwald (9486)", listed before it.
int eintragVon(const QList<SuchEintrag>& orte, const QString& ort) {
  for (int i = 0; i < orte.size(); ++i) {
    const QString& t = orte[i].text;
    if (t == ort || t.startsWith(ort + u' ') || t.startsWith(ort + u',')) return i;
  }
  return -1;
}

class SuchLiechtensteinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVIAN_NEED_LIECHTENSTEIN(karten);
    such.setzeOrtsQuelle(staatenQuelle(karten.pfad(), {}, false));
    suche.ortsQuelle = QStringLiteral("OSM");
    fenster.sicht = kVaduz;
  }

  // The place typed, searched and chosen from the list.
  void waehleOrt(const QString& ort) {
    suche.stadtText = ort;
    suche.stadtGetippt();
    suche.suchTick();
    const int eintrag = eintragVon(suche.orte, ort);
    ASSERT_GE(eintrag, 0) << ort.toStdString();
    suche.stadtGewaehlt(eintrag);
  }

  // The street names of the whole country in the display cache.
  void ladeStrassenDesLandes() {
    OSMDataProxy server(karten.verbinde(QStringLiteral("strassen")));
    ASSERT_TRUE(server.isValid()) << server.LastError().toStdString();
    server.setAktDir(karten.pfad());
    server.setReadOnly(true);
    QSignalSpy ende(&server, &OSMDataApi::WorkEnde);
    using Land = testing::LiechtensteinKarten;
    server.SetZielBild(Land::kWest, Land::kNord, Land::kOst, Land::kSued, 12);
    server.StartLoadStreets();
    ASSERT_TRUE(testing::waitUntil([&] {
      return std::any_of(ende.begin(), ende.end(), [](const QList<QVariant>& e) { return e.value(0).toInt() == 10; });
    }));
    server.StopAfter();
    ASSERT_TRUE(cacheFreigegeben());
  }

  // The search reads the streets only once the stopped server has closed the cache.
  bool cacheFreigegeben() const {
    return testing::waitUntil([&] { return testing::kartenDateienFrei(karten.pfad()); });
  }

  // The streets listed for the chosen place with the map shown around it, without postcodes.
  QSet<QString> strassenDesOrts() {
    const auto lon = static_cast<qint32>(suche.stadtPunkt.lon * 100000);
    const auto lat = static_cast<qint32>(suche.stadtPunkt.lat * 100000);
    fenster.sicht = {lon - 3000, lon + 3000, lat - 2000, lat + 2000};
    suche.strassenGeladen();
    suche.suchTick();
    QSet<QString> namen;
    for (const SuchEintrag& e : suche.strassen) namen << e.text.section(QStringLiteral(" ["), 0, 0);
    return namen;
  }

  // "Vad" typed and searched: Vaduz is chosen.
  void waehleVaduz() {
    suche.stadtText = QStringLiteral("Vad");
    suche.stadtGetippt();
    ASSERT_EQ(suche.suchBoxTag, QStringLiteral("TRUE"));
    suche.suchTick();
  }

  // The servers report through the event loop.
  static testing::LiechtensteinKarten& mitAnwendung() {
    testing::widgetApplication();
    return testing::LiechtensteinKarten::get();
  }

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
  EXPECT_NEAR(suche.ziel->lon, 9.52, 0.02);
  EXPECT_NEAR(suche.ziel->lat, 47.14, 0.02);
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("LOAD")) << "the streets of the area are loaded next";
  EXPECT_EQ(suche.suchBoxTag, QStringLiteral("FALSE"));
}

TEST_F(SuchLiechtensteinTest, TheLoadedStreetsOfVaduzAreListedWithTheHouseNumbersOfImPardielInSchaan) {
  OSMDataProxy server(karten.verbinde(QStringLiteral("suche")));
  ASSERT_TRUE(server.isValid()) << server.LastError().toStdString();
  server.setAktDir(karten.pfad());
  server.setReadOnly(true);
  QSignalSpy ende(&server, &OSMDataApi::WorkEnde);
  server.SetZielBild(kVaduz.west, kVaduz.nord, kVaduz.ost, kVaduz.sued, 12);
  waehleVaduz();
  ASSERT_TRUE(suche.strassenLadenFaellig());
  server.StartLoadStreets();
  ASSERT_TRUE(testing::waitUntil([&] {
    return std::any_of(ende.begin(), ende.end(), [](const QList<QVariant>& e) { return e.value(0).toInt() == 10; });
  }));
  server.StopAfter();
  ASSERT_TRUE(cacheFreigegeben());
  suche.strassenGeladen();
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE"));
  EXPECT_EQ(fenster.timer, 500);

  // the street text is empty: every street of Vaduz in the area is listed; Im Pardiel, in the
  // area too, is Schaan's
  suche.suchTick();
  EXPECT_EQ(suche.ergebnis2Tag, QStringLiteral("OSM"));
  EXPECT_GT(suche.strassen.size(), 20);
  EXPECT_TRUE(beginntMit(suche.strassen, QString::fromUtf8("Städtle")));
  EXPECT_FALSE(beginntMit(suche.strassen, QStringLiteral("Im Pardiel")));

  ASSERT_NO_FATAL_FAILURE(waehleOrt(QStringLiteral("Schaan")));
  suche.strassenGeladen();
  suche.suchTick();
  EXPECT_TRUE(beginntMit(suche.strassen, QStringLiteral("Im Pardiel")));
  EXPECT_FALSE(beginntMit(suche.strassen, QString::fromUtf8("Städtle")));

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
  for (const Hausnummer& n : suche.nummern) {
    namen << n.name;
    EXPECT_GE(Val(n.name), vorher) << n.name.toStdString();
    vorher = Val(n.name);
  }
  for (const char* n : {"28", "55a", "55b", "65"}) EXPECT_TRUE(namen.contains(QString::fromLatin1(n))) << n;
  EXPECT_LT(namen.indexOf(QStringLiteral("28")), namen.indexOf(QStringLiteral("55a")));
  EXPECT_LT(namen.indexOf(QStringLiteral("55b")), namen.indexOf(QStringLiteral("65")));

  suche.hausnummerGewaehlt(int(namen.indexOf(QStringLiteral("28"))));
  EXPECT_EQ(suche.naviHausnummer, QStringLiteral("28"));
  EXPECT_NEAR(suche.ziel->lon, 9.52, 0.03);
}

// The boundaries of the municipalities in the extract, independent of the place nodes the search
// compares, tell which streets a place may offer: those that come within 500 m of its
// municipality. Those well inside it near the place node are all offered.
TEST_F(SuchLiechtensteinTest, TheStreetsOfEachPlaceLieInItsMunicipality) {
  ASSERT_NO_FATAL_FAILURE(ladeStrassenDesLandes());

  for (const testing::GemeindeStrassen& gemeinde : testing::liechtensteinGemeindeStrassen()) {
    const QString name = QString::fromUtf8(gemeinde.gemeinde);
    ASSERT_NO_FATAL_FAILURE(waehleOrt(name));
    QSet<QString> angeboten = strassenDesOrts();
    QSet<QString> nahe;
    for (const char* strasse : gemeinde.nahe) nahe.insert(QString::fromUtf8(strasse));
    for (const QString& strasse : QSet<QString>(angeboten)) {
      // a reference number the import put in parentheses behind the name
      const QString ohneNummer = strasse.section(QStringLiteral(" ("), 0, 0);
      EXPECT_TRUE(nahe.contains(strasse) || nahe.contains(ohneNummer)) << gemeinde.gemeinde << " offers " << strasse.toStdString();
      angeboten << ohneNummer;
    }
    for (const char* strasse : gemeinde.mitten) {
      EXPECT_TRUE(angeboten.contains(QString::fromUtf8(strasse))) << gemeinde.gemeinde << " lacks " << strasse;
    }
    EXPECT_EQ(angeboten.contains(QStringLiteral("Langgasse")), name == QLatin1String("Triesen")) << gemeinde.gemeinde;
  }
}

TEST_F(SuchLiechtensteinTest, ThePlacesOfTheGarminMapChooseTheStreetsOfTheOsmMapToo) {
  ASSERT_NO_FATAL_FAILURE(ladeStrassenDesLandes());
  const StaatenQuelle quelle = staatenQuelle(karten.pfad(), karten.garminKarte(), true);
  ASSERT_EQ(quelle.tag, QStringLiteral("Garmin"));
  such.setzeOrtsQuelle(quelle);
  suche.ortsQuelle = quelle.tag;
  for (const char* ort : {"Balzers", "Triesen"}) {
    ASSERT_NO_FATAL_FAILURE(waehleOrt(QString::fromLatin1(ort)));
    const QSet<QString> strassen = strassenDesOrts();
    EXPECT_GT(strassen.size(), 20) << ort;
    EXPECT_EQ(strassen.contains(QStringLiteral("Langgasse")), QLatin1String(ort) == QLatin1String("Triesen")) << ort;
  }
}

TEST_F(SuchLiechtensteinTest, ThePlaceIndexOfTheGarminMapListsVaduz) {
  const StaatenQuelle quelle = staatenQuelle(karten.pfad(), karten.garminKarte(), true);
  ASSERT_EQ(quelle.tag, QStringLiteral("Garmin"));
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
  f.close();
  OrteImport import({orteOrdner.path(), kPasswort, nullptr, nullptr, {}, {}, {}});
  ASSERT_EQ(import.DBUpdate(datei).gespeichert, 4);

  suche.stadtText = QStringLiteral("Zür");
  suche.stadtGetippt();
  suche.suchTick();
  ASSERT_FALSE(suche.orte.isEmpty());
  EXPECT_EQ(suche.orte[0].text, QStringLiteral("Zürich   Pop:341730"));
  EXPECT_EQ(suche.orte.size(), 2);
  EXPECT_EQ(suche.staatText, QStringLiteral("*T198"));
  EXPECT_NEAR(suche.ziel->lon, 8.55, 0.001);

  // A typed ' is the key of ä; a listed name with a quote is looked up as written.
  const OrtsErgebnis aquila = such.sucheOrtsdatenbank(QStringLiteral("L'Aq"));
  ASSERT_EQ(aquila.eintraege.size(), 1);
  suche.orte = aquila.eintraege;
  suche.stadtGewaehlt(0);
  EXPECT_NEAR(suche.ziel->lon, 13.39954, 0.00001);
}

}  // namespace
}  // namespace korvian
