// The instrument window and the receiver on the car-PC screens, driven through the menus with a
// receiver replaying a capture through a pseudo-terminal: the lines of a receiver of four
// satellite systems, the receiver dialog giving the connection back, the sky view without a
// satellite and with 44 of them, the system check, the port's device in the settings (shown and
// typed) and the statistics window's columns. The screenshots lie in screenshots/instruments/<row>/<size>/.

#include "common/drawing/colour.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/app/testing/box_tap.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/modal_of_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/gps/receiver/status_texts.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/testing/crowded_sky.h"
#include "main/gps/testing/sky_caption_legibility.h"
#include "main/gps/ui/gauges.h"
#include "main/gps/ui/receiver_dialog.h"
#include "main/gps/ui/statistics_window.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/navlink/system_check/system_check.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/main_window/window_control.h"
#include "platform/display/x11_window_system.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPointF>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace korvian {
namespace {

using testing::kGpsCom;
using testing::stackingPlace;
using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kConnectItem = 2;       // "GPS verbinden" / "GPS trennen"
constexpr int kReceiverItem = 2;      // "GPS Empfänger..."
constexpr int kSystemCheckItem = 3;   // "Systemcheck..."
using testing::kMoreSettingsItem;
constexpr int kStatisticsItem = 5;     // "Statistik"
constexpr int kSettingsExpertView = 239;
constexpr int kReceiverPortValue = 210;
constexpr int kSkySecondTextCheck = 72;     // "Zusatzinfo darunter"
constexpr int kSkySignalAsSecondText = 30;  // "Empfangsqualität als Zusatzinfo"

class InstrumentRows : public testing::SmallScreenProgram {
 protected:
  // A folder of screenshots per row, which each row empties first.
  InstrumentRows()
      : SmallScreenProgram(QStringLiteral("instruments/") +
                           QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                               .section(u'/', 0, 0)) {}

  // The receiver on COM 18 at 4800 baud, as the user set it up, with the satellite lines and the
  // sky view switched on.
  static void receiverOnItsPort() {
    receiverOn(kGpsCom);
    for (const int check : {42, 43, 70}) storeSetting(SettingsArray::Check, check, QStringLiteral("1"));
  }

  // Runs the program with only its main window left open (the welcome pages of a first start
  // closed, the speed-camera notice read).
  void runOnMainWindow(const std::function<void(GPSWindow&)>& during) {
    receiverOnItsPort();
    speedCameraHintRead();  // else its notice follows the closed welcome pages
    SmallScreenProgram::runOnMainWindow(during);
  }

  // The window as it draws itself. The main window draws its labels into its picture on the
  // housekeeping tick: two more ticks show labels just set.
  void shootWindow(QWidget& window, const QString& name) const {
    if (auto* main = qobject_cast<GPSWindow*>(&window)) {
      int ticks = 0;
      const QMetaObject::Connection counting =
          QObject::connect(&main->timer(MainTimer::SplitterTimer), &QTimer::timeout, [&ticks] { ++ticks; });
      EXPECT_TRUE(waitUntil([&ticks] { return ticks >= 2; })) << "the housekeeping tick stands still";
      QObject::disconnect(counting);
    }
    window.grab().save(QDir(shots_).filePath(name + QStringLiteral(".png")));
  }

  static QString label(const GPSWindow& window, const char* name) {
    const WindowControl* control = window.control(QString::fromLatin1(name));
    return control != nullptr ? control->text() : QString();
  }

  static QRect placeOf(const GPSWindow& window, const char* name) {
    const WindowControl* control = window.control(QString::fromLatin1(name));
    return control != nullptr ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : QRect();
  }

  // The columns of the instrument window's drawn picture (the labels are drawn into it, not
  // shown) where the label's fore colour lies in the label's rows, from `fromX` to `toX`;
  // {-1, -1} when nowhere.
  static std::pair<int, int> drawnTextColumns(GPSWindow& window, const WindowControl& label, int fromX, int toX) {
    const QImage drawn = window.instrumentArea().palette().brush(QPalette::Window).texture().toImage();
    const QRect box(label.mapTo(&window.instrumentArea(), QPoint(0, 0)), label.size());
    const QColor fore = colourOf(label.ForeColor(), false);
    std::pair<int, int> columns{-1, -1};
    for (int y = std::max(0, box.top()); y <= std::min(drawn.height() - 1, box.bottom()); ++y) {
      for (int x = std::max(0, fromX); x <= std::min(drawn.width() - 1, toX); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        if (std::abs(pixel.red() - fore.red()) + std::abs(pixel.green() - fore.green()) +
                std::abs(pixel.blue() - fore.blue()) >= 60) {
          continue;
        }
        if (columns.first < 0 || x < columns.first) columns.first = x;
        columns.second = std::max(columns.second, x);
      }
    }
    return columns;
  }

  // Opens "Weitere Einstellungen..." in the expert view on the tab of the receiver's port, with
  // the box of the port's device on the screen.
  static void openReceiverSettings(GPSWindow& window, SettingsDialog*& dialog, QLineEdit*& device) {
    window.menus().click(MenuArray::MEinst, kMoreSettingsItem);
    ASSERT_TRUE(waitUntil([] { return visibleWindowOf<SettingsDialog>() != nullptr; }));
    dialog = visibleWindowOf<SettingsDialog>();
    ASSERT_TRUE(placed(*dialog));
    dialog->Check(kSettingsExpertView)->setChecked(true);
    device = dialog->findChild<QLineEdit*>(QStringLiteral("PortGeraet"));
    ASSERT_NE(device, nullptr);
    QTabWidget& tabs = dialog->EinstTab();
    for (int tab = 0; tab < tabs.count(); ++tab) {
      if (tabs.widget(tab)->isAncestorOf(device)) tabs.setCurrentIndex(tab);
    }
    EXPECT_TRUE(waitUntil([&] { return device->isVisible() && device->height() >= device->sizeHint().height(); }))
        << "the device's box is squeezed to " << device->height() << " pixels";
  }

  // withModalOfMenu; the window is closed when the click returns.
  template <class Dialog>
  void withDialog(GPSWindow& window, MenuArray array, int index, const std::function<bool(Dialog&)>& ready,
                  const std::function<void(Dialog&)>& use) {
    testing::withModalOfMenu<Dialog>(window, array, index, ready, use);
    EXPECT_EQ(visibleWindowOf<Dialog>(), nullptr) << "the dialog stayed open";
  }
};

// A receiver of GPS, GLONASS, Galileo and BeiDou: the system line and the time to the fix stand
// apart, and the panel never counts more satellites used than in view.
TEST_P(InstrumentRows, AReceiverOfFourSystemsFillsThePanelWithoutOverlaps) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  runOnMainWindow([&](GPSWindow& window) {
    testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(
        *window.values().portTable, kGpsCom,
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"))));
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    static const QRegularExpression counts(QStringLiteral("sichtbar (\\d+) / genutzt (\\d+)"));
    int checked = 0;
    ASSERT_TRUE(waitUntil([&] {
      const QRegularExpressionMatch seen = counts.match(label(window, "GPS_Satelliten"));
      if (seen.hasMatch()) {
        EXPECT_LE(seen.captured(2).toInt(), seen.captured(1).toInt()) << label(window, "GPS_Satelliten").toStdString();
        ++checked;
      }
      return label(window, "GPS_DGPS").contains(QLatin1String("BeiDou")) &&
             label(window, "GPS_FIX").contains(QLatin1String("Fix")) && checked > 20;
    })) << label(window, "GPS_DGPS").toStdString() << " / " << label(window, "GPS_FIX").toStdString();
    shootWindow(window, QStringLiteral("vier_Systeme"));
    EXPECT_EQ(label(window, "GPS_DGPS"), QStringLiteral("System: GPS Galileo GLONASS BeiDou "));
    const QRect system = placeOf(window, "GPS_DGPS");
    const QRect fix = placeOf(window, "GPS_FIX");
    const QRect satellites = placeOf(window, "GPS_Satelliten");
    EXPECT_FALSE(system.intersects(fix)) << testing::describe(system).toStdString() << " / "
                                         << testing::describe(fix).toStdString();
    EXPECT_FALSE(satellites.intersects(fix)) << testing::describe(satellites).toStdString() << " / "
                                             << testing::describe(fix).toStdString();
    // The panel's lines are drawn into the window's picture within their own boxes, short of the
    // speedometer beside them.
    const QRect speedometer = placeOf(window, "Anzeige_Tacho");
    for (const char* name : {"GPS_FIX", "GPS_DGPS", "GPS_Satelliten", "GPS_Status"}) {
      const WindowControl& line = *window.control(QString::fromLatin1(name));
      const QRect box(line.mapTo(&window.instrumentArea(), QPoint(0, 0)), line.size());
      const QRect tacho(window.instrumentArea().mapFromGlobal(speedometer.topLeft()), speedometer.size());
      const auto [first, last] = drawnTextColumns(window, line, 0, tacho.left() + tacho.width() / 4);
      EXPECT_GE(first, 0) << name << " is not drawn";
      EXPECT_GE(first, box.left() - line.FontSize() / 2 - 1) << name << " in " << testing::describe(box).toStdString();
      EXPECT_LE(last, box.right() + 1) << name << " in " << testing::describe(box).toStdString();
      EXPECT_LT(last, tacho.left()) << name << " reaches the speedometer at " << tacho.left();
    }
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// "GPS Empfänger..." needs the port: the connection it ends comes back when the dialog closes.
// A connection that ends leaves no frozen receiver values under "no connection".
TEST_P(InstrumentRows, TheReceiverDialogGivesTheConnectionBack) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  runOnMainWindow([&](GPSWindow& window) {
    const QByteArray capture =
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log")));
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, capture + capture + capture);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    ASSERT_TRUE(waitUntil([&] { return label(window, "GPS_Satelliten").contains(QLatin1String("sichtbar")); }));

    withDialog<GPSEmpf>(
        window, MenuArray::MEinst, kReceiverItem, [](GPSEmpf& dialog) { return dialog.bereit(); },
        [&](GPSEmpf& dialog) {
          EXPECT_FALSE(window.values().GPSAktiv) << "the dialog has the port";
          EXPECT_TRUE(placed(dialog));
          EXPECT_TRUE(screen_.contains(testing::frameOf(dialog)))
              << testing::describe(testing::frameOf(dialog)).toStdString() << " on "
              << testing::describe(screen_).toStdString();
          shootScreen(QStringLiteral("Empfaenger_Dialog_auf_dem_Schirm"));
          shootWindow(dialog, QStringLiteral("Empfaenger_Dialog"));
          dialog.Command1()->click();
        });
    EXPECT_TRUE(waitUntil([&] { return window.values().GPSAktiv; })) << "the connection stayed off";
    const QString ohneVerbindung = ohneVerbindungText(window.values().texts.text(kTextOhneVerbindung, kTextColumn));
    EXPECT_TRUE(waitUntil([&] {
      return label(window, "GPS_Satelliten").contains(QLatin1String("sichtbar")) &&
             !label(window, "GPS_Status").contains(ohneVerbindung);
    })) << label(window, "GPS_Status").toStdString();
    shootWindow(window, QStringLiteral("nach_dem_Dialog_verbunden"));

    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_FALSE(window.values().GPSAktiv);
    EXPECT_EQ(label(window, "GPS_Satelliten"), QString());
    EXPECT_EQ(label(window, "GPS_Empfang"), QString());
    EXPECT_EQ(label(window, "Geschwindigkeit2"), QStringLiteral("0"));
    shootWindow(window, QStringLiteral("getrennt"));
  });
}

// The number of pixels of the picture box's picture for which `colour` holds.
int pixelsOf(const WindowControl& box, const std::function<bool(const QColor&)>& colour) {
  const QImage drawn = box.pixmap().toImage();
  int count = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) count += colour(drawn.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}

bool green(const QColor& c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; }
bool yellow(const QColor& c) { return c.red() > 100 && std::abs(c.red() - c.green()) < 10 && c.blue() < 60; }

// A receiver of four systems falls silent while the program runs: from the time the status
// reads "Keine GPS-Verbindung" nothing it sent last stands as current (no speed, position,
// altitude, fix time, satellites or HDOP; no satellite in the sky view, no bar), and when it
// sends again the loop takes it back by itself, before it gives the connection up.
TEST_P(InstrumentRows, AReceiverFallingSilentLeavesNoLiveLookingValues) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  runOnMainWindow([&](GPSWindow& window) {
    const QByteArray capture =
        testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/ublox-zed-f9p-nmea.log")));
    testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, capture);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    const WindowControl& sky = *window.control(QStringLiteral("Anzeige_Sats"));
    const WindowControl& bar = *window.control(QStringLiteral("Anzeige_Empfang"));
    const QString fixSeit = window.values().texts.text(33, kTextColumn).section(u'#', 0, 0);
    const auto receiving = [&] {
      return label(window, "GPS_FIX").startsWith(fixSeit) && !label(window, "GPS_Bgrad").trimmed().isEmpty() &&
             !label(window, "GPS_Hoehe").isEmpty() && pixelsOf(sky, green) + pixelsOf(sky, yellow) > 0 &&
             pixelsOf(bar, green) > 0;
    };
    ASSERT_TRUE(waitUntil(receiving)) << label(window, "GPS_FIX").toStdString();
    shootWindow(window, QStringLiteral("Empfang"));

    const QString ohneVerbindung = window.values().texts.text(kTextOhneVerbindung, kTextColumn);
    // The capture's rest takes its time (the whole capture about 14 s paced as a line brings it);
    // then the silence counts.
    ASSERT_TRUE(waitUntil([&] { return receiver.sent(); }, testing::ceilingMs(60000))) << "the capture was not sent";
    ASSERT_TRUE(waitUntil([&] { return label(window, "GPS_Status") == ohneVerbindung; }))
        << label(window, "GPS_Status").toStdString();
    EXPECT_TRUE(window.values().GPSAktiv) << "the loop gave up at once";
    shootWindow(window, QStringLiteral("Empfaenger_schweigt"));
    const QString fehler = window.values().texts.text(2, kTextColumn);
    EXPECT_EQ(label(window, "Geschwindigkeit"), fehler);
    EXPECT_EQ(label(window, "Geschwindigkeit2"), fehler);
    for (const char* line : {"GPS_Bgrad", "GPS_Lgrad", "GPS_Hoehe", "GPS_FIX", "GPS_Satelliten", "GPS_Empfang"}) {
      EXPECT_EQ(label(window, line), QString()) << line;
    }
    EXPECT_EQ(pixelsOf(sky, green) + pixelsOf(sky, yellow), 0) << "satellites stay in the sky view";
    EXPECT_EQ(pixelsOf(bar, green), 0) << "the HDOP bar stays";

    receiver.add(capture);
    EXPECT_TRUE(waitUntil(receiving)) << label(window, "GPS_Status").toStdString();
    EXPECT_TRUE(window.values().GPSAktiv);
    EXPECT_NE(label(window, "GPS_Status"), ohneVerbindung);
    shootWindow(window, QStringLiteral("Empfaenger_zurueck"));
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// GSV sentences naming no satellite: the sky view's text stands below its red centre.
TEST_P(InstrumentRows, TheSkyViewWithoutSatellitesKeepsItsCentreFree) {
  runOnMainWindow([&](GPSWindow& window) {
    QByteArray silentSky;
    for (int second = 0; second < 40; ++second) {
      silentSky += SystemAPI::nmeaSentence(QByteArrayLiteral("$GPGSV,1,1,00"));
      silentSky += SystemAPI::nmeaSentence(
          QStringLiteral("$GPGGA,1200%1.00,,,,,0,00,99.0,,,,,,").arg(second, 2, 10, QLatin1Char('0')).toLatin1());
    }
    testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, silentSky, 64);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    const WindowControl* sky = window.control(QStringLiteral("Anzeige_Sats"));
    ASSERT_NE(sky, nullptr);
    // Every GSV went out and was drawn.
    ASSERT_TRUE(waitUntil([&] { return receiver.sent() && !sky->pixmap().isNull(); }));
    const qint64 lastSent = sky->pixmap().cacheKey();
    ASSERT_TRUE(waitUntil([&] { return sky->pixmap().cacheKey() != lastSent; }));
    const QImage drawn = sky->pixmap().toImage();
    shootWindow(window, QStringLiteral("Himmel_ohne_Satelliten"));
    int covered = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (drawn.pixelColor(drawn.width() / 2 + dx, drawn.height() / 2 + dy) != QColor(Qt::red)) ++covered;
      }
    }
    EXPECT_EQ(covered, 0) << "the text covers the red centre";
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// The boxes around the white strokes of the captions in the sky view's picture: pixels lighter
// in every channel than every disc (the lightest, grey, is 170), its two circles (the horizon
// and 45 degrees, drawn in white too) left out. Strokes that touch, or stand one pixel apart (the
// letters of one caption), share a box.
std::vector<QRect> inkBoxes(const WindowControl& box) {
  const QImage drawn = box.pixmap().toImage();
  const int w = drawn.width();
  const QPointF centre(drawn.width() / 2.0, drawn.height() / 2.0);
  const double horizon = 0.9 * std::min(centre.x(), centre.y());
  const auto ink = [&](int x, int y) {
    const double r = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
    if (std::abs(r - horizon) < 2 || std::abs(r - horizon / 2) < 2) return false;
    const QColor c = drawn.pixelColor(x, y);
    return std::min({c.red(), c.green(), c.blue()}) >= 175;
  };
  std::vector<int> parent(static_cast<size_t>(w) * drawn.height(), -1);
  const std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < w; ++x) {
      if (!ink(x, y)) continue;
      const int here = y * w + x;
      parent[here] = here;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{-2, 0}, std::pair{-2, -1}, std::pair{-1, -1}, std::pair{0, -1},
                                   std::pair{1, -1}, std::pair{2, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || nx >= w || ny < 0 || parent[ny * w + nx] < 0) continue;
        parent[root(ny * w + nx)] = root(here);
      }
    }
  }
  std::map<int, QRect> boxes;
  for (int i = 0; i < static_cast<int>(parent.size()); ++i) {
    if (parent[i] < 0) continue;
    QRect& r = boxes[root(i)];
    r = r.united(QRect(i % w, i / w, 1, 1));
  }
  std::vector<QRect> result;
  for (const auto& [key, r] : boxes) result.push_back(r);
  return result;
}

// A receiver of four systems with some forty satellites in view: in the sky view no caption
// stands over another. A caption is a patch of ink no higher than a line and no wider than the
// widest satellite name; captions written over one another make a patch that is higher or wider.
// The receiver's GSA lines are left out: the ring of a used satellite's disc would join its
// caption's ink.
TEST_P(InstrumentRows, TheSkyViewOfManySatellitesKeepsItsCaptionsApart) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-neo-m9n-nmea.log"));
  runOnMainWindow([&](GPSWindow& window) {
    testing::ModalBoxGuard boxes;
    QByteArray withoutGsa;
    for (const QByteArray& line :
         testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/ublox-neo-m9n-nmea.log"))).split('\n')) {
      if (!line.contains("GSA,")) withoutGsa += line + '\n';
    }
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, withoutGsa);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    const WindowControl& sky = *window.control(QStringLiteral("Anzeige_Sats"));
    static const QRegularExpression inView(QStringLiteral("sichtbar (\\d+)"));
    ASSERT_TRUE(waitUntil([&] { return inView.match(label(window, "GPS_Satelliten")).captured(1).toInt() >= 35; }))
        << label(window, "GPS_Satelliten").toStdString();
    const qint64 before = sky.pixmap().cacheKey();
    ASSERT_TRUE(waitUntil([&] { return sky.pixmap().cacheKey() != before; }));
    shootWindow(window, QStringLiteral("viele_Satelliten"));
    sky.pixmap().save(QDir(shots_).filePath(QStringLiteral("Himmel.png")));

    // Beyond sixteen satellites the captions are two points smaller than the box's font; the
    // box draws a point as 96 / 72 pixels.
    QFont small = sky.font();
    small.setPixelSize(static_cast<int>(std::lround((small.pointSizeF() - 2) * 96 / 72)));
    const QFontMetrics metrics(small);
    int widest = 0;
    for (const char* name : {"C88", "E88", "R88", "888", "J8"}) {
      widest = std::max(widest, metrics.horizontalAdvance(QLatin1String(name)));
    }
    const int high = metrics.tightBoundingRect(QStringLiteral("C88R")).height();
    int captions = 0;
    for (const QRect& ink : inkBoxes(sky)) {
      if (ink.width() >= 3) ++captions;
      EXPECT_LE(ink.width(), widest + 2) << "captions over one another at " << testing::describe(ink).toStdString();
      EXPECT_LE(ink.height(), high + 2) << "captions over one another at " << testing::describe(ink).toStdString();
    }
    EXPECT_GE(captions, 5) << "too few captions to tell";
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// A receiver of five systems with 44 satellites in view, 25 of them used: in the sky view the
// used satellites' names come first and read over the discs and rings around them; a used
// satellite goes without its name only where another used one's name stands.
TEST_P(InstrumentRows, TheSkyViewOfFortyFourSatellitesShowsTheUsedOnesNames) {
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(testing::kCrowdedSkyCapture));
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(testing::kQzssCapture));
  const QByteArray sentences = testing::crowdedSky();
  SatTabelle sky;  // as the receiver's sentences leave it
  testing::replayCapture(sentences, [&](const AuswertungsErgebnis&, const NmeaAuswertung& a) { sky = a.satelliten; });
  runOnMainWindow([&](GPSWindow& window) {
    testing::ModalBoxGuard boxes;
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, sentences);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    const QString counts =
        QStringLiteral("sichtbar %1 / genutzt %2").arg(testing::kCrowdedSkyInView).arg(testing::kCrowdedSkyUsed);
    ASSERT_TRUE(waitUntil([&] { return label(window, "GPS_Satelliten").contains(counts); }))
        << label(window, "GPS_Satelliten").toStdString();

    const WindowControl& box = *window.control(QStringLiteral("Anzeige_Sats"));
    const Instrumentkasten kasten{static_cast<double>(box.Width()), static_cast<double>(box.Height()), box.font(),
                                  box.ForeColor(), box.BackColor(), {}};
    SatellitenEinstellungen settings;
    settings.zusatz = isSet(window.values().settings.EinstCheck, kSkySecondTextCheck);
    settings.signalAlsZusatz = isSet(window.values().settings.EinstOptions, kSkySignalAsSecondText);
    const std::vector<SatellitenBeschriftung> names = satellitenBeschriftungen(kasten, settings, sky);
    const auto unreadable = [&] {
      const QImage drawn = box.pixmap().toImage();
      QStringList unread;
      for (const SatellitenBeschriftung& b : names) {
        const bool legible = testing::nameContrast(drawn, kasten, b) >= testing::kLegibleContrast;
        if (b.satellit->genutzt && !legible) unread << b.name;
      }
      return unread;
    };
    EXPECT_TRUE(waitUntil([&] { return unreadable().isEmpty(); }))
        << "used satellites' names that do not read: " << unreadable().join(u' ').toStdString();
    shootWindow(window, QStringLiteral("44_Satelliten"));
    box.pixmap().save(QDir(shots_).filePath(QStringLiteral("Himmel.png")));

    const QStringList givenAway = testing::usedNamesGivenAway(kasten, settings, sky);
    EXPECT_TRUE(givenAway.isEmpty()) << "used satellites' places given to unused ones: "
                                     << givenAway.join(u' ').toStdString();
    const auto used = std::count_if(names.begin(), names.end(), [](const auto& b) { return b.satellit->genutzt; });
    EXPECT_GE(used, 8) << "too few used satellites' names to tell";
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// The checks that only mean something on Windows read as not applicable, not as failures.
TEST_P(InstrumentRows, TheSystemCheckShowsWindowsOnlyChecksAsNotApplicable) {
  runOnMainWindow([&](GPSWindow& window) {
    withDialog<SystemCheck>(
        window, MenuArray::MEinst, kSystemCheckItem, [](SystemCheck&) { return true; },
        [&](SystemCheck& dialog) {
          for (const char* row : {"Image7", "Image1"}) {
            const QLabel* picture = dialog.bild(QString::fromLatin1(row));
            EXPECT_TRUE(picture != nullptr && picture->pixmap().isNull()) << row << " shows a picture";
            EXPECT_EQ(picture != nullptr ? picture->text() : QString(), QStringLiteral("–")) << row;
          }
          shootWindow(dialog, QStringLiteral("Systemcheck"));
          dialog.reject();
        });
  });
}

// The receiver settings show the device the receiver's COM number stands for.
TEST_P(InstrumentRows, TheReceiverSettingsShowTheDeviceOfThePort) {
  runOnMainWindow([&](GPSWindow& window) {
    SettingsDialog* dialog = nullptr;
    QLineEdit* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(openReceiverSettings(window, dialog, device));
    // COM 18 is a virtual port of the program folder; COM 5 leads where the row put it.
    EXPECT_EQ(dialog->Wert(kReceiverPortValue)->text(), QStringLiteral("18"));
    EXPECT_EQ(device->text(), home_.filePath(QStringLiteral("data/Korvian/Data/VirtualPort/COM18")));
    dialog->Wert(kReceiverPortValue)->setText(QStringLiteral("5"));
    EXPECT_EQ(device->text(), home_.filePath(QStringLiteral("missing")));
    shootWindow(*dialog, QStringLiteral("Empfaenger_Einstellungen"));
    dialog->close();
  });
}

// A receiver at a path of the user's own (a pseudo-terminal), typed under the port number: a
// file there is refused with a message, after which the settings are back in front with the
// focus on the path; the receiver's path is taken, and "GPS verbinden" reads the receiver there.
TEST_P(InstrumentRows, ATypedDevicePathInTheReceiverSettingsConnectsToIt) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  runOnMainWindow([&](GPSWindow& window) {
    const QString link = home_.filePath(QStringLiteral("gps-receiver"));
    testing::CaptureReceiver receiver(
        link, testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log"))));
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    const QString file = home_.filePath(QStringLiteral("drive.log"));
    ASSERT_TRUE(testing::writeFile(file, "$GPGGA\r\n"));

    SettingsDialog* dialog = nullptr;
    QLineEdit* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(openReceiverSettings(window, dialog, device));
    dialog->Wert(kReceiverPortValue)->setText(QStringLiteral("5"));
    device->setText(file);
    {
      testing::ModalBoxGuard boxes;
      dialog->Button(0)->click();
      ASSERT_EQ(boxes.closed().size(), 1);
      EXPECT_TRUE(boxes.closed().first().contains(
          QStringLiteral("COM5 (%1) ist kein serielles Gerät. Geben Sie den Pfad").arg(file)))
          << boxes.closed().first().toStdString();
    }
    ASSERT_TRUE(dialog->isVisible()) << "the dialog closed on a refused path";
    EXPECT_TRUE(waitUntil([&] {
      return QApplication::activeWindow() == dialog && stackingPlace(*dialog) > stackingPlace(window) &&
             device->hasFocus();
    })) << "in front: " << (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->metaObject()->className() : "none")
        << ", settings at " << stackingPlace(*dialog) << " below the main window at " << stackingPlace(window);
    shootScreen(QStringLiteral("nach_dem_Hinweis"));
    device->setText(link);
    shootWindow(*dialog, QStringLiteral("Pfad_eingegeben"));
    dialog->Button(0)->click();
    EXPECT_TRUE(waitUntil([] { return visibleWindowOf<SettingsDialog>() == nullptr; }));
    EXPECT_EQ(window.values().portTable->geraet(5), link);

    testing::ModalBoxGuard boxes;
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv) << boxes.closed().join(u'\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return label(window, "GPS_Satelliten").contains(QLatin1String("sichtbar")); }))
        << label(window, "GPS_Status").toStdString();
    shootWindow(window, QStringLiteral("verbunden_ueber_den_Pfad"));
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed(), QStringList{});
  });
}

// A path the settings refuse, confirmed with a tap: the box opens over the settings dialog, which
// stays above the instrument window while the box is up and is in front again after it.
TEST_P(InstrumentRows, TheSettingsRefusalOpensOverTheSettings) {
  runOnMainWindow([&](GPSWindow& window) {
    const QString file = home_.filePath(QStringLiteral("drive.log"));
    ASSERT_TRUE(testing::writeFile(file, "$GPGGA\r\n"));
    SettingsDialog* dialog = nullptr;
    QLineEdit* device = nullptr;
    ASSERT_NO_FATAL_FAILURE(openReceiverSettings(window, dialog, device));
    dialog->Wert(kReceiverPortValue)->setText(QStringLiteral("5"));
    device->setText(file);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog; }));

    testing::BoxTap box([&](QMessageBox& shown) {
      const QWidget* over = shown.parentWidget();
      EXPECT_EQ(over, dialog) << "the box opened over " << (over != nullptr ? over->metaObject()->className() : "nothing");
      EXPECT_TRUE(waitUntil([&] {
        return stackingPlace(shown) > stackingPlace(*dialog) && stackingPlace(*dialog) > stackingPlace(window);
      })) << "box at " << stackingPlace(shown) << ", settings at " << stackingPlace(*dialog) << ", main window at "
          << stackingPlace(window);
      shootScreen(QStringLiteral("Hinweis_ueber_den_Einstellungen"));
    });
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    const QPoint ok = dialog->Button(0)->mapToGlobal(dialog->Button(0)->rect().center());
    screen.movePointer(ok.x(), ok.y());
    screen.sendButton(1, true);
    screen.sendButton(1, false);
    ASSERT_TRUE(waitUntil([&] { return box.closed(); })) << "no box, or it stayed";
    EXPECT_TRUE(box.text().contains(QStringLiteral("ist kein serielles Gerät"))) << box.text().toStdString();
    ASSERT_TRUE(dialog->isVisible()) << "the dialog closed on a refused path";
    EXPECT_TRUE(waitUntil([&] {
      return QApplication::activeWindow() == dialog && stackingPlace(*dialog) > stackingPlace(window);
    })) << "settings at " << stackingPlace(*dialog) << ", main window at " << stackingPlace(window);
    shootScreen(QStringLiteral("nach_dem_Hinweis"));
    dialog->close();
  });
}

// The statistics window of the Extras menu with records kept from an earlier drive in December:
// their dates read in the interface's language (German here) and end before the column of the
// running values.
TEST_P(InstrumentRows, TheStatisticsKeepTheirColumnsApart) {
  const QDateTime recorded(QDate(2026, 12, 14), QTime(10, 5));
  const QString statisticsKey = kProgramKey + QStringLiteral("\\SWerte");
  for (const auto& [value, date] : {std::pair{10, 11}, std::pair{12, 13}, std::pair{14, 15}}) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, statisticsKey, QString::number(value), QStringLiteral("123,4"));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, statisticsKey, QString::number(date),
                              statisticValueText(recorded));
  }
  runOnMainWindow([&](GPSWindow& window) {
    window.menus().click(MenuArray::MExtra, kStatisticsItem);
    ASSERT_TRUE(waitUntil([] { return visibleWindowOf<Statistik>() != nullptr; }));
    Statistik& statistics = *visibleWindowOf<Statistik>();
    ASSERT_TRUE(placed(statistics));
    const auto place = [&statistics](const QLabel* label) {
      return QRect(label->mapTo(&statistics, QPoint(0, 0)), label->size());
    };
    const QString german = QLocale(QLocale::German).toString(recorded.date(), QLocale::ShortFormat);
    for (const auto& [date, running] : {std::pair{11, "Stkm"}, std::pair{13, "StZeit"}, std::pair{15, "StTag"}}) {
      EXPECT_EQ(statistics.Wert(date)->text(), german) << date;
      const QLabel* runningValue = statistics.findChild<QLabel*>(QString::fromLatin1(running));
      ASSERT_NE(runningValue, nullptr) << running;
      EXPECT_FALSE(place(statistics.Wert(date)).intersects(place(runningValue))) << date << " / " << running;
    }
    shootWindow(statistics, QStringLiteral("Statistik"));
    statistics.close();
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, InstrumentRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
