#include "main/shell/start_end/end_save.h"

#include "common/files/ini_file.h"
#include "common/run/debug_log.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/fake_end_save_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"
#include "platform/testing/fake_screen_saver.h"
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_point.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

class EndSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.values().setProgrammPfad(program_.path());
    window_.values().clock = &clock_;
    window_.values().screenSaver = &saver_;
    window_.values().displayGamma = &gamma_;
    takeDialogDefaults(window_.values().settings);
    allocateStatisticValues(window_.values().settings);
    programDebugLog().setFolder(program_.path());
  }
  // The log object outlives the fixture, so it must let go of the folder before that is removed.
  void TearDown() override { programDebugLog().setFolder(QString()); }

  static QString stored(const QString& key, const QString& name) {
    // The default tells a missing value from one stored as empty text, which the reset test
    // expects under "SWerte".
    return Registry::StringLesen(HKEY_CURRENT_USER, key, name, "<none>");
  }
  static QString programValue(const QString& name) { return stored(kProgramValuesKey, name); }

  // Members are built in this order: a widget such as GPSWindow needs the application first, and
  // scopedStore_ needs the path of storeFolder_.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  ManualClock clock_{QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC)};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  testing::FakeEndSaveParts parts_;
  testing::FakeScreenSaver saver_;
  testing::FakeDisplayGamma gamma_;
};

TEST_F(EndSaveTest, SuspendWritesOnlyArraysVersionMenuTicksAndTrackPoints) {
  TrackPoint track(clock_);
  track.setAktDir(program_.path());
  track.setTr_K(-1);
  track.setEventPump([] {});
  for (int i = 0; i < 3; ++i) {
    track.SetTrackPoint(testing::fix(clock_.now().addSecs(i), 8.0f + 0.001f * static_cast<float>(i)));
  }
  ASSERT_EQ(track.Count(), 3);
  window_.values().TrackObjekt = &track;
  window_.values().TrackStatus = 1;
  window_.menus().setTicked(MenuArray::MLog, 3, true);
  // This tick gives the later check for a missing "AutoGPS" its meaning: a full save would write
  // "1".
  window_.menus().setTicked(MenuArray::MGPS, 8, true);
  window_.values().BildschirmschonerAus = 1;
  // Flag and saver agree here, so a suspend that ran the screen-saver step would release the saver
  // and fail the test.
  saver_.held = true;
  window_.values().settings.EinstWerte[1][150] = "value";

  EndeSpeichern(window_, parts_, 1);

  EXPECT_EQ(stored(kProgramKey + "\\Werte", "150"), "value");
  EXPECT_EQ(programValue("Version"), storedVersionText(kProgramVersion));
  // "53" is the stored name of entry 3 of MLog.
  EXPECT_EQ(stored(kProgramKey + "\\CheckMenu", "53"), "1");
  EXPECT_TRUE(QFile::exists(program_.filePath("Log/Tracking/Track_DB.res")));
  EXPECT_EQ(track.Count(), 0) << "the held points are written";
  for (const char* untouched : {"AutoGPS", "LastDate", "InstallDate", "WindowState", "XPort"}) {
    EXPECT_EQ(programValue(untouched), "<none>") << untouched;
  }
  EXPECT_EQ(stored(kProgramKey + "\\GPSWindow", "WinWidth"), "<none>");
  EXPECT_TRUE(saver_.held);
  EXPECT_TRUE(parts_.calls.isEmpty());
  EXPECT_EQ(window_.values().settings.EinstWerte[1][16], "4") << "a whole number, halves to even";
}

TEST_F(EndSaveTest, FullSaveWritesProgramAndWindowValuesAndRestoresTheDisplay) {
  window_.menus().setTicked(MenuArray::MGPS, 8, true);
  window_.values().BildschirmschonerAus = 1;
  saver_.held = true;
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "1");
  parts_.fix.Breite = 52.5;

  EndeSpeichern(window_, parts_, 0);

  EXPECT_EQ(programValue("AutoGPS"), "1");
  EXPECT_EQ(programValue("XPort"), "FALSE");
  EXPECT_NE(programValue("LastDate"), "<none>");
  // No install date was stored before, so both values come from the same date text.
  EXPECT_EQ(programValue("InstallDate"), programValue("LastDate"));
  EXPECT_EQ(programValue("DezBreite"), "52.5");
  EXPECT_NE(stored(kProgramKey + "\\GPSWindow", "WinWidth"), "<none>");
  EXPECT_NE(stored(kProgramKey + "\\Anzeige_Tacho", "PosTop"), "<none>");
  EXPECT_FALSE(saver_.held);
  EXPECT_EQ(saver_.uninhibitCalls, 1);
  ASSERT_EQ(gamma_.ramps.size(), 1u);
  EXPECT_EQ(gamma_.ramps[0], identityGammaRamp());
  EXPECT_EQ(programValue("Gamma"), "0");
  // The list also fixes the order of the calls; ending the embedded view and releasing the
  // location service are not due in this state.
  EXPECT_EQ(parts_.calls, (QStringList{"tray", "traffic", "design", "messages"}));
}

TEST_F(EndSaveTest, GammaStaysWhenTheUserKeepsTheNightBrightness) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "1");
  window_.values().settings.EinstCheck[208] = true;
  EndeSpeichern(window_, parts_, 0);
  EXPECT_TRUE(gamma_.ramps.empty());
  EXPECT_EQ(programValue("Gamma"), "1");
}

TEST_F(EndSaveTest, ResetWritesFromValue100AndDeletesTheWindowKeys) {
  const QString values = kProgramKey + "\\Werte";
  Registry::StringSchreiben(HKEY_CURRENT_USER, values, "99", "old");
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramKey + "\\Tacho", "1", "old");
  // This key is in neither list of keys to delete, so its removal shows the work of
  // deleteWindowValues.
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramKey + "\\GPS_Status", "FontName", "Courier New");
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramKey + "\\GPSWindow", "WinWidth", "9000");
  ASSERT_TRUE(testing::writeFile(program_.filePath("Touchmenu.ini"), "[Touchscreen]\r\nINIActive=1\r\n"));
  window_.values().settings.EinstWerte[1][99] = "99";
  window_.values().settings.EinstWerte[1][100] = "100";
  window_.values().EinstBehalten = false;

  EndeSpeichern(window_, parts_, 0);

  EXPECT_EQ(stored(values, "99"), "<none>");
  EXPECT_EQ(stored(values, "100"), "100");
  EXPECT_EQ(stored(kProgramKey + "\\SWerte", "100"), "");
  EXPECT_EQ(stored(kProgramKey + "\\Tacho", "1"), "<none>");
  EXPECT_EQ(stored(kProgramKey + "\\GPS_Status", "FontName"), "<none>");
  EXPECT_EQ(stored(kProgramKey + "\\GPSWindow", "WinWidth"), "<none>");
  EXPECT_EQ(SystemAPI::INILesen(program_.filePath("Touchmenu.ini"), "Touchscreen", "INIActive"), "0");
  EXPECT_EQ(programValue("Version"), storedVersionText(kProgramVersion));
}

TEST_F(EndSaveTest, FailingStepIsLoggedAndTheSaveGoesOn) {
  // leaveTray is the first step and the messages are the last, so the failure has the whole chain
  // after it.
  parts_.trayFails = true;
  EndeSpeichern(window_, parts_, 0);
  EXPECT_TRUE(testing::readAll(program_.filePath("DebugLog.Txt")).contains("Err: 5 / Save"));
  EXPECT_EQ(programValue("Version"), storedVersionText(kProgramVersion));
  EXPECT_TRUE(parts_.calls.contains("messages"));
}

TEST_F(EndSaveTest, ReceiverGetsTheStopFrameBeforeItsPortCloses) {
  QString error;
  // The test holds the master end of a pseudo-terminal that stands at the path of port 17, so it
  // can read what the program sends.
  const auto device = PtyEndpunkt::anlegen(window_.values().portTable->virtuellerPortPfad(17), &error);
  ASSERT_NE(device, nullptr) << error.toStdString();
  ComPortRec& port = window_.values().ports.GPSPort;
  port.PortNr = 17;
  window_.values().comms->ComOeffnen(port);
  ASSERT_TRUE(port.Offen);
  // Check 217 is what makes stopAndClose send the frame.
  window_.values().settings.EinstCheck[217] = true;

  EndeSpeichern(window_, parts_, 0);

  EXPECT_FALSE(port.Offen);
  QByteArray received;
  pollfd entry{device->master(), POLLIN, 0};
  char buffer[64];
  // The bytes wait in the terminal until they are read here. 200 ms without data ends the loop, as
  // does a read that returns 0 or an error.
  while (::poll(&entry, 1, 200) > 0) {
    const ssize_t n = ::read(device->master(), buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, n);
  }
  EXPECT_EQ(received, TmcFrames::stop());
}

TEST_F(EndSaveTest, OdometerIsWrittenInTheLocalesFormWithoutGroupSeparators) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  parts_.fix.Gesamtkm = 12345.5;
  parts_.fix.Tageskm = 0.25;
  EndeSpeichern(window_, parts_, 1);
  // The default locale holds for the whole process; it is put back before the checks, so later
  // tests do not run in German.
  QLocale::setDefault(previous);
  // A group separator would give "12.345,5".
  EXPECT_EQ(stored(kProgramKey + "\\Werte", "200"), "12345,5");
  EXPECT_EQ(stored(kProgramKey + "\\Werte", "201"), "0,25");
}

}  // namespace
}  // namespace korvian
