// The street's name on the map window on the car-PC screens: a drive replayed through a
// pseudo-terminal along a street of an imported map whose name the import stores with "´" for
// its apostrophe; the header, the bottom line and the label along the street, as the window
// draws them, name the street with the apostrophe. The screenshots lie in
// screenshots/street_line/<row>/<size>/.

#include "common/drawing/drawn_texts.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/testing/osm_karte_fuellen.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/shell/main_window/main_menus.h"

#include <QDir>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace korvian {
namespace {

using testing::kGpsCom;
using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kConnectMenuItem = 2;  // "GPS verbinden" / "GPS trennen"

// One street with an apostrophe in its name, from 1.5200 to 1.5240 east at 42.5060 north.
constexpr char kStreetMap[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="42.5060" lon="1.5200"/><node id="2" lat="42.5060" lon="1.5240"/>
 <way id="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/><tag k="name" v="Avinguda d&apos;Enclar"/></way>
</osm>
)";

// Degrees as NMEA writes them: `degreeDigits` digits of whole degrees, then minutes.
QByteArray nmeaAngle(double degrees, int degreeDigits) {
  const int whole = static_cast<int>(degrees);
  return QByteArray::number(whole).rightJustified(degreeDigits, '0') +
         QByteArray::number((degrees - whole) * 60, 'f', 4).rightJustified(7, '0');
}

// A drive east along the street and back, one fix a second, at 22 km/h.
QByteArray driveAlongTheStreet() {
  QByteArray drive;
  for (int second = 0; second < 600; ++second) {
    const int step = second % 80;
    const bool east = step < 40;
    const double lon = 1.5205 + 0.003 * (east ? step : 80 - step) / 40;
    const QByteArray time = QTime(12, 0).addSecs(second).toString(QStringLiteral("HHmmss")).toLatin1() + ".00";
    const QByteArray lat = nmeaAngle(42.5060, 2) + ",N,";
    const QByteArray lonText = nmeaAngle(lon, 3) + ",E,";
    drive += SystemAPI::nmeaSentence("$GPRMC," + time + ",A," + lat + lonText + "12.0," + (east ? "90.0" : "270.0") +
                                     ",141226,,,A");
    drive += SystemAPI::nmeaSentence("$GPGGA," + time + "," + lat + lonText + "1,08,0.9,1000.0,M,0.0,M,,");
  }
  return drive;
}

// Whether the map picture shows more than its background, its header band and the vehicle in
// its middle.
bool streetDrawn(const QImage& map) {
  constexpr int kHeader = 40;
  constexpr int kVehicle = 40;
  const QColor background = map.pixelColor(map.width() - 1, map.height() - 1);
  const QRect vehicle(map.width() / 2 - kVehicle, map.height() / 2 - kVehicle, 2 * kVehicle, 2 * kVehicle);
  int others = 0;
  for (int y = kHeader; y < map.height(); ++y) {
    for (int x = 0; x < map.width(); ++x) {
      if (!vehicle.contains(x, y) && map.pixelColor(x, y) != background) ++others;
    }
  }
  return others > 50;
}

constexpr char16_t kAcute = u'\u00B4';  // the map's apostrophe
const QString kStreet = QStringLiteral("Avinguda d'Enclar");

// The street's name as the map window drew it, the last of each place, and every drawn text that
// kept the map's apostrophe.
struct StreetTexts {
  std::optional<QString> header;      // the current-street box at the top
  std::optional<QString> bottomLine;  // the trip line on the picture: distance, time, " - ", the street
  std::optional<QString> label;       // along the street, upright on the map turned by the course
  QStringList withAcute;

  bool complete() const { return header && bottomLine && label; }
  std::string missing() const {
    QStringList names;
    if (!header) names << QStringLiteral("header");
    if (!bottomLine) names << QStringLiteral("bottom line");
    if (!label) names << QStringLiteral("label");
    return names.join(u", ").toStdString();
  }
};

StreetTexts streetTexts(const std::vector<DrawnText>& drawn) {
  StreetTexts found;
  for (const DrawnText& d : drawn) {
    if (d.text.contains(kAcute)) found.withAcute << d.text;
    const QString read = QString(d.text).replace(kAcute, u'\'');
    const bool level = std::abs(d.angle) < 1;
    const double height = d.device.height();
    if (read == kStreet && level && d.baseline.y() < height / 4) {
      found.header = d.text;
    } else if (read.endsWith(QStringLiteral(" - ") + kStreet) && level && d.baseline.y() > height / 2 &&
               d.baseline.y() < height) {
      found.bottomLine = d.text;
    } else if (read == kStreet && std::abs(std::abs(d.angle) - 90) < 1) {
      found.label = d.text;
    }
  }
  return found;
}

class StreetLineRows : public testing::SmallScreenProgram {
 protected:
  StreetLineRows() : SmallScreenProgram(QStringLiteral("street_line/") + testing::rowName()) {}
};

TEST_P(StreetLineRows, TheMapWindowNamesTheStreetWithTheApostrophe) {
  receiverOn(kGpsCom);
  speedCameraHintRead();
  constexpr int kTripLineWithStreet = 107;  // "Aktuelle Strasse - Fahrtstrecke - Dauer"
  storeSetting(SettingsArray::Check, kTripLineWithStreet, QStringLiteral("1"));
  runProgram([&](GPSWindow& window) {
    ASSERT_TRUE(placed(window));
    for (QWidget* shown : testing::visibleWindows()) {
      if (shown != &window) shown->close();
    }
    const QString folder = window.values().ProgrammPfad;
    for (const char* sub : {"Maps/OSM/Updates", "Data/Debug"}) QDir(folder).mkpath(QString::fromLatin1(sub));
    const QString osm = QDir(folder).filePath(QStringLiteral("andorra.osm"));
    ASSERT_TRUE(testing::writeFile(osm, QByteArray(kStreetMap)));
    const QString error = testing::fuelleOsmKarte(*bus_, folder, osm, {151000, 4252000, 153000, 4250000});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    testing::ModalBoxGuard boxes;
    const DrawnTextWatch drawn;
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, driveAlongTheStreet(), 64);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectMenuItem);
    ASSERT_TRUE(window.values().GPSAktiv);

    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "no map window";
    ASSERT_TRUE(placed(*map));
    // The texts come with the drive's positions, paced as a line brings them (80 s on a quiet
    // machine): they are waited for while the drive lasts, however slow the machine, and a while after.
    StreetTexts shown;
    const auto complete = [&] { return (shown = streetTexts(drawn.texts())).complete(); };
    ASSERT_TRUE(waitUntil([&] { return complete() || receiver.sent(); }, testing::longWorkWaitMs()))
        << "the drive was not sent";
    ASSERT_TRUE(waitUntil(complete)) << "the map window drew no " << shown.missing();
    EXPECT_EQ(shown.header->toStdString(), kStreet.toStdString());
    EXPECT_TRUE(shown.bottomLine->endsWith(QStringLiteral(" - ") + kStreet)) << shown.bottomLine->toStdString();
    EXPECT_EQ(shown.label->toStdString(), kStreet.toStdString());
    EXPECT_TRUE(shown.withAcute.isEmpty()) << shown.withAcute.join(u'|').toStdString();
    // The shot waits for the street under the line (the map draws it when its server has it).
    auto* field = map->findChild<KartenFeld*>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(waitUntil([&] { return streetDrawn(field->grab().toImage()); })) << "the map shows no street";
    shootScreen(QStringLiteral("aktuelle Strasse"));
    window.menus().click(MenuArray::MGPS, kConnectMenuItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, StreetLineRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
