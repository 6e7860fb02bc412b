// The running program with a small map imported by its map server: a street name with an
// apostrophe, typed into the map window's street box as written, is found, and a house number
// of a building typed behind it becomes the destination.

#include "main/app/testing/program_fixture.h"

#include "common/testing/test_files.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/mapwindow/zielfenster.h"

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

class StreetSearchTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }
};

TEST_F(StreetSearchTest, AStreetWithAnApostropheTypedAsWrittenIsFoundWithTheHouseNumberOfItsBuilding) {
  for (const char* unter : {"Maps/OSM/Updates", "Data/Debug"}) QDir(programFolder()).mkpath(QString::fromLatin1(unter));
  const QString osm = QDir(programFolder()).filePath(QStringLiteral("andorra.osm"));
  ASSERT_TRUE(testing::writeFile(osm, QByteArray(kKarte)));
  const QString fehler = testing::fuelleOsmKarte(bus(), programFolder(), osm, {151000, 4252000, 153000, 4250000});
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  GpsFix& fix = program().parts().gps().fix();
  fix.Laenge = 1.5220;
  fix.Breite = 42.5070;

  choose(MenuArray::MKarte, 2);
  Zielfenster* fenster = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    fenster = program().parts().mapWindowParts().kartenfenster().fenster();
    return fenster != nullptr && fenster->isVisible() && fenster->ansicht().SichtBox.linksOben.lon != 0;
  }));
  // Active, so that a click into the street box gives it the focus.
  fenster->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fenster, testing::kEventWaitMs));
  auto* strasse = fenster->findChild<QComboBox*>(QStringLiteral("SuchStr"));
  auto* strassen = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
  ASSERT_TRUE(strasse != nullptr && strassen != nullptr);
  QTest::mouseClick(strasse->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(strasse->lineEdit(), QStringLiteral("Avinguda d'Enclar 7"));
  // The map stores the name with ´ in place of '.
  EXPECT_TRUE(waitUntil([&] {
    return strassen->currentItem() != nullptr && strassen->currentItem()->text() == QString::fromUtf8("Avinguda d\u00B4Enclar");
  })) << strassen->count();
  ASSERT_TRUE(waitUntil([&] { return values().NaviStatus.Hausnummer == QLatin1String("7"); }))
      << values().NaviStatus.Hausnummer.toStdString();
  EXPECT_NEAR(values().ZielPunkt.Laenge, 1.5212, 0.00002) << "the building's centre";
  EXPECT_NEAR(values().ZielPunkt.Breite.toDouble(), 42.5063, 0.00002);
}

}  // namespace
}  // namespace korvian
