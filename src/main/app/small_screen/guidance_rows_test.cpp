// Guidance on the car-PC screens as the user drives it: the Liechtenstein map imported by the
// map server, a receiver replaying a drive through a pseudo-terminal, the destination typed into
// the map window's search and "Navigation" pressed; the window manager of the private X display
// decides which window is in front. Also the route a vehicle gets while it stands, and the
// destination box while the user chooses the destination. The screenshots lie in
// screenshots/guidance/<row>/<size>/.

#include "common/drawing/drawn_texts.h"
#include "common/drawing/text_layout.h"
#include "common/geo/distance.h"
#include "common/testing/prepared_folder.h"
#include "common/testing/screenshot.h"
#include "common/testing/suite_time.h"
#include "common/vb/vb_error.h"
#include "main/app/testing/box_tap.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/guidance/routen_folge.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "platform/dao/handles/dao.h"
#include "platform/testing/window_activation.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRectF>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kConnectMenuItem = 2;  // "GPS verbinden"
constexpr double kVaduzLon = 9.5215, kVaduzLat = 47.1395;
constexpr double kKmh = 40;
constexpr double kStepKm = 0.04;     // between two fixes of the drive
constexpr qsizetype kSlowPiece = 24;  // bytes a tick of the line: a fix about every half second
constexpr int kPastTheReturnMs = 2500;
constexpr int kStandingFixes = 12;  // at the turn: the map is drawn on, past the return time
constexpr int kSignColumn = 50;  // the turn panel's column on the left, pixels
// A centred line of the turn panel at most this much narrower than its room right of the sign's
// column starts less than half of it right of the column.
constexpr int kFullLine = 20;

// The connection and its first fix.
int firstFixWaitMs() { return testing::ceilingMs(60000); }
// A drive of up to 2 km to its turn (about 25 s paced as a line brings it), with the route found.
int driveWaitMs() { return testing::ceilingMs(90000); }

constexpr double kDistanceLineKm = 0.15;  // ahead of the turn: "In 150 m ..."
// Short of the turn, where "Jetzt ..." stands until the car turns: on the turn's own point the
// route's next stretch is as near as the last, and the guidance may pass on to the next turn.
constexpr double kShortOfTheTurnKm = 0.01;

// How long the rows of the turn panel name a turn's street: the first turn of the route to
// Schaan, half left into Äulestrasse 30 m from the start, with its text ("Jetzt ...") wrapping
// right of the sign's column but fitting the map's width; or the turn left into Marianumstrasse
// 2 km along the route to Gapetschstrasse, with its distance line ("In 150 m ...") filling the
// room right of the column on one line.
enum class LongName { WrapsBesideTheSign, FillsTheRoomBesideTheSign };

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// "4708.3700" of 47.1395° (degrees with `width` digits, then minutes).
QByteArray degreesMinutes(double degrees, int width) {
  const double whole = std::floor(degrees);
  return QByteArray::number(static_cast<int>(whole)).rightJustified(width, '0') +
         QByteArray::number((degrees - whole) * 60, 'f', 4).rightJustified(7, '0');
}

// A GGA and an RMC sentence of a fix at lon/lat moving at `kmh` along `course`.
QByteArray fixSentences(double lon, double lat, double kmh, double course, int second) {
  const QByteArray time = QByteArray("1200") + QByteArray::number(second % 60).rightJustified(2, '0') + ".00";
  const QByteArray place = degreesMinutes(lat, 2) + ",N," + degreesMinutes(lon, 3) + ",E";
  return SystemAPI::nmeaSentence("$GPGGA," + time + ',' + place + ",1,08,0.9,450.0,M,48.0,M,,") +
         SystemAPI::nmeaSentence("$GPRMC," + time + ",A," + place + ',' + QByteArray::number(kmh / 1.852, 'f', 1) + ',' +
                                 QByteArray::number(course, 'f', 1) + ",141226,,,A");
}

// Fixes of a car standing at lon/lat, the first at `second`.
QByteArray standingAt(double lon, double lat, int fixes, int second = 0) {
  QByteArray sentences;
  for (int n = 0; n < fixes; ++n) sentences += fixSentences(lon, lat, 0, 0, second + n);
  return sentences;
}

double kmBetween(const NavPunkt& a, const NavPunkt& b) {
  return SystemAPI::Entfernung(a.Lat / 1e5, a.Lon / 1e5, b.Lat / 1e5, b.Lon / 1e5);
}

// The row of the first turn that the route announces past its start, else its last row.
size_t firstTurn(const std::vector<NavPunkt>& route) {
  size_t turn = 2;
  while (turn + 1 < route.size() && !route[turn].Anweisung) ++turn;
  return std::min(turn, route.size() - 1);
}

// Fixes along the route rows at kKmh, one every kStepKm, up to the row `turn`, or to the last fix
// at least `beforeKm` ahead of it; the car stands there.
QByteArray drivingToTheTurn(const std::vector<NavPunkt>& route, size_t turn, double beforeKm = 0) {
  double ahead = 0;  // km to the turn
  for (size_t i = 1; i <= turn; ++i) ahead += kmBetween(route[i - 1], route[i]);
  QByteArray sentences;
  int second = 0;
  double lon = route[0].Lon / 1e5, lat = route[0].Lat / 1e5;
  bool there = false;
  for (size_t i = 1; i <= turn && !there; ++i) {
    const double lon0 = route[i - 1].Lon / 1e5, lat0 = route[i - 1].Lat / 1e5;
    const double lon1 = route[i].Lon / 1e5, lat1 = route[i].Lat / 1e5;
    const double km = SystemAPI::Entfernung(lat0, lon0, lat1, lon1);
    const double east = (lon1 - lon0) * std::cos(lat0 * kRadiansPerDegree);
    const double course = std::fmod(360 + std::atan2(east, lat1 - lat0) / kRadiansPerDegree, 360);
    const int steps = std::max(1, static_cast<int>(km / kStepKm));
    for (int s = 1; s <= steps; ++s) {
      there = ahead - km / steps < beforeKm - 1e-9;
      if (there) break;
      ahead -= km / steps;
      lon = lon0 + (lon1 - lon0) * s / steps;
      lat = lat0 + (lat1 - lat0) * s / steps;
      sentences += fixSentences(lon, lat, kKmh, course, ++second);
    }
  }
  return sentences + standingAt(lon, lat, kStandingFixes, second + 1);
}

// The plane distance in km from p to the stretch a-b (longitude scaled to the latitude).
double kmToStretch(const NavPunkt& p, const NavPunkt& a, const NavPunkt& b) {
  const double scale = std::cos(p.Lat / 1e5 * kRadiansPerDegree);
  const double ax = (a.Lon - p.Lon) * scale, ay = a.Lat - p.Lat;
  const double bx = (b.Lon - p.Lon) * scale, by = b.Lat - p.Lat;
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0) : 0.0;
  constexpr double kKmPerDegree = 111.32;
  return std::hypot(ax + t * dx, ay + t * dy) / 1e5 * kKmPerDegree;
}

// The route line at the bottom of a frame of the guidance ("Entfernung ...").
bool isRouteLine(const DrawnText& d) { return d.text.trimmed().startsWith(QStringLiteral("Entfernung")); }

// The lines of the turn panel in the frame last drawn: the panel is drawn right after its route
// line ("Entfernung ...") at the bottom, above it, from its top line down; what comes after them
// (the speed sign at the top, the next frame's map) is not the panel's.
std::vector<DrawnText> lastTurnPanel(const std::vector<DrawnText>& drawn) {
  const auto routeLine = std::find_if(drawn.rbegin(), drawn.rend(), isRouteLine);
  std::vector<DrawnText> lines;
  if (routeLine == drawn.rend()) return lines;
  for (auto d = routeLine.base(); d != drawn.end(); ++d) {
    const double y = d->baseline.y();
    const bool below = lines.empty() || y > lines.back().baseline.y();
    if (d->angle != 0 || y >= routeLine->baseline.y() || !below) break;
    lines.push_back(*d);
  }
  return lines;
}

// How many route lines ("Entfernung ...") were drawn: one a frame of the guidance.
qsizetype routeLines(const std::vector<DrawnText>& drawn) {
  return std::count_if(drawn.begin(), drawn.end(), isRouteLine);
}

// The panel's lines as one text, as the user reads it.
QString oneText(const std::vector<DrawnText>& lines) {
  QStringList texts;
  for (const DrawnText& d : lines) texts << d.text.trimmed();
  return texts.join(u' ');
}

// The sentences of a receiver that has no fix: no position, quality 0, RMC status V.
QByteArray noFixSentences(int second) {
  const QByteArray time = QByteArray("1200") + QByteArray::number(second % 60).rightJustified(2, '0') + ".00";
  return SystemAPI::nmeaSentence("$GPGGA," + time + ",,,,,0,00,99.9,,M,,M,,") +
         SystemAPI::nmeaSentence("$GPRMC," + time + ",V,,,,,,,141226,,,N");
}

// A receiver of the car on the GPS port that keeps sending: a sentence pair each time its line
// has sent what it had, so that a change of what it sends shows within a fix. It sends fixes
// (standing in Vaduz, unless it is given another place and speed), the sentences of a receiver
// without a fix, or nothing (silent); unplugged, its port is gone.
class StandingReceiver {
 public:
  enum class Sends { Fixes, NoFix, Nothing };

  explicit StandingReceiver(const ComPortTabelle& table) : table_(table) {
    QObject::connect(&feed_, &QTimer::timeout, [this] { feed(); });
    feed_.start(kFeedMs);
    plugIn();
  }
  testing::CaptureReceiver& line() { return *line_; }
  void plugIn() { line_.emplace(table_, testing::kGpsCom, QByteArray(), kSlowPiece); }
  void unplug() { line_.reset(); }

  Sends sends = Sends::Fixes;
  double lon = kVaduzLon, lat = kVaduzLat, kmh = 0;

 private:
  static constexpr int kFeedMs = 50;

  void feed() {
    if (!line_ || !line_->sent() || sends == Sends::Nothing) return;
    ++second_;
    line_->add(sends == Sends::Fixes ? fixSentences(lon, lat, kmh, 0, second_) : noFixSentences(second_));
  }

  const ComPortTabelle& table_;
  std::optional<testing::CaptureReceiver> line_;
  QTimer feed_;
  int second_ = 0;
};

// The texts of the last whole frame drawn on the map picture: from the last but one `header`
// (the destination box at the picture's top, which the overlay draws first in every frame) up
// to the last.
std::vector<DrawnText> lastFrame(const std::vector<DrawnText>& drawn, const QString& header) {
  std::vector<size_t> headers;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].text == header) headers.push_back(i);
  }
  if (headers.size() < 2) return {};
  const auto from = drawn.begin() + static_cast<std::ptrdiff_t>(headers[headers.size() - 2]);
  return {from, drawn.begin() + static_cast<std::ptrdiff_t>(headers.back())};
}

// The texts of the frame drawn last on the map picture, from the last `header` on: between two
// events nothing is being drawn, so that it is the frame the map shows.
std::vector<DrawnText> frameShown(const std::vector<DrawnText>& drawn, const QString& header) {
  const auto last = std::find_if(drawn.rbegin(), drawn.rend(), [&](const DrawnText& d) { return d.text == header; });
  if (last == drawn.rend()) return {};
  return {std::prev(last.base()), drawn.end()};
}

class GuidanceRows : public testing::SmallScreenProgram {
 protected:
  GuidanceRows() : SmallScreenProgram(QStringLiteral("guidance/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
    receiverOn(testing::kGpsCom);
    // The window in front before an announcement returns as soon as a second has passed.
    storeSetting(SettingsArray::Werte, 219, QStringLiteral("0"));
  }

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

  // The font of the turn panel on a map picture `width` pixels wide.
  static QFont turnFont(const QWidget& picture, int width) {
    QFont font = picture.font();
    font.setPixelSize(static_cast<int>(std::lround(std::min(20.0, 5 + width / 70.0) * 96 / 72)));
    return font;
  }

  // The lines of a text of the turn panel on a map picture `width` pixels wide, laid out as the
  // panel lays it out in the room right of the sign's column.
  static std::vector<LaidLine> besideTheSign(const QWidget& picture, int width, const QString& text) {
    return layoutText(text, turnFont(picture, width), nullptr, QRectF(0, 0, width - kSignColumn, 0), TextAlign::Center,
                      TextAlign::Near)
        .lines;
  }

  // The words of `whole` from the first on as far as makes the turn's text ("Jetzt halb links
  // abbiegen auf ...") fit the map's width but not the room right of the sign's column.
  static QString wrapsBesideTheSign(const QWidget& picture, int width, const QString& whole) {
    const QFontMetrics metrics(turnFont(picture, width));
    const QString turn = QStringLiteral("Jetzt halb links abbiegen auf ");
    const QStringList words = whole.split(u' ');
    QString name = words.first();
    for (const QString& word : words.mid(1)) {
      if (metrics.horizontalAdvance(turn + name + u' ' + word) > width - 15) break;
      name += u' ' + word;
    }
    if (metrics.horizontalAdvance(turn + name) < width - kSignColumn + 15) {
      ADD_FAILURE() << name.toStdString() << " wraps nowhere at " << width;
      return {};
    }
    return name;
  }

  // The longest start of `whole` that keeps the distance line ("In 150 m links abbiegen auf
  // ...") on one line in the room right of the sign's column: it fills the room to within a
  // letter, closer than kFullLine.
  static QString fillsTheRoomBesideTheSign(const QWidget& picture, int width, const QString& whole) {
    const QString distance = QStringLiteral("In 150 m links abbiegen auf ");
    QString name;
    for (qsizetype n = 1; n <= whole.size(); ++n) {
      const QString longer = whole.left(n).trimmed();
      if (besideTheSign(picture, width, distance + longer).size() > 1) break;
      name = longer;
    }
    const std::vector<LaidLine> lines = besideTheSign(picture, width, distance + name);
    if (lines.size() != 1 || lines.front().width < width - kSignColumn - kFullLine + 2) {
      ADD_FAILURE() << name.toStdString() << " fills no line at " << width;
      return {};
    }
    return name;
  }

  // Gives the street of the turn of `length`, in every map database that names streets, a long
  // name like those of a mountain town's main roads, in the font the map window draws with.
  // Returns the name.
  QString renameTheTurnsStreet(const Zielfenster& map, LongName length) {
    const QWidget* picture = map.findChild<KartenFeld*>();
    if (picture == nullptr) {
      ADD_FAILURE() << "no map picture";
      return {};
    }
    const int width = map.width() - 2 * picture->x();  // in the full view, where the guidance is drawn
    const QString street =
        length == LongName::WrapsBesideTheSign ? QStringLiteral("Äulestrasse") : QStringLiteral("Marianumstrasse");
    const QString whole = street + QStringLiteral(" bis zur Avinguda del Consell d'Europa (CG3/4) und weiter Richtung Schaan");
    const QString name = length == LongName::WrapsBesideTheSign ? wrapsBesideTheSign(*picture, width, whole)
                                                                : fillsTheRoomBesideTheSign(*picture, width, whole);
    if (name.isEmpty()) return {};
    QDirIterator files(QDir(programFolder()).filePath(QStringLiteral("Maps/OSM")), {QStringLiteral("*.mdb")},
                       QDir::Files);
    int renamed = 0;
    while (files.hasNext()) {
      dao::Database db = dao::DBEngine::instance().OpenDatabase(files.next());
      try {
        db.Execute(QStringLiteral("UPDATE Streets SET Name=? WHERE Name=?"), {name, street});
        ++renamed;
      } catch (const VbError&) {
        // a database without streets
      }
      db.Close();
    }
    EXPECT_GT(renamed, 0);
    return name;
  }

  // Connects the receiver standing in Vaduz, then in the map window's search chooses Schaan as
  // the destination and presses "Navigation"; `map` is the map window once the guidance runs.
  // `beforeTheSearch` sees the map window first.
  void guideToSchaan(GPSWindow& window, testing::CaptureReceiver& receiver, Zielfenster*& map,
                     const std::function<void(Zielfenster&)>& beforeTheSearch = {}) {
    chooseSchaan(window, receiver, map, beforeTheSearch);
    if (HasFatalFailure()) return;
    auto* navigation = map->findChild<QPushButton*>(QStringLiteral("Navigation"));
    ASSERT_TRUE(navigation->isEnabled());
    QTest::mouseClick(navigation, Qt::LeftButton);
    // "Abbrechen" while the map server searches the route, then the guidance runs.
    ASSERT_TRUE(waitUntil([&] { return navigation->text() == u"Navigation beenden"; })) << navigation->text().toStdString();
  }

  // Connects the receiver standing in Vaduz, then in the map window's search types "Schaan" and
  // clicks Schaan in the list of places; `map` is the map window.
  void chooseSchaan(GPSWindow& window, testing::CaptureReceiver& receiver, Zielfenster*& map,
                    const std::function<void(Zielfenster&)>& beforeTheSearch = {}) {
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    // Opening the port drops what the line held before: the few fixes go once the port is open.
    receiver.holdUntil([&window] { return window.values().ports.GPSPort.Offen; });
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    ASSERT_TRUE(waitUntil([&] { return window.control(QStringLiteral("GPS_Bgrad"))->text() == u"47°08'22.20\" Nord"; },
                          firstFixWaitMs()))
        << window.control(QStringLiteral("GPS_Bgrad"))->text().toStdString();

    // The map window, its search: "Schaan" as the destination.
    pressKey(window, Qt::Key_K);
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; }));
    ASSERT_TRUE(placed(*map));
    if (beforeTheSearch) beforeTheSearch(*map);
    auto* place = map->findChild<QComboBox*>(QStringLiteral("SuchBox"));
    auto* places = map->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
    ASSERT_TRUE(place != nullptr && places != nullptr);
    map->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(map, testing::eventWaitMs()));
    QTest::mouseClick(place->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(place->lineEdit(), QStringLiteral("Schaan"));
    // The user clicks Schaan in the list of places (Schaanwald comes first).
    QListWidgetItem* schaan = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      const QList<QListWidgetItem*> found = places->findItems(QStringLiteral("Schaan ("), Qt::MatchStartsWith);
      schaan = found.isEmpty() ? nullptr : found.first();
      return schaan != nullptr && places->currentItem() != nullptr;
    })) << places->count();
    clickEntry(*places, *schaan);
    ASSERT_TRUE(waitUntil([&] {
      return places->currentItem() != nullptr && places->currentItem()->text().startsWith(QLatin1String("Schaan ("));
    })) << places->currentRow();
  }

  // Clicks the entry of a list as the user does, scrolled into view first.
  static void clickEntry(QListWidget& list, QListWidgetItem& entry) {
    list.scrollToItem(&entry);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(&entry).center());
  }

  // The route driven to the turn whose street is named `length` long (to just short of it, or to 150 m
  // ahead of it for the distance line): the turn panel in the map picture keeps its lines apart
  // and off the sign's column on the left.
  // Checked on the picture (each line of white text in the boxes at the bottom is one line high,
  // none in the column) and on the lines of the distance text ("In 150 m ...") as the panel
  // hands them to its painter: the column's box is drawn over the text, so that a letter under
  // it is dark in the picture.
  void driveToTheTurnPanel(LongName length) {
    runOnMainWindow([&](GPSWindow& window) {
      installTheMap();
      if (HasFatalFailure()) return;
      const testing::ModalBoxGuard boxes;  // the outage once the drive ends
      testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom,
                                        standingAt(kVaduzLon, kVaduzLat, 4), kSlowPiece);
      Zielfenster* map = nullptr;
      QString longName;
      guideToSchaan(window, receiver, map, [&](Zielfenster& shown) { longName = renameTheTurnsStreet(shown, length); });
      if (HasFatalFailure() || longName.isEmpty()) return;
      if (length == LongName::FillsTheRoomBesideTheSign) guideToTheStreet(*map, QStringLiteral("Gapetschstrasse"));
      if (HasFatalFailure()) return;
      const std::vector<NavPunkt> route = theRoute();
      ASSERT_GT(route.size(), 2u);
      const bool distanceLine = length == LongName::FillsTheRoomBesideTheSign;
      const auto into = std::find_if(route.begin(), route.end(),
                                     [&](const NavPunkt& p) { return p.Anweisung && p.Anweisung->endsWith(longName); });
      ASSERT_NE(into, route.end()) << "no turn into " << longName.toStdString();
      const auto turn = static_cast<size_t>(into - route.begin());
      const double standKm = distanceLine ? kDistanceLineKm : kShortOfTheTurnKm;
      ASSERT_TRUE(std::any_of(route.begin(), route.end(), [&](const NavPunkt& p) { return p.Strasse == longName; }));
      const DrawnTextWatch drawn;
      receiver.add(drivingToTheTurn(route, turn, standKm));

      // The map picture once the panel's arrow stands in the sign's column, with the distance
      // line where the car stands before the turn.
      auto* picture = map->findChild<KartenFeld*>();
      ASSERT_NE(picture, nullptr);
      QImage shown;
      std::vector<DrawnText> panel;  // the turn panel's lines in the picture
      const auto orange = [](const QColor& c) {
        return c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 60;
      };
      const auto white = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
      // The panel of the turn into the renamed street (another turn's panel may come first).
      const auto theTurnsPanel = [&](const std::vector<DrawnText>& lines) {
        const QString text = oneText(lines);
        return text.contains(longName) && (!distanceLine || text.startsWith(QStringLiteral("In ")));
      };
      QString lastPanelText;
      ASSERT_TRUE(waitUntil(
          [&] {
            const int stage = window.values().NaviStatus.Ansagestufe;
            if (stage < 2 || (distanceLine && stage != 2)) return false;
            // The texts of the frame shown: frames are drawn and shown at once on this thread.
            panel = lastTurnPanel(drawn.texts());
            lastPanelText = oneText(panel);
            if (!theTurnsPanel(panel)) return false;
            shown = picture->grab().toImage();
            for (int y = shown.height() / 2; y < shown.height(); ++y) {
              for (int x = 0; x < kSignColumn; ++x) {
                if (orange(shown.pixelColor(x, y))) return true;
              }
            }
            return false;
          },
          driveWaitMs()))
          << "no turn panel into " << longName.toStdString() << "; the last: \"" << lastPanelText.toStdString()
          << "\", announcement stage " << int{window.values().NaviStatus.Ansagestufe} << ", the drive "
          << (receiver.sent() ? "sent" : "not yet sent") << ", frames with a route line: " << routeLines(drawn.texts())
          << ", the guidance on the stretch to route point " << window.values().NaviStatus.Punkt
          << " with the turn of point " << window.values().NaviStatus.AnweisungPunkt
          << " (the checked turn's point " << route[turn].Number << "), route state "
          << int{window.values().NaviStatus.Neuberechnung} << "; picture: "
          << testing::saveScreenshot(picture->grab().toImage(), QStringLiteral("Karte")).toStdString();
      shootScreen(QStringLiteral("Abbiegetafel"));
      shown.save(QDir(shots_).filePath(QStringLiteral("Karte.png")));

      // The dark boxes reach from the panel's top to the bottom of the picture.
      const int w = shown.width(), h = shown.height();
      const auto dark = [&](int y) { return shown.pixelColor(w - 2, y).lightness() < 110; };
      int top = h - 1;
      for (int y = h - 1; y >= 0 && (dark(y) || (y >= 2 && (dark(y - 1) || dark(y - 2)))); --y) {
        if (dark(y)) top = y;
      }
      // A dark map above or beside the boxes (a park) would seem a box too: they begin at the
      // panel's top line as drawn.
      const QFont font = turnFont(*picture, w);
      top = std::max(top, static_cast<int>(panel.front().baseline.y()) - QFontMetrics(font).ascent() - 2);
      std::vector<std::pair<int, int>> lines;  // first and last row of each line of text
      for (int y = top; y < h; ++y) {
        bool text = false;
        for (int x = kSignColumn + 2; x < w && !text; ++x) text = white(shown.pixelColor(x, y));
        if (!text) continue;
        if (lines.empty() || lines.back().second != y - 1) lines.push_back({y, y});
        lines.back().second = y;
      }
      for (const auto& [first, last] : lines) {
        for (int y = first; y <= last; ++y) {
          for (int x = 0; x < kSignColumn - 2; ++x) {
            ASSERT_FALSE(white(shown.pixelColor(x, y)))
                << "text under the sign's column at " << x << "," << y << " (the boxes from row " << top << " of " << h
                << "; picture: " << testing::saveScreenshot(shown, QStringLiteral("Karte")).toStdString() << ")";
          }
        }
      }
      if (length == LongName::WrapsBesideTheSign) {
        ASSERT_GE(lines.size(), 3u) << "the route line and a wrapped turn text, from row " << top;
      } else {
        ASSERT_GE(lines.size(), 2u) << "the route line and the turn text, from row " << top;
      }
      // A line's ink (the dots of its umlauts apart) reaches from the top of "k" or "(" to the
      // bottom of "g" or ")" at most.
      const int lineHeight = QFontMetrics(font).tightBoundingRect(QStringLiteral("Akg()")).height() + 1;
      for (const auto& [first, last] : lines) {
        if (last - first < 3) continue;  // umlaut dots
        EXPECT_LE(last - first + 1, lineHeight) << "lines over one another in rows " << first << ".." << last;
      }

      if (length == LongName::FillsTheRoomBesideTheSign) {
        // The distance line's first letter, as the panel handed the line to its painter, right of
        // the column; so near to it (less than half of kFullLine) that the line fills its room.
        const QFontMetricsF metrics(font);
        const auto inkLeft = [&](const DrawnText& line) { return line.baseline.x() + metrics.leftBearing(line.text[0]); };
        const DrawnText& leftmost =
            *std::min_element(panel.begin(), panel.end(),
                              [&](const DrawnText& a, const DrawnText& b) { return inkLeft(a) < inkLeft(b); });
        EXPECT_GE(inkLeft(leftmost), kSignColumn)
            << "the first letter of \"" << leftmost.text.toStdString() << "\" at x " << inkLeft(leftmost)
            << " lies under the sign's column (x < " << kSignColumn << ")";
        EXPECT_LT(inkLeft(leftmost), kSignColumn + kFullLine / 2)
            << "no distance line fills its room: the nearest to the column is \"" << leftmost.text.toStdString()
            << "\" at x " << inkLeft(leftmost);
      }
      window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    });
  }

  // With the guidance running in the full view, the user goes back to the search page
  // ("Starten"), ends the guidance ("Navigation beenden"), chooses `street` of the place chosen
  // before in the street list and presses "Navigation"; returns once the route to it runs.
  void guideToTheStreet(Zielfenster& map, const QString& street) {
    auto* back = map.findChild<QPushButton*>(QStringLiteral("Starten"));
    auto* navigation = map.findChild<QPushButton*>(QStringLiteral("Navigation"));
    auto* streetBox = map.findChild<QComboBox*>(QStringLiteral("SuchStr"));
    auto* streets = map.findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
    ASSERT_TRUE(back != nullptr && navigation != nullptr && streetBox != nullptr && streets != nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigation->isVisible(); })) << "no search page";
    ASSERT_EQ(navigation->text(), u"Navigation beenden");
    QTest::mouseClick(navigation, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigation->text() == u"Navigation starten"; })) << navigation->text().toStdString();
    QTest::mouseClick(streetBox->lineEdit(), Qt::LeftButton);
    QTest::keyClick(streetBox->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(streetBox->lineEdit(), street.left(5));
    QListWidgetItem* found = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      const QList<QListWidgetItem*> items = streets->findItems(street, Qt::MatchExactly);
      found = items.isEmpty() ? nullptr : items.first();
      return found != nullptr;
    })) << (streets->count() > 0 ? streets->item(0)->text().toStdString() : std::string("no street"));
    clickEntry(*streets, *found);
    ASSERT_TRUE(waitUntil([&] { return streets->currentItem() != nullptr && streets->currentItem()->text() == street; }));
    QTest::mouseClick(navigation, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigation->text() == u"Navigation beenden"; }, driveWaitMs()))
        << navigation->text().toStdString();
  }

  // The map installed, the guidance to Schaan running from where `receiver` stands (Vaduz);
  // returns the map window's picture.
  const QWidget* guideToSchaanFromVaduz(GPSWindow& window, StandingReceiver& receiver, Zielfenster*& map) {
    installTheMap();
    if (HasFatalFailure()) return nullptr;
    guideToSchaan(window, receiver.line(), map);
    if (HasFatalFailure()) return nullptr;
    const QWidget* picture = map->findChild<KartenFeld*>();
    if (picture == nullptr) ADD_FAILURE() << "no map picture";
    return picture;
  }

  // The main window's remaining line.
  static QString remainingLine(GPSWindow& window) {
    const WindowControl* label = window.control(QStringLiteral("Nav_Data"));
    return label != nullptr ? label->text() : QString();
  }

  std::vector<NavPunkt> theRoute() const {
    std::vector<NavPunkt> route;
    navTabelle(programFolder())(0, [&](const NavPunkt& row) { route.push_back(row); });
    return route;
  }
};

// The user looks at the instruments while the map window shows the guidance: the announcement of
// the next turn brings the map window in front, and the instrument window does not come back over
// it once the return time has passed.
TEST_P(GuidanceRows, TheAnnouncementBringsTheMapInFrontOfTheInstruments) {
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    const testing::ModalBoxGuard boxes;  // the outage once the drive ends
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom, standingAt(kVaduzLon, kVaduzLat, 4),
                                      kSlowPiece);
    Zielfenster* map = nullptr;
    guideToSchaan(window, receiver, map);
    if (HasFatalFailure()) return;

    // The user goes to the instrument window (the window manager is asked to activate it); then
    // drives the route.
    ASSERT_TRUE(testing::becomesActive(window));
    const std::vector<NavPunkt> route = theRoute();
    ASSERT_GT(route.size(), 2u);
    receiver.add(drivingToTheTurn(route, firstTurn(route)));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == map; }, driveWaitMs()))
        << "the announcement did not bring the map window in front";
    shootScreen(QStringLiteral("Ansage"));

    // Past the return time the map window stays in front.
    QDeadlineTimer past(kPastTheReturnMs);
    waitUntil([&] { return QApplication::activeWindow() != map || past.hasExpired(); });
    EXPECT_EQ(QApplication::activeWindow(), map)
        << "in front: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
    EXPECT_TRUE(map->isVisible());
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

// The share of the screen's pixels in `area` (global) that show `window` as it draws itself.
double shownShare(const QImage& screen, QWidget& window, const QRect& area) {
  const QImage own = window.grab().toImage();
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  int same = 0;
  int all = 0;
  for (int y = area.top(); y <= area.bottom(); y += 3) {
    for (int x = area.left(); x <= area.right(); x += 3) {
      const QColor shown = screen.pixelColor(x, y);
      const QColor drawn = own.pixelColor(x - origin.x(), y - origin.y());
      ++all;
      same += std::abs(shown.red() - drawn.red()) + std::abs(shown.green() - drawn.green()) +
                          std::abs(shown.blue() - drawn.blue()) < 30
                  ? 1
                  : 0;
    }
  }
  return all > 0 ? double(same) / all : 0;
}

QRect innerArea(const QWidget& window) { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); }

// The map window guides when the receiver stops: the box of the port that cannot be opened again
// opens over the map window, and once the user has confirmed it with a tap the map window is in
// front of the instrument window, in the window manager's stacking and on the screen.
TEST_P(GuidanceRows, TheBoxOfALostReceiverLeavesTheGuidingMapInFront) {
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    std::optional<testing::CaptureReceiver> receiver;
    receiver.emplace(*window.values().portTable, testing::kGpsCom, standingAt(kVaduzLon, kVaduzLat, 2000), kSlowPiece);
    Zielfenster* map = nullptr;
    guideToSchaan(window, *receiver, map);
    if (HasFatalFailure()) return;
    map->activateWindow();
    ASSERT_TRUE(waitUntil([&] {
      return QApplication::activeWindow() == map && testing::stackingPlace(*map) > testing::stackingPlace(window);
    }));

    testing::BoxTap box([&](QMessageBox& shown) {
      const QWidget* over = shown.parentWidget();
      EXPECT_EQ(over, map) << "the box opened over " << (over != nullptr ? over->metaObject()->className() : "nothing");
      EXPECT_TRUE(waitUntil([&] {
        return testing::stackingPlace(shown) > testing::stackingPlace(*map) &&
               testing::stackingPlace(*map) > testing::stackingPlace(window);
      })) << "box at " << testing::stackingPlace(shown) << ", map at " << testing::stackingPlace(*map)
          << ", instruments at " << testing::stackingPlace(window);
      shootScreen(QStringLiteral("Hinweis_ueber_der_Karte"));
    });
    // The receiver stops: its line goes away.
    receiver.reset();
    ASSERT_TRUE(waitUntil([&] { return box.closed(); })) << "no box came, or it stayed";
    EXPECT_TRUE(box.text().startsWith(QStringLiteral("Der GPS-Port COM%1").arg(testing::kGpsCom)))
        << box.text().toStdString();
    EXPECT_FALSE(window.values().GPSAktiv);
    ASSERT_TRUE(map->isVisible());
    EXPECT_TRUE(waitUntil([&] {
      return QApplication::activeWindow() == map && testing::stackingPlace(*map) > testing::stackingPlace(window);
    })) << "map at " << testing::stackingPlace(*map) << ", instruments at " << testing::stackingPlace(window);
    // Where both windows lie, the screen shows the map.
    const QRect both = innerArea(*map) & innerArea(window);
    ASSERT_FALSE(both.isEmpty());
    double mapShown = 0;
    double instrumentsShown = 0;
    EXPECT_TRUE(waitUntil([&] {
      const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      mapShown = shownShare(screen, *map, both);
      instrumentsShown = shownShare(screen, window, both);
      return mapShown > 0.8 && mapShown > instrumentsShown;
    })) << "the screen shows " << mapShown << " of the map and " << instrumentsShown << " of the instruments";
    shootScreen(QStringLiteral("Karte_nach_dem_Hinweis"));
  });
}

// The vehicle stands (speed 0, no course) in Vaduz 10 m beside a two-way road, drawn from
// north-west to south-east, and "Home" (Schaan, to the north-west) is pressed on the map window:
// the route the program holds leaves towards the road's north-western end, never to its later
// point in the road's drawing and back past the vehicle.
TEST_P(GuidanceRows, AStandingVehicleLeavesTowardsTheBetterEndOfItsRoad) {
  constexpr double kBesideLon = 9.52678, kBesideLat = 47.13732;  // 47°08'14.35" Nord
  NavPunkt onTheRoad;  // its foot on the road
  onTheRoad.Lon = 952666;
  onTheRoad.Lat = 4713728;
  constexpr int kHome = 110;  // latitude, longitude, name
  storeSetting(SettingsArray::Werte, kHome, QStringLiteral("47.1660"));
  storeSetting(SettingsArray::Werte, kHome + 1, QStringLiteral("9.5090"));
  storeSetting(SettingsArray::Werte, kHome + 2, QStringLiteral("Schaan"));
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    const testing::ModalBoxGuard boxes;  // the outage once the fixes end
    constexpr int kStandingFixesForTheSearch = 600;
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom,
                                      standingAt(kBesideLon, kBesideLat, kStandingFixesForTheSearch), kSlowPiece);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    ASSERT_TRUE(waitUntil([&] { return window.control(QStringLiteral("GPS_Bgrad"))->text().startsWith(u"47°08'14"); }))
        << window.control(QStringLiteral("GPS_Bgrad"))->text().toStdString();

    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; }));
    ASSERT_TRUE(placed(*map));
    auto* home = map->findChild<QPushButton*>(QStringLiteral("Home"));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isEnabled()) << "no installed map";
    QTest::mouseClick(home, Qt::LeftButton);
    const NaviStatusRec& navi = window.values().NaviStatus;
    ASSERT_TRUE(waitUntil([&] { return navi.Fuehrung == 3; }, driveWaitMs())) << "no route to Home";
    shootScreen(QStringLiteral("Route im Stand"));

    std::vector<NavPunkt> route;
    navTabelle(programFolder())(0, [&](const NavPunkt& row) { route.push_back(row); });
    ASSERT_GT(route.size(), 3u);
    QString start;
    for (size_t i = 0; i < 4; ++i) start += QStringLiteral(" %1,%2").arg(route[i].Lon).arg(route[i].Lat);
    // Past its first 25 m the route comes no nearer than 3 m to where the vehicle stands.
    double along = 0;
    for (size_t i = 1; i + 1 < route.size(); ++i) {
      along += kmBetween(route[i - 1], route[i]);
      EXPECT_FALSE(along > 0.025 && kmToStretch(onTheRoad, route[i], route[i + 1]) < 0.003)
          << "the route passes the vehicle again after " << along << " km; it starts" << start.toStdString();
    }
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

// The turn panel at 800x480 with a long street name that wraps: no line of text is drawn over
// another (each line of white text in the boxes at the bottom is one line high) and no text lies
// under the sign's column on the left.
TEST_P(GuidanceRows, TheTurnPanelKeepsAWrappedStreetNameOffTheLinesAndTheSign) {
  driveToTheTurnPanel(LongName::WrapsBesideTheSign);
}

// The same with a street name that makes the distance line ("In 150 m links abbiegen auf ...")
// fill the room right of the sign's column: its first letter stays right of the column.
TEST_P(GuidanceRows, TheTurnPanelKeepsAFullDistanceLineRightOfTheSign) {
  driveToTheTurnPanel(LongName::FillsTheRoomBesideTheSign);
}

// A street of Schaan chosen in the map window's search after a route to Schaan, the route to it
// started, then another street: the route header at the top of the map names each time the
// chosen place and the street by which the route reaches its end, that of the route started last.
TEST_P(GuidanceRows, TheRouteHeaderNamesTheEndOfTheRouteStartedLast) {
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    const testing::ModalBoxGuard boxes;  // the outage once the fixes end
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom, standingAt(kVaduzLon, kVaduzLat, 600),
                                      kSlowPiece);
    Zielfenster* map = nullptr;
    guideToSchaan(window, receiver, map);
    if (HasFatalFailure()) return;
    for (const QString& street : {QStringLiteral("Gapetschstrasse"), QStringLiteral("Wiesengass")}) {
      guideToTheStreet(*map, street);
      if (HasFatalFailure()) return;
      // The street of the route's last named row: the one by which the route reaches its end.
      const std::vector<NavPunkt> route = theRoute();
      ASSERT_GT(route.size(), 1u);
      QString end;
      for (const NavPunkt& row : route) {
        if (!row.Strasse.isEmpty()) end = row.Strasse;
      }
      // The header: the line drawn highest on the map picture, in its box at the top; the last
      // one drawn.
      const QWidget* picture = map->findChild<KartenFeld*>();
      ASSERT_NE(picture, nullptr);
      const QString expected = QStringLiteral("Schaan / ") + end;
      QString header;
      {
        const DrawnTextWatch drawn;
        EXPECT_TRUE(waitUntil([&] {
          const std::vector<DrawnText> texts = drawn.texts();
          const auto level = [&](const DrawnText& d) { return d.device == picture->size() && std::abs(d.angle) < 1; };
          double highest = std::numeric_limits<double>::max();
          for (const DrawnText& d : texts) {
            if (level(d)) highest = std::min(highest, d.baseline.y());
          }
          for (const DrawnText& d : texts) {
            if (level(d) && d.baseline.y() < highest + 1) header = d.text;
          }
          return header == expected;
        })) << "the header reads \"" << header.toStdString() << "\" with " << street.toStdString()
            << " chosen; the route ends on " << end.toStdString();
      }
      shootScreen(street);
    }
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, GuidanceRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

// The destination box at the top of the map names the destination that the red mark shows from
// the frame drawn as the user chooses it in the search: two streets of Schaan clicked one after
// the other in the street list ("Schaan (9494) / <street> [9494]"), then a street of the
// neighbouring Schaanwald, clicked in the list of places first. "Navigation" then names the same
// street. At both car-PC sizes.
class DestinationBoxRows : public GuidanceRows {};

TEST_P(DestinationBoxRows, TheDestinationBoxNamesTheChosenStreetAtOnce) {
  runOnMainWindow([&](GPSWindow& window) {
    installTheMap();
    if (HasFatalFailure()) return;
    const testing::ModalBoxGuard boxes;  // the outage once the receiver's fixes end
    testing::CaptureReceiver receiver(*window.values().portTable, testing::kGpsCom,
                                      standingAt(kVaduzLon, kVaduzLat, 4), kSlowPiece);
    Zielfenster* map = nullptr;
    chooseSchaan(window, receiver, map);
    if (HasFatalFailure()) return;
    auto* places = map->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
    auto* streetBox = map->findChild<QComboBox*>(QStringLiteral("SuchStr"));
    auto* streets = map->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
    auto* navigation = map->findChild<QPushButton*>(QStringLiteral("Navigation"));
    ASSERT_TRUE(streetBox != nullptr && streets != nullptr && navigation != nullptr);
    const DrawnTextWatch drawn;
    // The user types the street's beginning; the list shows at least `rows` streets found, each
    // with its WayID.
    const auto typeStreet = [&](const QString& typed, int rows) {
      QTest::mouseClick(streetBox->lineEdit(), Qt::LeftButton);
      QTest::keyClick(streetBox->lineEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(streetBox->lineEdit(), typed);
      ASSERT_TRUE(waitUntil([&] { return streets->count() >= rows && streets->item(rows - 1)->data(Qt::UserRole).toLongLong() > 0; }))
          << "no " << rows << " streets \"" << typed.toStdString() << "\": "
          << (streets->count() > 0 ? streets->item(0)->text().toStdString() : "none");
    };
    QString shown;  // the destination box's text before the click
    int choice = 0;
    // Clicks the street in the list and looks at the frame that the click draws.
    const auto choose = [&](int row, const QString& place) {
      QListWidgetItem* street = streets->item(row);
      const QString header = place + QStringLiteral(" / ") + street->text();
      const ZielPunktRec markBefore = window.values().ZielPunkt;
      const size_t from = drawn.texts().size();
      clickEntry(*streets, *street);
      QStringList frame;
      const std::vector<DrawnText> texts = drawn.texts();
      for (size_t i = from; i < texts.size(); ++i) frame << texts[i].text;
      EXPECT_TRUE(frame.contains(header)) << "no \"" << header.toStdString() << "\" in the frame of the click: "
                                          << frame.join(u'|').toStdString();
      if (shown != header) {
        EXPECT_FALSE(frame.contains(shown)) << "the frame of the click still names \"" << shown.toStdString() << "\"";
        EXPECT_FALSE(window.values().ZielPunkt.Laenge == markBefore.Laenge &&
                     window.values().ZielPunkt.Breite == markBefore.Breite)
            << "the mark stays where it was";
      }
      shown = header;
      // The window as it now stands: the screen shows it only once the window has painted.
      shootWindow(*streets->window(), QStringLiteral("Strasse %1").arg(++choice));
    };
    const QString schaan = places->currentItem()->text();
    typeStreet(QStringLiteral("Im "), 3);
    if (HasFatalFailure()) return;
    shown = schaan + QStringLiteral(" / ") + streets->item(0)->text();  // the first street found is chosen
    choose(1, schaan);
    choose(2, schaan);

    const QList<QListWidgetItem*> neighbours = places->findItems(QStringLiteral("Schaanwald"), Qt::MatchStartsWith);
    ASSERT_FALSE(neighbours.isEmpty()) << "no Schaanwald among " << places->count() << " places";
    const QString schaanwald = neighbours.first()->text();  // the list is filled anew by the click
    clickEntry(*places, *neighbours.first());
    typeStreet(QStringLiteral("Liech"), 1);
    if (HasFatalFailure()) return;
    shown = schaanwald + QStringLiteral(" / ") + streets->item(0)->text();
    // The street's name without its postcode.
    const QString street = streets->item(0)->text().section(QStringLiteral(" ["), 0, 0);
    choose(0, schaanwald);

    // The route's own text names the street just chosen.
    QTest::mouseClick(navigation, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return navigation->text() == u"Navigation beenden"; }, driveWaitMs()))
        << navigation->text().toStdString();
    EXPECT_TRUE(window.values().NaviStatus.ZielText.contains(street))
        << window.values().NaviStatus.ZielText.toStdString() << " does not name " << street.toStdString();
    shootScreen(QStringLiteral("Route"));
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, DestinationBoxRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

// Guidance at both car-PC sizes while no position comes, by each way the reception stops: the
// receiver without a fix, the receiver silent, the connection closed by the user, the port gone
// (its box tapped away). Meanwhile neither the map's turn panel and route line nor the main
// window's remaining line show as current (as the instrument window's values); they come back
// with the fixes, the guidance still running. The map follows the main window's line at once:
// when the line is taken off, the frame the map shows has no turn panel or route line, and
// when it comes back, the frame shown has them again.
class GuidanceWithoutPositionRows : public GuidanceRows {};

TEST_P(GuidanceWithoutPositionRows, TheGuidanceLinesAreNotCurrentWithoutPositionsAndComeBackWithTheFixes) {
  runOnMainWindow([&](GPSWindow& window) {
    StandingReceiver receiver(*window.values().portTable);
    Zielfenster* map = nullptr;
    const QWidget* picture = guideToSchaanFromVaduz(window, receiver, map);
    if (HasFatalFailure() || picture == nullptr) return;
    const auto remaining = [&window] { return remainingLine(window); };
    const DrawnTextWatch drawn;
    // The texts drawn since the `from`th.
    const auto drawnSince = [&drawn](size_t from) {
      std::vector<DrawnText> texts = drawn.texts();
      texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(from, texts.size())));
      return texts;
    };

    // The guidance as it runs: the header at the picture's top, the turn panel and the route line.
    QString header;
    QStringList panelLines;
    ASSERT_TRUE(waitUntil([&] {
      const std::vector<DrawnText> texts = drawn.texts();
      double highest = std::numeric_limits<double>::max();
      for (const DrawnText& d : texts) {
        if (d.device == picture->size() && std::abs(d.angle) < 1 && d.baseline.y() < highest) {
          highest = d.baseline.y();
          header = d.text;
        }
      }
      const std::vector<DrawnText> panel = lastTurnPanel(lastFrame(texts, header));
      panelLines.clear();
      for (const DrawnText& d : panel) panelLines << d.text.trimmed();
      return !panelLines.isEmpty() && !remaining().isEmpty();
    })) << "no turn panel; Nav_Data \"" << remaining().toStdString() << "\"";
    shootScreen(QStringLiteral("Fuehrung"));

    const auto guidanceLinesIn = [&](const std::vector<DrawnText>& frame) {
      QStringList lines;
      for (const DrawnText& d : frame) {
        if (isRouteLine(d) || panelLines.contains(d.text.trimmed())) lines << d.text.trimmed();
      }
      return lines;
    };
    // Nothing of the guidance stands as current: from the moment the main window's remaining line
    // is empty, the frame the map shows has none of its lines; a whole frame drawn since neither.
    const auto expectNotCurrent = [&](const char* when) {
      const size_t from = drawn.texts().size();
      QStringList shown;
      EXPECT_TRUE(waitUntil([&] { return remaining().isEmpty(); }, testing::ceilingMs(20000)))
          << when << ": Nav_Data \"" << remaining().toStdString() << "\"";
      const std::vector<DrawnText> atTheMoment = frameShown(drawn.texts(), header);
      shown = guidanceLinesIn(atTheMoment);
      EXPECT_TRUE(!atTheMoment.empty() && shown.isEmpty())
          << when << ": with the main window's remaining line empty the map shows \""
          << shown.join(QStringLiteral(" | ")).toStdString() << "\"";
      EXPECT_TRUE(waitUntil(
          [&] {
            const std::vector<DrawnText> frame = lastFrame(drawnSince(from), header);
            shown = guidanceLinesIn(frame);
            return !frame.empty() && shown.isEmpty() && remaining().isEmpty();
          },
          testing::ceilingMs(20000)))
          << when << ": the map shows \"" << shown.join(QStringLiteral(" | ")).toStdString() << "\", Nav_Data \""
          << remaining().toStdString() << "\"";
      EXPECT_EQ(window.values().NaviStatus.Fuehrung, 3) << when << ": the guidance ended";
    };
    // The turn panel, the route line and the remaining line come back, the map's with the main
    // window's.
    const auto expectCurrent = [&](const char* when) {
      const size_t from = drawn.texts().size();
      EXPECT_TRUE(waitUntil([&] { return !remaining().isEmpty(); }, firstFixWaitMs()))
          << when << ": no remaining line came back";
      EXPECT_FALSE(lastTurnPanel(frameShown(drawn.texts(), header)).empty())
          << when << ": the main window's remaining line is back, the map's turn panel and route line not";
      EXPECT_TRUE(waitUntil(
          [&] {
            return !lastTurnPanel(lastFrame(drawnSince(from), header)).empty() && !remaining().isEmpty();
          },
          firstFixWaitMs()))
          << when << ": no turn panel and route line came back; Nav_Data \"" << remaining().toStdString() << "\"";
    };

    // The receiver has no fix.
    receiver.sends = StandingReceiver::Sends::NoFix;
    expectNotCurrent("without a fix");
    shootScreen(QStringLiteral("ohne_Fix"));
    receiver.sends = StandingReceiver::Sends::Fixes;
    expectCurrent("fixes after no fix");
    if (HasFailure()) return;

    // The receiver falls silent; it sends again before the loop gives it up.
    {
      const testing::ModalBoxGuard boxes;
      receiver.sends = StandingReceiver::Sends::Nothing;
      expectNotCurrent("silent");
      receiver.sends = StandingReceiver::Sends::Fixes;
      shootScreen(QStringLiteral("Empfaenger_schweigt"));
      expectCurrent("fixes after the silence");
      EXPECT_EQ(boxes.closed().join(u'|').toStdString(), "");
    }
    if (HasFailure()) return;

    // The user closes the connection, and connects again.
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    ASSERT_FALSE(window.values().GPSAktiv);
    expectNotCurrent("disconnected");
    shootScreen(QStringLiteral("getrennt"));
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    expectCurrent("connected again");
    if (HasFailure()) return;

    // The receiver's port goes away: the box of the port that cannot be opened again comes, the
    // user taps it away; the receiver plugged in again and connected.
    testing::BoxTap box([&](QMessageBox&) { shootScreen(QStringLiteral("Port_weg_Hinweis")); });
    receiver.unplug();
    expectNotCurrent("the port gone");
    ASSERT_TRUE(waitUntil([&] { return box.closed(); }, testing::ceilingMs(30000))) << "no box came, or it stayed";
    EXPECT_TRUE(box.text().startsWith(QStringLiteral("Der GPS-Port COM%1").arg(testing::kGpsCom))) << box.text().toStdString();
    expectNotCurrent("after the box");
    shootScreen(QStringLiteral("nach_dem_Hinweis"));
    receiver.plugIn();
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
    expectCurrent("the receiver back");
    shootScreen(QStringLiteral("wieder_Fixe"));
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, GuidanceWithoutPositionRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

// The car drives far off the route to Schaan, where no road of the map lies near: the guidance
// leaves the route and asks for a new one again and again (each search finds no road), and
// meanwhile the main window keeps one remaining line, that of the route ("Rest: ..."), never the
// line without a destination; the map keeps its route line ("Entfernung ...") in every frame.
// Both car-PC sizes.
class GuidanceOffTheRouteRows : public GuidanceRows {};

TEST_P(GuidanceOffTheRouteRows, OneRemainingLineStaysWhileTheCarIsOffTheRoute) {
  constexpr double kOffLon = 9.3000, kOffLat = 47.1400;  // 17 km west of Vaduz, off the map: no road near
  constexpr double kOffKmh = 30;
  constexpr int kNewRoutes = 3;
  runOnMainWindow([&](GPSWindow& window) {
    StandingReceiver receiver(*window.values().portTable);
    Zielfenster* map = nullptr;
    const QWidget* picture = guideToSchaanFromVaduz(window, receiver, map);
    if (HasFatalFailure() || picture == nullptr) return;
    const auto remaining = [&window] { return remainingLine(window); };
    ASSERT_TRUE(waitUntil([&] { return remaining().startsWith(QStringLiteral("Rest:")); }))
        << "Nav_Data \"" << remaining().toStdString() << "\"";
    shootScreen(QStringLiteral("auf_der_Route"));
    const NaviStatusRec& navi = window.values().NaviStatus;

    // The car far off the route, driving.
    receiver.lon = kOffLon;
    receiver.lat = kOffLat;
    receiver.kmh = kOffKmh;
    ASSERT_TRUE(waitUntil([&] { return navi.Neuberechnung == 2; }, firstFixWaitMs()))
        << "the guidance did not see the car leave the route";

    // The remaining lines the main window shows from now on, without their arrival time (it
    // follows the clock), and the answers to the new route requests.
    const QRegularExpression arrival(QStringLiteral("\\d\\d:\\d\\d$"));
    QStringList lines;
    const auto note = [&] {
      const QString line = remaining().remove(arrival);
      if (!lines.contains(line)) lines << line;
    };
    int answers = 0;
    int interimRoutes = 0;
    const DrawnTextWatch drawn;
    {
      QObject context;
      QObject::connect(&map->server(), &KartenServer::WorkEnde, &context, [&](quint8 code, const QString&) {
        note();
        constexpr quint8 kFound = 3, kInterim = 4, kFailed = 5;
        if (code == kFound || code == kFailed) ++answers;
        if (code == kInterim) ++interimRoutes;
      });
      EXPECT_TRUE(waitUntil(
          [&] {
            note();
            return answers >= kNewRoutes;
          },
          driveWaitMs()))
          << answers << " new routes came";
    }
    shootScreen(QStringLiteral("neben_der_Route"));
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QStringLiteral("Rest:")); }))
        << "Nav_Data read \"" << lines.join(QStringLiteral("\" and \"")).toStdString() << "\"";
    EXPECT_LE(lines.size(), 1 + interimRoutes) << "Nav_Data read \"" << lines.join(QStringLiteral("\" and \"")).toStdString() << "\"";

    // Every frame the map drew meanwhile has its route line: a frame begins with the destination
    // box at the picture's top.
    const std::vector<DrawnText> texts = drawn.texts();
    double highest = std::numeric_limits<double>::max();
    QString header;
    for (const DrawnText& d : texts) {
      if (d.device == picture->size() && std::abs(d.angle) < 1 && d.baseline.y() < highest) {
        highest = d.baseline.y();
        header = d.text;
      }
    }
    int frames = 0;
    int withoutRouteLine = 0;
    bool routeLine = true;
    for (const DrawnText& d : texts) {
      if (d.text == header) {
        withoutRouteLine += frames > 0 && !routeLine ? 1 : 0;
        ++frames;
        routeLine = false;
      }
      routeLine = routeLine || isRouteLine(d);
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(withoutRouteLine, 0) << "of " << frames << " frames";
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

// While the car is off the route, the remaining line and the destination line keep their values
// for seconds; a language switch meanwhile gives both the new language at once, as every other
// line of the main window.
TEST_P(GuidanceOffTheRouteRows, TheRemainingLineTakesANewLanguageAtOnce) {
  constexpr double kOffLon = 9.3000, kOffLat = 47.1400;  // off the map: no road near
  runOnMainWindow([&](GPSWindow& window) {
    StandingReceiver receiver(*window.values().portTable);
    Zielfenster* map = nullptr;
    if (guideToSchaanFromVaduz(window, receiver, map) == nullptr || HasFatalFailure()) return;
    const auto line = [&window](const char* name) {
      const WindowControl* label = window.control(QString::fromLatin1(name));
      return label != nullptr ? label->text() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return line("Nav_Data").startsWith(QStringLiteral("Rest:")); }))
        << "Nav_Data \"" << line("Nav_Data").toStdString() << "\"";
    receiver.lon = kOffLon;
    receiver.lat = kOffLat;
    receiver.kmh = 30;
    ASSERT_TRUE(waitUntil([&] { return window.values().NaviStatus.Neuberechnung == 2; }, firstFixWaitMs()))
        << "the guidance did not see the car leave the route";
    const bool destinationShown = line("Nav_Destination").startsWith(QStringLiteral("Ziel:"));

    // Each switch has been taken once the program has the language: the lines have it too.
    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("English"), QStringLiteral("english")));
    EXPECT_TRUE(line("Nav_Data").startsWith(QStringLiteral("Remaining:"))) << line("Nav_Data").toStdString();
    if (destinationShown) {
      EXPECT_TRUE(line("Nav_Destination").startsWith(QStringLiteral("Destination:"))) << line("Nav_Destination").toStdString();
    }
    shootWindow(window, QStringLiteral("englisch_neben_der_Route"));
    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("German"), QStringLiteral("german")));
    EXPECT_TRUE(line("Nav_Data").startsWith(QStringLiteral("Rest:"))) << line("Nav_Data").toStdString();
    if (destinationShown) {
      EXPECT_TRUE(line("Nav_Destination").startsWith(QStringLiteral("Ziel:"))) << line("Nav_Destination").toStdString();
    }
    window.menus().item(MenuArray::MGPS, kConnectMenuItem)->trigger();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, GuidanceOffTheRouteRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
