// The running program with a small map imported by its map server: a street name with an
// apostrophe, typed into the map window's street box as written, is found, and a house number
// of a building typed behind it becomes the destination; the streets offered after a place is
// chosen are that place's only.

#include "main/app/testing/program_fixture.h"

#include "common/testing/test_files.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/mapwindow/window/zielfenster.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace korvian {
namespace {

using testing::waitUntil;

// A street written with an apostrophe and a building on it with its address.
constexpr char kKarte[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="42.5060" lon="1.5200"/><node id="2" lat="42.5060" lon="1.5240"/>
 <node id="11" lat="42.5062" lon="1.5210"/><node id="12" lat="42.5062" lon="1.5214"/>
 <node id="13" lat="42.5064" lon="1.5214"/><node id="14" lat="42.5064" lon="1.5210"/>
 <way id="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="Avinguda d&apos;Enclar"/></way>
 <way id="10"><nd ref="11"/><nd ref="12"/><nd ref="13"/><nd ref="14"/><nd ref="11"/><tag k="building" v="yes"/>
  <tag k="addr:street" v="Avinguda d&apos;Enclar"/><tag k="addr:housenumber" v="7"/></way>
</osm>
)";

// Balzers and Triesen with two streets of each where the Liechtenstein extract has them:
// Langgasse, Triesen's, lies 3 km from Balzers, well within the search box around it.
constexpr char kBalzersUndTriesen[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="701" lat="47.0666667" lon="9.5000000"><tag k="place" v="village"/><tag k="name" v="Balzers"/></node>
 <node id="699" lat="47.1069940" lon="9.5274876"><tag k="place" v="village"/><tag k="name" v="Triesen"/></node>
 <node id="1" lat="47.0739166" lon="9.5105514"/><node id="2" lat="47.0741479" lon="9.5101602"/>
 <node id="3" lat="47.0680214" lon="9.5096295"/><node id="4" lat="47.0681070" lon="9.5096668"/>
 <node id="5" lat="47.0929609" lon="9.5249920"/><node id="6" lat="47.0947767" lon="9.5295142"/>
 <node id="7" lat="47.1001003" lon="9.5297984"/><node id="8" lat="47.1049345" lon="9.5328505"/>
 <node id="9" lat="47.1061517" lon="9.5322837"/><node id="10" lat="47.1065355" lon="9.5313372"/>
 <way id="1018"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="Lehenwies"/></way>
 <way id="1032"><nd ref="3"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Lowal"/></way>
 <way id="1047"><nd ref="5"/><nd ref="6"/><nd ref="7"/><nd ref="8"/><tag k="highway" v="unclassified"/><tag k="name" v="Langgasse"/></way>
 <way id="5599"><nd ref="9"/><nd ref="10"/><tag k="highway" v="residential"/><tag k="name" v="Dorfstrasse"/></way>
</osm>
)";

QStringList texts(const QListWidget& list) {
  QStringList t;
  for (int i = 0; i < list.count(); ++i) t << list.item(i)->text();
  return t;
}

class StreetSearchTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }

  // Imports the map into the program folder, puts the vehicle at lon/lat and opens the map
  // window's search through its menu item, active so that a click into a box gives it the focus.
  Zielfenster* openSearchOn(const QString& name, const char* karte, const testing::KartenBox& box, double lon,
                            double lat) {
    for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) QDir(programFolder()).mkpath(QString::fromLatin1(unter));
    const QString osm = QDir(programFolder()).filePath(name);
    EXPECT_TRUE(testing::writeFile(osm, QByteArray(karte)));
    const QString fehler = testing::fuelleOsmKarte(bus(), programFolder(), osm, box);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    GpsFix& fix = program().parts().gps().fix();
    fix.Laenge = lon;
    fix.Breite = lat;

    choose(MenuArray::MKarte, 2);
    Zielfenster* fenster = nullptr;
    const bool shown = waitUntil([&] {
      fenster = program().parts().mapWindowParts().kartenfenster().fenster();
      return fenster != nullptr && fenster->isVisible() && fenster->ansicht().SichtBox.linksOben.lon != 0;
    });
    if (!shown || !fehler.isEmpty()) return nullptr;
    fenster->activateWindow();
    return QTest::qWaitForWindowActive(fenster, testing::eventWaitMs()) ? fenster : nullptr;
  }
};

TEST_F(StreetSearchTest, AStreetWithAnApostropheTypedAsWrittenIsFoundWithTheHouseNumberOfItsBuilding) {
  Zielfenster* fenster =
      openSearchOn(QStringLiteral("andorra.osm"), kKarte, {151000, 4252000, 153000, 4250000}, 1.5220, 42.5070);
  ASSERT_NE(fenster, nullptr);
  auto* strasse = fenster->findChild<QComboBox*>(QStringLiteral("SuchStr"));
  auto* strassen = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
  ASSERT_TRUE(strasse != nullptr && strassen != nullptr);
  QTest::mouseClick(strasse->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(strasse->lineEdit(), QStringLiteral("Avinguda d'Enclar 7"));
  // The map stores the name with ´ in place of '; the list shows the apostrophe the map draws.
  EXPECT_TRUE(waitUntil([&] {
    return strassen->currentItem() != nullptr && strassen->currentItem()->text() == QStringLiteral("Avinguda d'Enclar");
  })) << strassen->count();
  ASSERT_TRUE(waitUntil([&] { return values().NaviStatus.Hausnummer == QLatin1String("7"); }))
      << values().NaviStatus.Hausnummer.toStdString();
  EXPECT_NEAR(values().ZielPunkt.Laenge, 1.5212, 0.00002) << "the building's centre";
  EXPECT_NEAR(values().ZielPunkt.Breite.toDouble(), 42.5063, 0.00002);
}

TEST_F(StreetSearchTest, WithBalzersChosenTheStreetsOfTriesenNearbyAreNotOffered) {
  Zielfenster* fenster =
      openSearchOn(QStringLiteral("balzers.osm"), kBalzersUndTriesen, {947000, 4712000, 956000, 4704000}, 9.5, 47.0667);
  ASSERT_NE(fenster, nullptr);
  auto* ort = fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"));
  auto* orte = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
  auto* strasse = fenster->findChild<QComboBox*>(QStringLiteral("SuchStr"));
  auto* strassen = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
  ASSERT_TRUE(ort != nullptr && orte != nullptr && strasse != nullptr && strassen != nullptr);

  QTest::mouseClick(ort->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(ort->lineEdit(), QStringLiteral("Balzers"));
  ASSERT_TRUE(waitUntil([&] { return orte->currentItem() != nullptr && orte->currentItem()->text() == QLatin1String("Balzers"); }))
      << texts(*orte).join(u'|').toStdString() << " / " << ort->currentText().toStdString();

  // "L" lists the streets of Balzers beginning with it; Langgasse lies in the search box too.
  QTest::mouseClick(strasse->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(strasse->lineEdit(), QStringLiteral("L"));
  ASSERT_TRUE(waitUntil([&] { return texts(*strassen).contains(QStringLiteral("Lehenwies")); }))
      << texts(*strassen).join(u'|').toStdString();
  EXPECT_EQ(texts(*strassen).join(u'|'), QStringLiteral("Lehenwies|Lowal"));

  // "Lang" matches none of them: the street query for it finds nothing in Balzers.
  QTest::keyClicks(strasse->lineEdit(), QStringLiteral("ang"));
  ASSERT_TRUE(waitUntil([&] {
    const QStringList liste = texts(*strassen);
    return !liste.contains(QStringLiteral("Lehenwies")) || liste.contains(QStringLiteral("Langgasse"));
  })) << texts(*strassen).join(u'|').toStdString();
  EXPECT_FALSE(texts(*strassen).contains(QStringLiteral("Langgasse"))) << texts(*strassen).join(u'|').toStdString();
  EXPECT_NE(values().NaviStatus.Strasse, QStringLiteral("Langgasse"));
}

}  // namespace
}  // namespace korvian
