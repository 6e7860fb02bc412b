// What the instrument window shows once the reception stops, whatever stops it, on the car-PC
// screen of 800x480 with receivers replaying captures through pseudo-terminals: the system check
// taking the port from a running connection, a receiver that falls silent until the loop gives
// up and a language switch after it, the receiver dialog holding the port; the satellite systems
// named after a drive with another receiver; the title while receiving. The screenshots lie in
// screenshots/receiver_stop/<row>/800x480/.

#include "common/drawing/colour.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/modal_of_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/gps/receiver/status_texts.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/ui/receiver_dialog.h"
#include "main/navlink/system_check/system_check.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvian {
namespace {

using testing::kGpsCom;
using testing::visibleWindowOf;
using testing::waitUntil;

class ReceiverStopRows : public testing::SmallScreenProgram {
 protected:
  static constexpr int kGpsConnectItem = 2;     // "GPS verbinden" / "GPS trennen"
  static constexpr int kReceiverDialogItem = 2;  // "GPS Empfänger..."
  static constexpr int kSystemCheckMenuItem = 3;  // "Systemcheck..."

  ReceiverStopRows() : SmallScreenProgram(QStringLiteral("receiver_stop/") + testing::rowName()) {}

  // The receiver on COM 18 at 4800 baud with the system line, the satellite line and the sky
  // view switched on; only the main window left open.
  void runWithReceiverSettings(const std::function<void(GPSWindow&)>& during) {
    receiverOn(kGpsCom);
    for (const int check : {42, 43, 70}) storeSetting(SettingsArray::Check, check, QStringLiteral("1"));
    speedCameraHintRead();
    runOnMainWindow(during);
  }

  static QByteArray capture(const char* name) {
    return testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/") + QLatin1String(name)));
  }

  static QString shown(const GPSWindow& window, const char* name) {
    const WindowControl* control = window.control(QString::fromLatin1(name));
    return control != nullptr ? control->text() : QString();
  }

  // The satellites drawn in the sky view: its green and yellow discs.
  static int satellitePixels(const GPSWindow& window) {
    const WindowControl* sky = window.control(QStringLiteral("Anzeige_Sats"));
    if (sky == nullptr) return 0;
    const QImage drawn = sky->pixmap().toImage();
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor c = drawn.pixelColor(x, y);
        const bool green = c.green() > 100 && c.red() < 60 && c.blue() < 60;
        const bool yellow = c.red() > 100 && std::abs(c.red() - c.green()) < 10 && c.blue() < 60;
        count += green || yellow ? 1 : 0;
      }
    }
    return count;
  }

  // The receiver's values as the window shows them while it receives: the fix line, position,
  // altitude, satellites, the system line and satellites in the sky view.
  static bool receiving(const GPSWindow& window) {
    return shown(window, "GPS_FIX").startsWith(fixSeit(window)) && !shown(window, "GPS_Bgrad").trimmed().isEmpty() &&
           !shown(window, "GPS_Hoehe").isEmpty() && shown(window, "GPS_Satelliten").contains(QLatin1Char('(')) &&
           shown(window, "GPS_DGPS").startsWith(QLatin1String("System:")) && satellitePixels(window) > 0;
  }

  // [Text] 33 up to its first placeholder ("Fix seit ").
  static QString fixSeit(const GPSWindow& window) { return window.values().texts.text(33, kTextColumn).section(u'#', 0, 0); }

  // The pixels of the label's fore colour in the label's box of the window's drawn picture: the
  // window draws its labels into the picture it shows behind its controls.
  static int drawnPixels(const GPSWindow& window, const char* name) {
    const WindowControl* label = window.control(QString::fromLatin1(name));
    if (label == nullptr) return 0;
    const QImage drawn = window.instrumentArea().palette().brush(QPalette::Window).texture().toImage();
    const QRect box = QRect(label->mapTo(&window.instrumentArea(), QPoint(0, 0)), label->size()) & drawn.rect();
    const QColor fore = colourOf(label->ForeColor(), false);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        count += std::abs(pixel.red() - fore.red()) + std::abs(pixel.green() - fore.green()) +
                             std::abs(pixel.blue() - fore.blue()) < 60
                     ? 1
                     : 0;
      }
    }
    return count;
  }

  // The lines of what the receiver sends: the fix line, position, altitude, satellites, HDOP,
  // satellite systems and the receiver's clock.
  static constexpr const char* kReceivedLines[] = {"GPS_FIX",        "GPS_Bgrad",   "GPS_Lgrad", "GPS_Hoehe",
                                                   "GPS_Satelliten", "GPS_Empfang", "GPS_DGPS",  "Uhrzeit"};

  // Nothing the receiver sent stands in the window: none of its lines, neither as text nor drawn
  // in the window's picture, and no satellite in the sky view.
  static void expectNoReceivedValues(const GPSWindow& window, const char* when) {
    // The clock may show its caption ([Text] 49, "Uhrzeit"), as before any reception.
    const QString clockCaption = window.values().texts.text(49, kTextColumn);
    for (const char* line : kReceivedLines) {
      if (QLatin1String(line) == QLatin1String("Uhrzeit") && shown(window, line) == clockCaption) continue;
      EXPECT_EQ(shown(window, line).trimmed().toStdString(), "") << when << ": " << line;
      EXPECT_EQ(drawnPixels(window, line), 0) << when << ": " << line << " stays drawn";
    }
    EXPECT_EQ(satellitePixels(window), 0) << when << ": satellites stay in the sky view";
  }

  // The window as it draws itself: it draws its labels into its picture on the housekeeping tick,
  // which a full stop switches off; the picture is drawn afresh here.
  void shootMain(GPSWindow& window, const QString& name) const {
    window.update();
    QCoreApplication::processEvents();
    shootWindow(window, name);
  }

  // withModalOfMenu, closing the message boxes on the way and keeping their texts in `boxes`.
  template <class Dialog>
  static void withModal(GPSWindow& window, MenuArray array, int index, const std::function<bool(Dialog&)>& ready,
                        const std::function<void(Dialog&)>& use, QStringList& boxes) {
    testing::withModalOfMenu<Dialog>(window, array, index, ready, use, &boxes);
  }
};

// "Systemcheck..." while a receiver of four systems is received: the check takes the port (a
// full stop), and from then on nothing the receiver sent stands as current, in front of the check
// and after it.
TEST_P(ReceiverStopRows, TheSystemCheckLeavesNoReceivedValues) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  runWithReceiverSettings([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, capture("ublox-zed-f9p-nmea.log"));
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_FIX").toStdString();
    // The window draws the lines it shows.
    EXPECT_TRUE(waitUntil([&] { return drawnPixels(window, "GPS_FIX") > 0 && drawnPixels(window, "GPS_Bgrad") > 0; }));
    shootMain(window, QStringLiteral("Empfang"));

    const QString ohneVerbindung = ohneVerbindungText(window.values().texts.text(kTextOhneVerbindung, kTextColumn));
    QStringList boxes;
    withModal<SystemCheck>(
        window, MenuArray::MEinst, kSystemCheckMenuItem, [](SystemCheck&) { return true; },
        [&](SystemCheck& dialog) {
          EXPECT_FALSE(window.values().GPSAktiv) << "the check runs beside the connection";
          expectNoReceivedValues(window, "in front of the check");
          EXPECT_EQ(shown(window, "GPS_Status").toStdString(), ohneVerbindung.toStdString());
          shootScreen(QStringLiteral("Systemcheck_vor_dem_Fenster"));
          dialog.reject();
        },
        boxes);
    EXPECT_EQ(visibleWindowOf<SystemCheck>(), nullptr) << "the check stayed open";
    EXPECT_FALSE(window.values().GPSAktiv);
    expectNoReceivedValues(window, "after the check");
    EXPECT_EQ(shown(window, "GPS_Status").toStdString(), ohneVerbindung.toStdString());
    shootMain(window, QStringLiteral("nach_dem_Systemcheck"));
    // The full stop and the port check ask nothing.
    EXPECT_EQ(boxes.join(u'|').toStdString(), "");
  });
}

// A receiver falls silent until the loop gives the connection up: neither its clock nor its
// satellite systems stay, and a switch of the language afterwards brings none of its values back.
TEST_P(ReceiverStopRows, AReceiverGivenUpLeavesNothingForTheLanguageSwitchToBringBack) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  runWithReceiverSettings([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, capture("ublox-zed-f9p-nmea.log"));
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    testing::ModalBoxGuard boxes;
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_FIX").toStdString();
    // The whole capture replayed: about 14 s paced as a line brings it.
    ASSERT_TRUE(waitUntil([&] { return receiver.sent(); }, testing::ceilingMs(60000))) << "the capture was not sent";

    const QString ohneVerbindung = window.values().texts.text(kTextOhneVerbindung, kTextColumn);
    ASSERT_TRUE(waitUntil([&] { return shown(window, "GPS_Status") == ohneVerbindung; }))
        << shown(window, "GPS_Status").toStdString();
    expectNoReceivedValues(window, "silent");
    shootMain(window, QStringLiteral("Empfaenger_schweigt"));

    // The loop gives up with its box.
    ASSERT_TRUE(waitUntil([&] { return !window.values().GPSAktiv && !boxes.closed().isEmpty(); }))
        << "the loop went on";
    expectNoReceivedValues(window, "given up");

    const int english = testing::languageItem(window.menus(), QStringLiteral("English"));
    ASSERT_GE(english, 0);
    window.menus().clickLanguage(english);
    ASSERT_TRUE(waitUntil([&] { return window.values().texts.SprachName == QLatin1String("english"); }));
    ASSERT_TRUE(waitUntil([&] { return shown(window, "GPS_Status") == QLatin1String("No GPS connection"); }))
        << shown(window, "GPS_Status").toStdString();
    expectNoReceivedValues(window, "in English");
    shootMain(window, QStringLiteral("englisch_nach_dem_Ausfall"));
  });
}

// After a drive with a receiver of four systems, a GPS-only receiver on the same port: the system
// line names GPS alone. The receiver dialog, which takes the port from the running connection,
// shows none of its values meanwhile and names the systems of the receiver it probes (GPS and
// GLONASS), not those of the earlier drive.
TEST_P(ReceiverStopRows, OnlyTheSystemsOfTheReceiverAtHandAreNamed) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ublox-zed-f9p-nmea.log"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel.log"));
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/sirfstarv-nmea.log"));
  runWithReceiverSettings([&](GPSWindow& window) {
    QStringList boxes;
    {
      testing::ModalBoxGuard unexpected;
      testing::CaptureReceiver fourSystems(*window.values().portTable, kGpsCom, capture("ublox-zed-f9p-nmea.log"));
      ASSERT_TRUE(fourSystems.ready()) << fourSystems.error().toStdString();
      window.menus().click(MenuArray::MGPS, kGpsConnectItem);
      ASSERT_TRUE(waitUntil([&] { return receiving(window) && shown(window, "GPS_DGPS").contains(QLatin1String("BeiDou")); }))
          << shown(window, "GPS_DGPS").toStdString();
      window.menus().click(MenuArray::MGPS, kGpsConnectItem);
      ASSERT_FALSE(window.values().GPSAktiv);
      boxes << unexpected.closed();
    }

    {
      testing::ModalBoxGuard unexpected;
      const QByteArray gpsOnly = capture("quectel.log");
      testing::CaptureReceiver gpsReceiver(*window.values().portTable, kGpsCom, gpsOnly + gpsOnly);
      ASSERT_TRUE(gpsReceiver.ready()) << gpsReceiver.error().toStdString();
      window.menus().click(MenuArray::MGPS, kGpsConnectItem);
      ASSERT_TRUE(window.values().GPSAktiv);
      ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_DGPS").toStdString();
      shootMain(window, QStringLiteral("nur_GPS"));
      EXPECT_EQ(shown(window, "GPS_DGPS").toStdString(), "System: GPS ");
      window.menus().click(MenuArray::MGPS, kGpsConnectItem);
      ASSERT_FALSE(window.values().GPSAktiv);
      boxes << unexpected.closed();
    }

    // A GPS and GLONASS receiver on the port, which the dialog probes; the connection runs (and
    // shows its values) until the dialog takes the port.
    testing::CaptureReceiver glonass(*window.values().portTable, kGpsCom,
                                     capture("sirfstarv-nmea.log") + capture("sirfstarv-nmea.log"));
    ASSERT_TRUE(glonass.ready()) << glonass.error().toStdString();
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_FIX").toStdString();
    QString probed;
    withModal<GPSEmpf>(
        window, MenuArray::MEinst, kReceiverDialogItem,
        [](GPSEmpf& dialog) { return dialog.bereit() && dialog.LNMEA()->text().contains(QLatin1String("Sat-System")); },
        [&](GPSEmpf& dialog) {
          EXPECT_FALSE(window.values().GPSAktiv) << "the dialog has the port";
          expectNoReceivedValues(window, "beside the receiver dialog");
          probed = dialog.LNMEA()->text();
          shootScreen(QStringLiteral("Empfaenger_Dialog"));
          dialog.Command1()->click();
        },
        boxes);
    static const QRegularExpression systems(QStringLiteral("Sat-System: \\r?\\n([^\\r\\n]*)"));
    EXPECT_EQ(systems.match(probed).captured(1).toStdString(), "GPS GLONASS ") << probed.toStdString();
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    EXPECT_EQ(boxes.join(u'|').toStdString(), "");
  });
}

// A receiver on the port set by hand: while connecting the title says so and names the port;
// once the receiver is received it names the port alone.
TEST_P(ReceiverStopRows, WhileReceivingTheTitleNamesThePort) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  runWithReceiverSettings([&](GPSWindow& window) {
    const QByteArray drive = capture("quectel-eg25-g.log");
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, drive + drive + drive);
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    testing::ModalBoxGuard boxes;
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    ASSERT_TRUE(window.values().GPSAktiv);
    ASSERT_TRUE(waitUntil([&] { return shown(window, "GPS_Satelliten").contains(QLatin1Char('(')); }));
    const QString expected = window.values().ProgrammName + QStringLiteral(" - COM%1").arg(kGpsCom);
    EXPECT_TRUE(waitUntil([&] { return window.windowTitle() == expected; })) << window.windowTitle().toStdString();
    shootScreen(QStringLiteral("Titel_beim_Empfang"));
    window.menus().click(MenuArray::MGPS, kGpsConnectItem);
    EXPECT_EQ(window.windowTitle().toStdString(), window.values().ProgrammName.toStdString());
    EXPECT_EQ(boxes.closed().join(u'|').toStdString(), "");
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreen, ReceiverStopRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian
