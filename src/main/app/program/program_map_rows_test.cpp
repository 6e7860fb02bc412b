// The running program driven as a user, with what it shows on the map and beside it: way points
// of an imported day, the export of that day, the mini POI window, the places and a Garmin map on
// the map. One row per effect, each in a program of its own.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/app/testing/file_dialog_answer.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/poi_window.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/warning/warnung.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>

namespace korvian {
namespace {

using testing::FileDialogAnswer;
using testing::waitUntil;

class ProgramMapRowsTest : public testing::ProgramFixture,
                           public ::testing::WithParamInterface<testing::ProgramRow<ProgramMapRowsTest>> {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    // Where the vehicle stood when the program last ended.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezLaenge"),
                              QString::number(kLastLon));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("DezBreite"),
                              QString::number(kLastLat));
  }

 public:
  static constexpr double kLastLon = 9.5215, kLastLat = 47.1395;
};

// ---- The rows ----

constexpr int kNameHeight = 30;  // the way point's name above and right of its place, in pixels
constexpr int kNameWidth = 60;

// Opens the map window with K.
Zielfenster* openTheMap(ProgramMapRowsTest& t) {
  t.press(Qt::Key_K);
  Kartenfenster& karte = t.program().parts().kartenfenster();
  EXPECT_TRUE(waitUntil([&] { return karte.geladen() && karte.fenster()->isVisible(); }));
  return karte.geladen() ? karte.fenster() : nullptr;
}

// Opens the map window with K and imports a day with a track and seven way points on its track
// page; choosing the day loads the way points. The way points in the message table.
std::vector<const Meldung*> importDayWithWayPoints(ProgramMapRowsTest& t) {
  Zielfenster* shown = openTheMap(t);
  if (shown == nullptr) return {};
  Zielfenster& map = *shown;
  TrackSeite& page = map.trackSeite();
  auto* tabs = map.findChild<QTabWidget*>();
  auto* import = page.findChild<QPushButton*>(QStringLiteral("CButton19"));
  EXPECT_TRUE(tabs != nullptr && import != nullptr);
  if (tabs == nullptr || import == nullptr) return {};
  tabs->setCurrentWidget(&page);
  {
    FileDialogAnswer answer(testing::sharedDataPath(QStringLiteral("gpx/fit-sample.gpx")));
    import->click();
    EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
  }
  EXPECT_TRUE(waitUntil([&] { return page.LTrackList->count() == 1; })) << page.LTrackList->count();
  const testing::ModalBoxGuard boxes;
  page.LTrackList->setCurrentRow(0);
  EXPECT_EQ(boxes.closed(), QStringList{});
  MeldungsListe& entries = t.program().parts().meldungen();
  std::vector<const Meldung*> wayPoints;
  for (int i = 1; i <= entries.MeldungsAnzahl(); ++i) {
    if (entries[i].Road == u"WayPoint") wayPoints.push_back(&entries[i]);
  }
  return wayPoints;
}

// The way points of a day chosen on the track page show on the map around its track, each with
// its icon and its name in blue; the full map then shows no route line.
void wayPointsShowOnTheMap(ProgramMapRowsTest& t) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("gpx/fit-sample.gpx"));
  const std::vector<const Meldung*> wayPoints = importDayWithWayPoints(t);
  ASSERT_EQ(wayPoints.size(), 7u);
  Zielfenster& map = *t.program().parts().kartenfenster().fenster();
  const auto drawn = [&](const Meldung& wayPoint) {
    const QImage& picture = map.kompositor().fensterBild();
    const BildPunkt at = map.ansicht().KoordZuBild(static_cast<float>(wayPoint.Lon1), static_cast<float>(wayPoint.Lat1),
                                                  BildModus::Fensterpixel);
    for (int y = qRound(at.y) - kNameHeight; y <= qRound(at.y); ++y) {
      for (int x = qRound(at.x); x <= qRound(at.x) + kNameWidth; ++x) {
        if (picture.valid(x, y) && picture.pixelColor(x, y) == QColor(0, 0, 255)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(waitUntil([&] { return std::all_of(wayPoints.begin(), wayPoints.end(), [&](const Meldung* w) { return drawn(*w); }); }));

  // The full map without any destination: its follow tick fills the trip line but leaves the
  // route line empty.
  auto* fullMap = map.findChild<QPushButton*>(QStringLiteral("Starten"));
  ASSERT_NE(fullMap, nullptr);
  fullMap->click();
  EXPECT_TRUE(waitUntil([&] { return !map.FahrtInfo().isEmpty(); }));
  EXPECT_TRUE(map.ZielInfo().isEmpty()) << map.ZielInfo().toStdString();
  testing::saveScreenshot(map.kompositor().fensterBild());
}

// The imported day exported again from the track page: its way points, which the file gave
// without elevation and time, are written without them, not as elevation 0 at the moment of the
// import; its track points keep theirs.
void exportLeavesOutWhatTheFileNeverGave(ProgramMapRowsTest& t) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("gpx/fit-sample.gpx"));
  ASSERT_EQ(importDayWithWayPoints(t).size(), 7u);
  TrackSeite& page = t.program().parts().kartenfenster().fenster()->trackSeite();
  auto* exportButton = page.findChild<QPushButton*>(QStringLiteral("CButton18"));
  ASSERT_NE(exportButton, nullptr);
  const QString exported = QFileInfo(t.programFolder()).path() + QStringLiteral("/export.gpx");
  {
    FileDialogAnswer answer(exported);
    exportButton->click();
    EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
  }
  const QString text = QString::fromLatin1(testing::readAll(exported));
  const auto points = [&](const QString& element) {
    static const QRegularExpression point(QStringLiteral("<(trkpt|wpt) [^>]*>(.*?)</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    std::map<QString, std::pair<int, int>> counts;  // per element: points, points with `element`
    for (const auto& match : point.globalMatch(text)) {
      std::pair<int, int>& count = counts[match.captured(1)];
      ++count.first;
      count.second += match.captured(2).contains(element) ? 1 : 0;
    }
    return counts;
  };
  const auto withElevation = points(QStringLiteral("<ele>"));
  ASSERT_TRUE(withElevation.contains(QStringLiteral("wpt")) && withElevation.contains(QStringLiteral("trkpt"))) << text.toStdString();
  EXPECT_EQ(withElevation.at(QStringLiteral("wpt")), std::pair(7, 0));
  EXPECT_EQ(withElevation.at(QStringLiteral("trkpt")).second, withElevation.at(QStringLiteral("trkpt")).first);
  const auto withTime = points(QStringLiteral("<time>"));
  EXPECT_EQ(withTime.at(QStringLiteral("wpt")), std::pair(7, 0));
  EXPECT_EQ(withTime.at(QStringLiteral("trkpt")).second, withTime.at(QStringLiteral("trkpt")).first);
}

// The mini POI window, opened with F11, shows the POI of a file the user imported, 0.8 km north
// of where the vehicle stood, as the program's timers refresh it, without the traffic window ever
// opened: its name, its distance with the time to reach it standing still (0.8 km at 4 km/h:
// 12 min), the symbol that came with the file.
void miniPoiWindowShowsTheNearestPoi(ProgramMapRowsTest& t) {
  constexpr double kNorth = 0.0072;  // degrees of latitude, about 800 m
  constexpr int kSymbolSide = 22;
  const QString file = QFileInfo(t.programFolder()).path() + QStringLiteral("/in/Cafe.asc");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(testing::writeFile(file, QStringLiteral("%1,%2,Cafe Rund\n")
                                           .arg(QString::number(ProgramMapRowsTest::kLastLon, 'f', 4),
                                                QString::number(ProgramMapRowsTest::kLastLat + kNorth, 'f', 4))
                                           .toUtf8()));
  // Its symbol beside it: a red square.
  QImage symbol(kSymbolSide, kSymbolSide, QImage::Format_RGB32);
  symbol.fill(Qt::red);
  ASSERT_TRUE(symbol.save(QFileInfo(file).path() + QStringLiteral("/Cafe.bmp")));
  {
    const testing::BoxAnswerer answerer;
    ASSERT_TRUE(testing::importPoiFile(t, file)) << answerer.boxes().join(u'|').toStdString();
  }
  t.press(Qt::Key_F11);
  Warnung* window = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* shown = dynamic_cast<Warnung*>(top); shown != nullptr && shown->isVisible()) window = shown;
    }
    return window != nullptr;
  })) << "the mini POI window did not open";
  // The group, named after the file, and the POI's name.
  EXPECT_TRUE(waitUntil([&] { return window->WarnInfo() == u"Cafe - Cafe Rund"; })) << window->WarnInfo().toStdString();
  EXPECT_EQ(window->WarnEntf(), u"0.8 km (12min)");
  // The symbol's box shows the file's symbol.
  const QImage shown = window->grab().toImage();
  testing::saveScreenshot(shown);
  const QRect box = window->layout().symbol;
  bool drawn = false;
  for (int y = box.top(); y <= box.bottom() && !drawn; ++y) {
    for (int x = box.left(); x <= box.right() && !drawn; ++x) drawn = shown.pixelColor(x, y) == QColor(Qt::red);
  }
  EXPECT_TRUE(drawn) << "the symbol is missing";
  EXPECT_FALSE(t.program().parts().trafficWindow().sichtbar());
}

// Where a place lies in the map window's picture.
QPoint pixelOf(Zielfenster& map, double lon, double lat) {
  const BildPunkt at =
      map.ansicht().KoordZuBild(static_cast<float>(lon), static_cast<float>(lat), BildModus::Fensterpixel);
  return {qRound(at.x), qRound(at.y)};
}

// With the cities database the user built from a GeoNames file and no vector map, the map names
// the places of the view: Vaduz, the vehicle's town, gets its dot where it lies.
void placesShowOnAMapWithoutVectorData(ProgramMapRowsTest& t) {
  const QString file = QFileInfo(t.programFolder()).path() + QStringLiteral("/cities1000.txt");
  const auto place = [](const char* name, const char* lat, const char* lon, const char* population) {
    return QByteArray("1\t") + name + '\t' + name + "\t\t" + lat + '\t' + lon + "\tP\tPPLA\tLI\t\t11\t\t\t\t" +
           population + "\t455\t457\tEurope/Vaduz\t2013-08-03\n";
  };
  ASSERT_TRUE(testing::writeFile(file, place("Vaduz", "47.14151", "9.52154", "5197") +
                                           place("Schaan", "47.16498", "9.50867", "5748")));
  const OrteImportErgebnis imported =
      OrteImport({t.programFolder(), orteDatenbankPasswort(), nullptr, nullptr, {}, {}, {}}).DBUpdate(file);
  ASSERT_EQ(imported.gespeichert, 2) << imported.fehler.toStdString();
  Zielfenster* map = openTheMap(t);
  ASSERT_NE(map, nullptr);
  const auto dotAt = [&](double lon, double lat) {
    const QPoint at = pixelOf(*map, lon, lat);
    const QImage& picture = map->kompositor().fensterBild();
    return picture.valid(at) && picture.pixelColor(at) == QColor(Qt::black);
  };
  // The map's first drawing.
  EXPECT_TRUE(waitUntil([&] { return dotAt(9.52154, 47.14151); }, testing::ceilingMs(60000))) << "no dot of Vaduz";
  testing::saveScreenshot(map->kompositor().fensterBild());
}

// How many pixels of two pictures of one size differ.
qsizetype differingPixels(const QImage& a, const QImage& b) {
  qsizetype differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return differing;
}

// A Garmin map the user put into the program's Garmin folder and chose in the map window's list
// is drawn: around the vehicle's last place (Vaduz) the map, at the window's first zoom, shows
// the country's border and its main road where, before the choice, it showed what the program
// draws without it.
void theChosenGarminMapIsDrawn(ProgramMapRowsTest& t) {
  constexpr qsizetype kDrawnPixels = 300;  // the border alone takes more
  const QString img = testing::sharedDataPath(QStringLiteral("img/liechtenstein-cp1252.img"));
  if (!QFileInfo::exists(img)) KORVIAN_MISSING_SHARED_DATA() << img.toStdString();
  const QString folder = QDir(t.programFolder()).filePath(QStringLiteral("Maps/Garmin"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(img, QDir(folder).filePath(QStringLiteral("Liechtenstein.img"))));
  Zielfenster* map = openTheMap(t);
  ASSERT_NE(map, nullptr);
  auto* list = map->findChild<QComboBox*>(QStringLiteral("ComboGarmin"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->findText(QStringLiteral("Liechtenstein")), 0);
  // The press on the search page keeps the window from switching to its full view meanwhile.
  QTest::mouseClick(list, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return list->view()->isVisible(); })) << "the list did not open";
  const Kompositor& compositor = map->kompositor();
  const auto* field = map->findChild<KartenFeld*>();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(waitUntil([&] { return compositor.Basiskarte().size() == field->size(); })) << "no map drawn";
  const QImage without = compositor.Basiskarte().copy();
  testing::saveScreenshot(without, QStringLiteral("without"));
  QTest::keyClick(list->view(), Qt::Key_Return);  // the map the list opened on
  EXPECT_TRUE(waitUntil(
      [&] {
        const QImage& now = compositor.Basiskarte();
        return now.size() == without.size() && differingPixels(now, without) >= kDrawnPixels;
      },
      testing::ceilingMs(60000)))  // the Garmin server reads the map and fills its cache
      << "the picture shows no Garmin map";
  testing::saveScreenshot(compositor.Basiskarte(), QStringLiteral("with"));
}

const testing::ProgramRow<ProgramMapRowsTest> kMapRows[] = {
    {"PlacesShowOnAMapWithoutVectorData", placesShowOnAMapWithoutVectorData},
    {"TheChosenGarminMapIsDrawn", theChosenGarminMapIsDrawn},
    {"WayPointsShowOnTheMap", wayPointsShowOnTheMap},
    {"ExportLeavesOutWhatTheFileNeverGave", exportLeavesOutWhatTheFileNeverGave},
    {"MiniPoiWindowShowsTheNearestPoi", miniPoiWindowShowsTheNearestPoi},
};

TEST_P(ProgramMapRowsTest, Row) { GetParam().drive(*this); }

INSTANTIATE_TEST_SUITE_P(Program, ProgramMapRowsTest, ::testing::ValuesIn(kMapRows), testing::RowName());

}  // namespace
}  // namespace korvian
