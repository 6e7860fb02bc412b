// The street search lists the streets of the chosen place only, on a small map imported by the
// real map server: two villages 3.3 km apart, a street of the one near enough to the other to lie
// in the search box around it, and a street name that both have.

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/staaten_liste.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/ziel_suche.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/mapwindow/testing/such_eintrag_texte.h"
#include "main/mapwindow/testing/such_fenster_fake.h"
#include "mapserver/import/testing/poi_definitions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr char kKarte[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="100" lat="47.0600" lon="9.5000"><tag k="place" v="village"/><tag k="name" v="Unterdorf"/></node>
 <node id="200" lat="47.0900" lon="9.5000"><tag k="place" v="village"/><tag k="name" v="Oberdorf"/></node>
 <node id="1" lat="47.0610" lon="9.4990"/><node id="2" lat="47.0610" lon="9.5010"/>
 <node id="3" lat="47.0840" lon="9.4990"/><node id="4" lat="47.0850" lon="9.5010"/>
 <node id="5" lat="47.0890" lon="9.5020"/><node id="6" lat="47.0880" lon="9.5040"/>
 <node id="7" lat="47.0590" lon="9.5020"/><node id="8" lat="47.0580" lon="9.5040"/>
 <way id="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="Dorfstrasse"/></way>
 <way id="2"><nd ref="3"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Langgasse"/></way>
 <way id="3"><nd ref="5"/><nd ref="6"/><tag k="highway" v="residential"/><tag k="name" v="Kirchgasse"/></way>
 <way id="4"><nd ref="7"/><nd ref="8"/><tag k="highway" v="residential"/><tag k="name" v="Kirchgasse"/></way>
</osm>
)";

// The map shows Unterdorf; the search box, 0.02 degree wider on every side, reaches Oberdorf's
// Langgasse and Kirchgasse.
constexpr SuchBoxGrenzen kUnterdorf{949000, 951000, 4705000, 4707000};

using testing::texte;

class StrassenDesOrtsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::widgetApplication();
    // The import below is handed this bus, so a bus that did not start ends the setup here with
    // its own error text.
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) QDir(programm.path()).mkpath(QString::fromLatin1(unter));
    mapserver::testing::MakePoiDefinitions(programm.path());
    const QString osm = programm.filePath(QStringLiteral("zwei_doerfer.osm"));
    ASSERT_TRUE(testing::writeFile(osm, QByteArray(kKarte)));
    // The numbers run west, north, east, south, unlike SuchBoxGrenzen: longitude 9.49 to 9.51 and
    // latitude 47.10 down to 47.04, which takes in both villages.
    const QString fehler = testing::fuelleOsmKarte(bus, programm.path(), osm, {949000, 4710000, 951000, 4704000});
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    // Without a Garmin map and without the preference the source is OSMCities.mdb, but only if
    // that file exists, so this call has to come after the import.
    such.setzeOrtsQuelle(staatenQuelle(programm.path(), {}, false));
    suche.ortsQuelle = QStringLiteral("OSM");
    fenster.sicht = kUnterdorf;
  }

  // Types the name, runs one search tick and requires the place to be the selected first entry. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  void waehleOrt(const char* name) {
    suche.stadtText = QString::fromLatin1(name);
    suche.stadtGetippt();
    suche.suchTick();
    ASSERT_FALSE(suche.orte.isEmpty());
    ASSERT_EQ(suche.orte[0].text, suche.stadtText);
    ASSERT_EQ(suche.ortWahl, 0);
  }

  // The streets listed for the typed text.
  QStringList strassen(const char* text) {
    suche.strassenText = QString::fromLatin1(text);
    // The tag is set anew on every call, so no call depends on what an earlier tick left in it.
    suche.suchStrTag = QStringLiteral("TRUE");
    suche.suchTick();
    return texte(suche.strassen);
  }

  // The order of the members matters: orte is built before such, which takes it, and fenster and
  // such before suche. Destruction runs the other way round, so suche goes first and the folders
  // and the bus last.
  dbus::testing::PrivateSessionBus bus;
  QTemporaryDir programm;
  QTemporaryDir orteOrdner;
  OrteDatenbank orte{{orteOrdner.path(), QStringLiteral("Probe"), nullptr, nullptr}};
  KartenSuchDatenbanken such{programm.path(), orte};
  testing::SuchFensterFake fenster;
  ZielSuche suche{fenster, such};
};

TEST_F(StrassenDesOrtsTest, TheStreetsOfTheNeighbouringVillageInTheSearchBoxAreNotOffered) {
  // Widened by 2000, that is 0.02 degree, the box reaches north to 4709000, latitude 47.09, past
  // Langgasse and Oberdorf's Kirchgasse. The search without a place is the control: it proves that
  // the later absence of Langgasse comes from the chosen place and not from the box. It also lists
  // the two Kirchgasse ways as one entry.
  const SuchBoxGrenzen suchBox{kUnterdorf.west - 2000, kUnterdorf.ost + 2000, kUnterdorf.sued - 2000, kUnterdorf.nord + 2000};
  ASSERT_EQ(texte(such.sucheStrassen(KartenArt::OSM, suchBox, {}, {})),
            (QStringList{QStringLiteral("Dorfstrasse"), QStringLiteral("Kirchgasse"), QStringLiteral("Langgasse")}))
      << "all three lie in the search box";

  waehleOrt("Unterdorf");
  EXPECT_EQ(strassen(""), (QStringList{QStringLiteral("Dorfstrasse"), QStringLiteral("Kirchgasse")}));
  EXPECT_FALSE(strassen("Lang").contains(QStringLiteral("Langgasse")));
  // The Kirchgasse offered is Unterdorf's.
  ASSERT_EQ(strassen("Kirchg"), QStringList{QStringLiteral("Kirchgasse")});
  ASSERT_TRUE(suche.ziel.has_value());
  // The tolerance accepts 47.0575 to 47.0605, which holds Unterdorf's way and excludes Oberdorf's
  // at 47.088 and above.
  EXPECT_NEAR(suche.ziel->lat, 47.059, 0.0015);

  waehleOrt("Oberdorf");
  EXPECT_EQ(strassen(""), (QStringList{QStringLiteral("Kirchgasse"), QStringLiteral("Langgasse")}));
  ASSERT_EQ(strassen("Kirchg"), QStringList{QStringLiteral("Kirchgasse")});
  // Here 47.087 to 47.090 is accepted, so a target left over from Unterdorf would fail.
  EXPECT_NEAR(suche.ziel->lat, 47.0885, 0.0015);
}

}  // namespace
}  // namespace korvian
