/*
 * Runs EinstUmsetzen on a real GPSWindow whose clock, screen saver, gamma and design parts are
 * replaced by fakes, and whose registry and program folder are temporary. A test changes numbered
 * settings, calls apply() and looks at the window, the evaluation or the recorded calls. Many
 * apply twice, because much of the behaviour lies in the change from one state to the next:
 * requests that are used up, holds that are taken once, modes that stay.
 */
#include "main/shell/main_window/apply_settings.h"

#include "common/files/ini_file.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/fake_end_save_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"
#include "platform/testing/fake_screen_saver.h"
#include "tracks/track_point.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// Records the calls by name in order of arrival. The list grows over several apply() calls, so a
// test that counts per call has to clear it first.
class FakeApplyParts : public ApplySettingsParts {
 public:
  void switchTransparency() override { calls.append("transparency"); }
  void arrangeControls() override { calls.append("arrange"); }
  void drawGdiParts() override { calls.append("gdi"); }
  bool nightDesignLoaded() const override { return false; }
  void unloadDimmingWindow() override { calls.append("dimming"); }
  void restartGpsLoop() override { calls.append("restart"); }
  void stopInternetTrafficReplay() override { calls.append("traffic replay off"); }
  QStringList calls;
};

class ApplySettingsTest : public ::testing::Test {
 protected:
  // Hands the fakes to the window's values as plain pointers and fills the settings with the
  // dialog's defaults. The tests then change single entries by index.
  void SetUp() override {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    values.clock = &clock_;
    values.clockShift = &shift_;
    values.auswertung = &evaluation_;
    values.screenSaver = &saver_;
    values.displayGamma = &gamma_;
    takeDialogDefaults(values.settings);
    allocateStatisticValues(values.settings);
  }
  SettingsArrays& settings() { return window_.values().settings; }
  void apply() { EinstUmsetzen(window_, parts_); }

  // Members are built in this order: the application has to exist before the window, the folder
  // before the registry store in it, and the clock before the shift and the evaluation that use
  // it.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  // Second 47 lies in the last quarter of the minute, which the shuffle test relies on.
  ManualClock clock_{QDateTime(QDate(2026, 5, 4), QTime(10, 0, 47), Qt::UTC)};
  UnavailableClockSetter clockSetter_;
  ClockShift shift_{clock_, clockSetter_};
  NmeaAuswertung evaluation_{shift_};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  FakeApplyParts parts_;
  testing::FakeScreenSaver saver_;
  testing::FakeDisplayGamma gamma_;
};

TEST_F(ApplySettingsTest, TimeZoneFromValue214) {
  const QDateTime now = clock_.now();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const struct {
    const char* text;
    double zoneHours;
    int shiftHours;
  } cases[] = {
      {"X", ZeitzonenOffset(false, zone, now) / 60.0, CInt(ZeitzonenOffset(true, zone, now) / 60.0)},
      {"2", 2, 2},
      {"1.5", 1.5, 2},
      {"2.5", 2.5, 2},  // halves to the even neighbour
      {"1,5", 1.5, 2},  // the other decimal sign
  };
  for (const auto& c : cases) {
    settings().EinstWerte[1][214] = c.text;
    apply();
    EXPECT_DOUBLE_EQ(evaluation_.einstellungen.zeitzoneStunden, c.zoneHours) << c.text;
    EXPECT_EQ(shift_.UhrVersatzStunden, c.shiftHours) << c.text;
  }
  settings().EinstWerte[1][215] = "47,5";
  apply();
  EXPECT_DOUBLE_EQ(evaluation_.einstellungen.geoIdVorgabe, 47.5);
  // Going back to "X" after 47.5 shows that the default is written anew as 0 and the old value
  // does not linger.
  settings().EinstWerte[1][215] = "X";
  apply();
  EXPECT_DOUBLE_EQ(evaluation_.einstellungen.geoIdVorgabe, 0);
}

TEST_F(ApplySettingsTest, TrackRecordingFilterFromValue157) {
  TrackPoint track(clock_);
  window_.values().TrackObjekt = &track;
  window_.values().TrackStatus = 1;
  // A fixed zone makes the track's ZeitZone predictable. The expected 2 also shows that the time
  // zone step has run before the filter step.
  settings().EinstWerte[1][214] = "2";
  const struct {
    const char* text;
    int height, speed, course;
  } cases[] = {{"5", 5, 5, 5}, {"10", 0, 10, 10}, {"15", 0, 0, 15}};
  // One value from each range: up to 9 all three tests are on, above 9 altitude is 0, above 14
  // speed is 0 too. Course keeps its value throughout.
  for (const auto& c : cases) {
    settings().EinstWerte[1][157] = c.text;
    apply();
    EXPECT_EQ(track.Tr_H(), c.height) << c.text;
    EXPECT_EQ(track.Tr_K(), c.speed) << c.text;
    EXPECT_EQ(track.Tr_R(), c.course) << c.text;
    EXPECT_EQ(track.ZeitZone(), 2);
  }
}

TEST_F(ApplySettingsTest, ShuffleAtSecond47LoadsProfile4AndNoProfileKeepsTheTexts) {
  const QString language = program_.filePath("Data/Language");
  ASSERT_TRUE(QDir().mkpath(language));
  ASSERT_TRUE(QFile::copy(testing::kTemplateLanguageFolder + "/Standard.lng", language + "/Standard.lng"));
  // A reference into the live texts, so it shows the result of each apply() below without being
  // fetched again.
  QString& greeting = window_.values().texts.SprachTexte[0][kSpokenColumn];
  greeting = "loaded before";

  for (int option = 203; option <= 206; ++option) settings().EinstOptions[option] = false;
  // With no profile the section name has no number at its end. None of its keys are found and the
  // old text remains, yet the request is still used up.
  settings().EinstOptions[207] = true;  // no profile option, no shuffle
  apply();
  EXPECT_EQ(greeting, "loaded before");
  EXPECT_FALSE(settings().EinstOptions[207]);

  // Has to be set again because the first apply cleared it.
  settings().EinstOptions[207] = true;
  settings().EinstOptions[208] = true;
  apply();
  EXPECT_EQ(greeting, SystemAPI::INILesen(language + "/Standard.lng", "Speak_Messages_4", "0"));
  // Guards against comparing two equal but wrong texts above. The "#3" is still there because
  // loading only replaces the micro signs and fills no template.
  EXPECT_TRUE(greeting.startsWith("Guten Morgen, #3. Sch"));
}

TEST_F(ApplySettingsTest, VisibilityFollowsTheChecks) {
  // Only one of the two checks for this control is on, and check 35 rules two controls at once.
  // The second apply turns both off to show that controls are hidden again as well.
  settings().EinstCheck[0] = false;
  settings().EinstCheck[2] = true;
  settings().EinstCheck[44] = false;
  settings().EinstCheck[35] = true;
  apply();
  EXPECT_TRUE(window_.control("Anzeige_Hoehe")->Visible()) << "either of 0 and 2 keeps the profile box";
  EXPECT_FALSE(window_.control("Geschwindigkeit")->Visible());
  EXPECT_TRUE(window_.control("GPS_Lgrad")->Visible());
  EXPECT_TRUE(window_.control("GPS_Bgrad")->Visible());
  settings().EinstCheck[2] = false;
  settings().EinstCheck[35] = false;
  apply();
  EXPECT_FALSE(window_.control("Anzeige_Hoehe")->Visible());
  EXPECT_FALSE(window_.control("GPS_Bgrad")->Visible());
}

TEST_F(ApplySettingsTest, FastDrawingStaysUntilARestart) {
  // The tick would force option 202 and undo the choice of option 200 made here.
  window_.menus().setTicked(MenuArray::MOber, 25, false);
  settings().EinstOptions[200] = true;
  settings().EinstOptions[201] = false;
  apply();
  EXPECT_EQ(window_.values().GrafikModus, 10);
  EXPECT_TRUE(parts_.calls.contains("arrange"));
  settings().EinstOptions[200] = false;
  settings().EinstOptions[201] = true;
  apply();
  EXPECT_EQ(window_.values().GrafikModus, 10);
  // Exactly one box: entering fast drawing asks nothing, only the attempt to leave it does.
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_TRUE(prompts_.boxes[0].startsWith("info|Neustart erforderlich|"));
}

TEST_F(ApplySettingsTest, LockedDesignDrawsInBestQuality) {
  apply();  // "Design gesperrt" is ticked at start
  // No option is set here: the ticked menu item alone brings option 202 and with it mode 7, which
  // is below fast drawing and so draws the GDI parts.
  EXPECT_EQ(window_.values().GrafikModus, 7);
  EXPECT_TRUE(settings().EinstOptions[202]);
  EXPECT_TRUE(parts_.calls.contains("gdi"));
}

TEST_F(ApplySettingsTest, IdentityRampReplacesTheNightRamp) {
  GammaRamp night = identityGammaRamp();
  for (auto& channel : night) channel.fill(1000);
  // This call is the first of the two ramps counted below; the second is the one that apply()
  // sets.
  ASSERT_TRUE(gamma_.setRamp(night));
  // If the reset took its ramp from this table, it would bring the night ramp back, and the
  // comparison with the identity ramp would fail.
  window_.values().GammaTabelle = night;  // the brightness control keeps its last ramp there
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "1");
  apply();
  ASSERT_EQ(gamma_.ramps.size(), 2u);
  EXPECT_EQ(gamma_.ramps.back(), identityGammaRamp());
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma"), "0");
  EXPECT_TRUE(parts_.calls.contains("dimming"));
}

TEST_F(ApplySettingsTest, ScreenSaverSwitchedOffTwiceIsOneInhibitUndoneByTheSave) {
  settings().EinstCheck[252] = true;
  apply();
  // The screen saver is no longer active now, so the second apply must not take another hold,
  // which a single release could not undo.
  apply();
  EXPECT_EQ(saver_.inhibitCalls, 1);
  EXPECT_EQ(window_.values().BildschirmschonerAus, 1);
  EXPECT_EQ(saver_.ScreenSaveActive(), 0);

  testing::FakeEndSaveParts noParts;
  // The hold is given back by the save at the program's end, without check 252 being switched off.
  EndeSpeichern(window_, noParts, 0);
  EXPECT_EQ(saver_.uninhibitCalls, 1);
  EXPECT_EQ(saver_.ScreenSaveActive(), 1);
}

TEST_F(ApplySettingsTest, WithoutAScreenSaverServiceNothingIsHeld) {
  // The state is then -2 and not 1, so no hold is tried and the mark stays 0. A later apply has
  // nothing to release.
  saver_.service = false;
  settings().EinstCheck[252] = true;
  apply();
  EXPECT_EQ(window_.values().BildschirmschonerAus, 0);
  EXPECT_EQ(saver_.ScreenSaveActive(), -2);
}

// The internet traffic replay stops only when the internet download replaces a missing receiver.
TEST_F(ApplySettingsTest, InternetTrafficReplayStopsWithoutAReceiver) {
  const struct {
    bool download, receiver;
    int stops;
  } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(c.download, c.receiver)));
    settings().EinstCheck[255] = c.download;
    settings().EinstCheck[217] = c.receiver;
    // Each case counts its own calls; without this the stop from the first case would be counted
    // in the other two.
    parts_.calls.clear();
    apply();
    EXPECT_EQ(parts_.calls.count("traffic replay off"), c.stops);
  }
}

TEST_F(ApplySettingsTest, MouseHideTimerAndNavigationItem) {
  settings().EinstCheck[251] = true;
  apply();
  EXPECT_TRUE(window_.timer(MainTimer::Maustimer).isActive());
  EXPECT_FALSE(window_.menus().item(MenuArray::MKarte, 3)->isVisible());
  settings().EinstCheck[251] = false;
  window_.values().NavigationEXE = "navi.exe";
  // Set only before the second apply, so the single restart counted below also proves that the
  // first one, without GPS, did not restart the loop.
  window_.values().GPSAktiv = true;
  apply();
  EXPECT_FALSE(window_.timer(MainTimer::Maustimer).isActive());
  EXPECT_TRUE(window_.menus().item(MenuArray::MKarte, 3)->isVisible());
  EXPECT_EQ(parts_.calls.count("restart"), 1);
  EXPECT_EQ(window_.values().AnzeigeAuftrag, 1);
}

}  // namespace
}  // namespace korvian
