// The labels of the vector map on the car-PC screens: the Liechtenstein map imported by the map
// server, a receiver in Vaduz whose speed the map window's zoom by speed follows, from the zoom
// the window opens at to the streets (45 km/h), then to the overview (200 km/h). In every drawing
// seen on the way the labels (place names with their dots, road-number shields, road names, POI
// icons, as the renderer drew them) cover none of one another, and one road's name or number
// comes again only half the picture's height away. The screenshots lie in
// screenshots/map_labels/<row>/<size>/.

#include "common/testing/prepared_folder.h"
#include "common/testing/suite_time.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/testing/gehaeufte_beschriftungen.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kConnectMenuItem = 2;  // "GPS verbinden"
// Fixes at 45 km/h, which the zoom by speed shows at step 14, before those at 200 km/h (step 9).
constexpr int kStreetFixes = 300;
constexpr double kVaduzLongitude = 9.5215, kVaduzLatitude = 47.1395;

// The cache refilled for a new view.
int labelledDrawingWaitMs() { return testing::ceilingMs(60000); }

// "4708.3700" of 47.1395° (degrees with `width` digits, then minutes).
QByteArray nmeaDegrees(double degrees, int width) {
  const double whole = std::floor(degrees);
  return QByteArray::number(static_cast<int>(whole)).rightJustified(width, '0') +
         QByteArray::number((degrees - whole) * 60, 'f', 4).rightJustified(7, '0');
}

// A receiver in Vaduz that reports `fixes` fixes a second apart at `kmh` (the map's zoom by speed
// follows it), from `second` on.
QByteArray inVaduzAt(double kmh, int fixes, int second) {
  const QByteArray place = nmeaDegrees(kVaduzLatitude, 2) + ",N," + nmeaDegrees(kVaduzLongitude, 3) + ",E";
  const QByteArray knots = QByteArray::number(kmh / 1.852, 'f', 1);
  QByteArray sentences;
  for (int n = second; n < second + fixes; ++n) {
    const QByteArray time = QTime(12, 0).addSecs(n).toString(QStringLiteral("HHmmss")).toLatin1() + ".00";
    sentences += SystemAPI::nmeaSentence("$GPGGA," + time + ',' + place + ",1,08,0.9,450.0,M,48.0,M,,") +
                 SystemAPI::nmeaSentence("$GPRMC," + time + ",A," + place + ',' + knots + ",0.0,141226,,,A");
  }
  return sentences;
}

bool sameLabels(const std::vector<Beschriftung>& a, const std::vector<Beschriftung>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Beschriftung& x, const Beschriftung& y) {
    return x.art == y.art && x.text == y.text && x.flaeche == y.flaeche;
  });
}

int countOf(const std::vector<Beschriftung>& labels, BeschriftungsArt kind) {
  return static_cast<int>(
      std::count_if(labels.begin(), labels.end(), [&](const Beschriftung& b) { return b.art == kind; }));
}

class MapLabelRows : public testing::SmallScreenProgram {
 protected:
  MapLabelRows() : SmallScreenProgram(QStringLiteral("map_labels/") + testing::rowName()) {}

  QString programFolder() const { return home_.filePath(QStringLiteral("data/Korvian")); }

  // The Liechtenstein map the user imported and installed into the program folder.
  void installTheMap() {
    testing::LiechtensteinKarten& maps = testing::LiechtensteinKarten::get();
    KORVIAN_NEED_LIECHTENSTEIN(maps);
    ASSERT_TRUE(testing::copyFolder(QDir(maps.pfad()).filePath(QStringLiteral("Maps")),
                                    QDir(programFolder()).filePath(QStringLiteral("Maps"))));
    QFile installed(QDir(programFolder()).filePath(QStringLiteral("Maps/OSM/Liechtenstein.dat")));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("[OSMMap]\r\nName=Liechtenstein\r\nDate=2013-08-03\r\nImport=Setup\r\n");
  }

  // Notes what piles up in a drawing of either renderer not seen before.
  void look(Zielfenster& map) {
    for (const VektorKarte* renderer : {&map.vektor().osmKarte(), &map.vektor().garminKarte()}) {
      const VektorKarte::Beschriftet& last = renderer->letzteBeschriftung();
      VektorKarte::Beschriftet& seen = seen_[renderer == &map.vektor().osmKarte() ? 0 : 1];
      if (last.zoom == seen.zoom && sameLabels(last.beschriftungen, seen.beschriftungen)) continue;
      seen = last;
      ++drawingsSeen_;
      const std::string piled = testing::gehaeufteBeschriftungen(last.beschriftungen, map.ansicht().FeldHoehe / 2.0);
      if (!piled.empty()) piled_ << QStringLiteral("zoom %1: %2").arg(last.zoom).arg(QString::fromStdString(piled));
    }
  }

  // Waits for a drawing of the vector map at `zoom` (any zoom when 0) with `kind` among its
  // labels, looking at every drawing on the way; checks that its labels do not pile up and takes
  // the screen. Its labels, at zoom 0 when there was none.
  VektorKarte::Beschriftet labelsAt(Zielfenster& map, int zoom, BeschriftungsArt kind, const QString& shot) {
    // The renderer that drew last: the OSM map, or the Garmin map where the compositor prefers it.
    const VektorKarte* drawn = nullptr;
    const auto labelled = [&](const VektorKarte& renderer) {
      const VektorKarte::Beschriftet& last = renderer.letzteBeschriftung();
      if ((zoom != 0 && last.zoom != zoom) || countOf(last.beschriftungen, kind) == 0) return false;
      drawn = &renderer;
      return true;
    };
    const bool found = waitUntil(
        [&] {
          look(map);
          return labelled(map.vektor().osmKarte()) || labelled(map.vektor().garminKarte());
        },
        labelledDrawingWaitMs());
    shootScreen(shot);
    EXPECT_TRUE(found) << "no drawing at zoom " << zoom << " with such labels; the last of the OSM map at zoom "
                       << map.vektor().osmKarte().letzteBeschriftung().zoom << ", of the Garmin map at zoom "
                       << map.vektor().garminKarte().letzteBeschriftung().zoom << "; the view at zoom "
                       << map.ansicht().ZoomStufe;
    if (!found) return {};
    const VektorKarte::Beschriftet labels = drawn->letzteBeschriftung();
    EXPECT_EQ(testing::gehaeufteBeschriftungen(labels.beschriftungen, map.ansicht().FeldHoehe / 2.0), "")
        << "at zoom " << labels.zoom << ", " << labels.beschriftungen.size() << " labels";
    return labels;
  }

  QStringList piled_;
  int drawingsSeen_ = 0;

 private:
  VektorKarte::Beschriftet seen_[2];
};

TEST_P(MapLabelRows, TheLabelsOfTheOverviewAndOfTheStreetsDoNotPileUp) {
  speedCameraHintRead();
  receiverOn(testing::kGpsCom);
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    const testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom, inVaduzAt(45, kStreetFixes, 0) + inVaduzAt(200, 3000, kStreetFixes), 24);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    receiver.holdUntil([&window] { return window.values().ports.GPSPort.Offen; });
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    ASSERT_TRUE(waitUntil([&] { return window.control(QStringLiteral("GPS_Bgrad"))->text() == u"47°08'22.20\" Nord"; },
                          labelledDrawingWaitMs()))
        << window.control(QStringLiteral("GPS_Bgrad"))->text().toStdString();
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; })) << "no map window";
    ASSERT_TRUE(placed(*map));
    // The first drawing with place names, at the zoom the window opened at or on its way to the
    // streets' zoom: the capital keeps its dot and name against the hamlets around it.
    const VektorKarte::Beschriftet opening = labelsAt(*map, 0, BeschriftungsArt::Ort, QStringLiteral("Oeffnen"));
    ASSERT_GT(opening.zoom, 0);
    RecordProperty("first_zoom_with_places", opening.zoom);
    EXPECT_EQ(std::count_if(opening.beschriftungen.begin(), opening.beschriftungen.end(),
                            [](const Beschriftung& b) { return b.art == BeschriftungsArt::Ort && b.text == u"Vaduz"; }),
              2)
        << "dot and name of Vaduz at zoom " << opening.zoom;
    labelsAt(*map, 14, BeschriftungsArt::Symbol, QStringLiteral("Strassen"));
    // The fast fixes follow the street part (about 110 s on a quiet machine, paced as a line
    // brings them): the overview is waited for once the view follows their speed.
    constexpr int kOverviewZoom = 9;
    ASSERT_TRUE(waitUntil([&] { return map->ansicht().ZoomStufe == kOverviewZoom; }, testing::longWorkWaitMs()))
        << "the view stays at zoom " << map->ansicht().ZoomStufe;
    labelsAt(*map, kOverviewZoom, BeschriftungsArt::Ort, QStringLiteral("Uebersicht"));
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    EXPECT_EQ(piled_.join(QStringLiteral("; ")).toStdString(), "") << drawingsSeen_ << " drawings seen";
    RecordProperty("drawings_seen", drawingsSeen_);
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, MapLabelRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
