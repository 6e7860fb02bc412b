/*
 * Drives the traffic block one tick at a time against a fake window, a recording download and a
 * clock moved by hand, and checks which calls and state changes come out. The fixture wires the
 * services together, `tick()` turns a second into a `VerkehrsLage`, and the tests set the replay
 * index, settings or last download time before they tick. The replay index lives in the shared
 * traffic state and carries over from tick to tick, so the order of ticks within a test matters.
 */
#include "main/app/housekeeping/traffic_cycle.h"

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/app/housekeeping/testing/fake_traffic_window.h"
#include "main/app/housekeeping/testing/recording_windows.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/verkehrs_zustand.h"
#include "platform/machine/system_clock_setter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Logs each start as text instead of loading anything; the public fields let a test choose whether
// an object is held, a start succeeds, the net is up and a server is configured.
class FakeDownload final : public VerkehrsDownload {
 public:
  bool gehalten() const override { return halten; }
  bool starten(const QString& url, const QString& datei) override {
    // Only the last folder and the file name are kept, so the log does not depend on the temporary
    // program folder: a path ending in `Data/TMC/TMCInternet.dat` is logged as
    // `TMC/TMCInternet.dat`.
    gestartet.append(url + " > " + QDir(QFileInfo(datei).path()).dirName() + "/" + QFileInfo(datei).fileName());
    // A successful start leaves the object held, as a running download would, so a test that wants
    // another start must clear `halten` first.
    halten = gelingt;
    return gelingt;
  }
  bool InternetVerbunden() override { return online; }
  QString server() const override { return adresse; }
  bool halten = false;
  bool gelingt = true;
  bool online = true;
  // The address ends in a slash, yet the URL expected in `DueRulesAndStart` has a single slash
  // before `rds`.
  QString adresse = QStringLiteral("https://maker.example/");
  QStringList gestartet;
};

class TrafficCycleTest : public ::testing::Test {
 protected:
  TrafficCycleTest() {
    takeDialogDefaults(settings_);
    // Set after the dialog defaults, so that the tests rest on fixed values; single tests switch
    // 218 or 256 on again.
    for (int n : {145, 218, 240, 256}) settings_.EinstCheck[n] = false;
    settings_.EinstCheck[217] = true;
    settings_.EinstCheck[255] = true;
    // The download interval in minutes: in the table below 8 minutes since the last download start
    // a new one and 7 do not.
    settings_.EinstWerte[1][255] = "8";
    texte_.SprachTexte[2][1] = "failed";
    // Queue: six station entries and two groups (index 0 unused).
    verkehr_.InternetTMCListe = {"", "S1", "S2", "S3", "S4", "S5", "S6", "G7", "G8"};
    clock_.advanceMs(100000);  // the tick count is past the receiver's lock time 0
  }
  // Mirrors the tick's two second values: `tick(20)` gives S 20 and sekunde 20, `tick(21)` gives S
  // 0 and sekunde 21. The other fields keep their defaults, so a test that needs a fix or a
  // virtual port fills its own `VerkehrsLage`.
  void tick(int sekunde, bool tmcAktiv = false) {
    VerkehrsLage lage;
    lage.S = sekunde % 2 == 0 ? sekunde : 0;
    lage.sekunde = sekunde;
    lage.tmcAktiv = tmcAktiv;
    takt_.schritt(lage);
  }
  // A reference into the state, so assigning to it puts the replay anywhere: positive values are
  // the next queue entry, -5 is a user request, -3 a request already handled, and -100 the start
  // of the pause.
  int& status() { return verkehr_.empfang.internetIndex; }
  // One minute is below the interval of 8, which keeps a due download out of tests about something
  // else.
  void lastDownloadMinutesAgo(int minutes) { verkehr_.TMCLetzterDownload = clock_.now().addSecs(-60 * minutes); }

  QTemporaryDir program_;
  SettingsArrays settings_;
  VerkehrsZustand verkehr_;
  MeldungsListe meldungen_;
  LanguageTexts texte_;
  testing::HinweisProtokoll hinweise_;
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  testing::FakeVerkehrsFenster fenster_;
  FakeDownload download_;
  // Declared last because it is built from references to the members above and from the path of
  // `program_`, which must already exist.
  VerkehrsTakt takt_{{settings_, verkehr_, meldungen_, texte_, hinweise_, clock_, zeit_, fenster_, download_},
                     program_.path()};
};

TEST_F(TrafficCycleTest, DueRulesAndStart) {
  struct Fall {
    const char* name;
    int status;
    int lastMinutesAgo;  // -1: never
    int sekunde;
    bool tmcAktiv;
    int ageMinutes;      // -1: no message
    bool starts;
    int statusAfter;
  };
  // A start ends the tick before the replay: the row that starts at index 2 stays at 2, while the
  // last row starts nothing, replays three entries and reaches 5.
  const Fall faelle[] = {
      {"never downloaded, second 20", 0, -1, 20, false, -1, true, 0},
      {"never downloaded, second 21", 0, -1, 21, false, -1, false, 0},
      {"interval passed", 0, 8, 40, false, -1, true, 0},
      {"interval not passed", 0, 7, 40, false, -1, false, 0},
      {"user request at any second", -5, 1, 7, false, -1, true, -3},
      {"receiver messages old enough", 0, 1, 0, true, 9, true, 0},
      {"receiver messages young", 0, 1, 0, true, 5, false, 0},
      {"replay running, interval passed", 2, 9, 20, false, -1, true, 2},
      {"replay running, interval not passed", 2, 7, 20, true, 9, false, 5},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    download_.gestartet.clear();
    download_.halten = false;
    hinweise_.zeilen.clear();
    status() = f.status;
    verkehr_.TMCLetzterDownload = f.lastMinutesAgo < 0 ? QDateTime() : clock_.now().addSecs(-60 * f.lastMinutesAgo);
    meldungen_ = MeldungsListe();
    // The age outlives a tick, so the value of an earlier row would otherwise still be there for a
    // row without messages.
    takt_.MeldungsAlter.reset();
    if (f.ageMinutes >= 0) {
      Meldung& m = meldungen_[meldungen_.eintragAnhaengen()];
      m.EventCode = 701;
      m.Received = clock_.now().addSecs(-60 * f.ageMinutes);
    }
    tick(f.sekunde, f.tmcAktiv);
    EXPECT_EQ(download_.gestartet.size(), f.starts ? 1 : 0);
    EXPECT_EQ(status(), f.statusAfter);
    if (f.starts) {
      EXPECT_EQ(download_.gestartet[0], "https://maker.example/rds/rdsdatas.dat > TMC/TMCInternet.dat");
      EXPECT_EQ(hinweise_.zeilen, QStringList{"Internet - Start Daten Download|2|1|120"});
      // The stored time lies 50 seconds ahead of the clock and is not the moment of the start.
      EXPECT_EQ(verkehr_.TMCLetzterDownload, clock_.now().addSecs(50));
    }
  }
  EXPECT_EQ(verkehr_.SenderNr, 1);
  // Frequencies are in tenths of a megahertz: 875 is 87.5 MHz, as the caption test shows 1001 as
  // 100.1 MHz.
  EXPECT_EQ(verkehr_.SenderTabelle[1].frequenz, 875);
}

TEST_F(TrafficCycleTest, HeldObjectFailedStartNoServerAndSkippedBlock) {
  status() = -5;
  download_.halten = true;
  tick(7);
  EXPECT_EQ(status(), -5);  // waits for the held object
  EXPECT_TRUE(download_.gestartet.isEmpty());
  download_.halten = false;
  download_.gelingt = false;
  tick(9);
  // A failed start uses up the request just like a successful one; the notice and the caption tell
  // the two apart.
  EXPECT_EQ(status(), -3);
  EXPECT_EQ(hinweise_.zeilen, QStringList{"Internet - Start Daten Download Error|3|1|120"});
  EXPECT_TRUE(fenster_.aufrufe.contains("command8 failed"));
  // No server counts as offline: a user request only gets the caption.
  download_.adresse.clear();
  fenster_.aufrufe.clear();
  status() = -5;
  tick(11);
  EXPECT_EQ(status(), -5);
  EXPECT_EQ(fenster_.aufrufe.last(), "command8 failed");
  // The one entry is the failed start at second 9, since the fake logs an attempt whatever its
  // outcome.
  EXPECT_EQ(download_.gestartet.size(), 1);
  // With neither POIs nor a traffic receiver the block does not run, also not for a request.
  settings_.EinstCheck[217] = false;
  download_.adresse = "https://maker.example";
  fenster_.aufrufe.clear();
  tick(13);
  EXPECT_TRUE(fenster_.aufrufe.isEmpty());
  EXPECT_EQ(download_.gestartet.size(), 1);
}

// A new user has neither POIs nor a traffic receiver: the block rests, but the shown traffic
// window's speed box follows the drive.
TEST_F(TrafficCycleTest, TheShownWindowsSpeedLineFollowsWhileTheBlockRests) {
  settings_.EinstCheck[217] = false;
  fenster_.istSichtbar = true;
  // The exact comparison also proves that the resting block makes no other window call, neither
  // for the list nor for the logo.
  for (const auto& [fix, zeile] : {std::pair{0, "zeile status"}, std::pair{1, "zeile tempo"}}) {
    fenster_.aufrufe.clear();
    VerkehrsLage lage;
    lage.S = lage.sekunde = 12;
    lage.fixQualitaet = fix;
    takt_.schritt(lage);
    EXPECT_EQ(fenster_.aufrufe, QStringList{zeile}) << fix;
  }
  EXPECT_TRUE(download_.gestartet.isEmpty());
  EXPECT_TRUE(hinweise_.zeilen.isEmpty());
}

TEST_F(TrafficCycleTest, ReplayThreeAtATickPauseAndRestart) {
  settings_.EinstCheck[256] = true;
  lastDownloadMinutesAgo(1);
  status() = 1;
  tick(1);
  EXPECT_EQ(status(), 4);
  EXPECT_EQ(fenster_.ausgewertet, (QList<QByteArray>{"S1", "S2", "S3"}));
  // Station entries S3 to S6 go out first, then each of the three groups twice, although each is
  // evaluated once.
  EXPECT_EQ(fenster_.eingabe, "S3S4S5S6S1S1S2S2S3S3");
  status() = 5;  // a multiple of five sends station entries 1 and 2
  fenster_.eingabe.clear();
  tick(3);
  EXPECT_TRUE(fenster_.eingabe.startsWith("S1S2S5S5"));
  status() = 7;
  fenster_.ausgewertet.clear();
  fenster_.eingabe.clear();
  // Moves the tick count on, so that the lock time expected below cannot be one left by the
  // earlier ticks.
  clock_.advanceMs(5000);
  // From index 7 two of the eight entries remain, so the tick replays G7 and G8, sets the index to
  // -100 and stores the current tick count as lock time.
  tick(5);
  EXPECT_EQ(fenster_.ausgewertet, (QList<QByteArray>{"G7", "G8"}));
  EXPECT_EQ(fenster_.eingabe, "S3S4S5S6G7G7G8G8");
  EXPECT_EQ(status(), -100);
  EXPECT_EQ(verkehr_.TMCSperreBis, clock_.tickMs());
  fenster_.ausgewertet.clear();
  // The pause counts up by one a tick: 19 ticks lead from -100 to -81. The twentieth sets the
  // index to 1 and sends the station entries, but evaluates no group until the tick after it.
  for (int i = 0; i < 19; ++i) tick(7);
  EXPECT_EQ(status(), -81);
  EXPECT_TRUE(fenster_.ausgewertet.isEmpty());
  fenster_.eingabe.clear();
  tick(7);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(fenster_.eingabe, "S3S4S5S6");
  tick(9);
  EXPECT_EQ(fenster_.ausgewertet, (QList<QByteArray>{"S1", "S2", "S3"}));
  // From -50 to 0 nothing happens.
  status() = -20;
  fenster_.ausgewertet.clear();
  tick(11);
  EXPECT_EQ(status(), -20);
  EXPECT_TRUE(fenster_.ausgewertet.isEmpty());
}

TEST_F(TrafficCycleTest, DistancesAgeAndSort) {
  lastDownloadMinutesAgo(1);
  tick(3);
  EXPECT_EQ(fenster_.aufrufe, QStringList{"keine"});
  Meldung& poi = meldungen_[meldungen_.eintragAnhaengen()];
  poi.EventCode = -1;
  Meldung& stau = meldungen_[meldungen_.eintragAnhaengen()];
  stau.EventCode = 101;
  stau.Received = clock_.now().addSecs(-300);
  fenster_.aufrufe.clear();
  tick(10);
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"aktualisieren 1", "aktualisieren 2", "sortieren"}));
  ASSERT_TRUE(takt_.MeldungsAlter.has_value());
  // The age is in days, so 300 seconds times 1440 minutes a day gives 5. The entry with code -1
  // has no reception time and does not count.
  EXPECT_NEAR(*takt_.MeldungsAlter * 1440, 5, 1e-6);
  fenster_.aufrufe.clear();
  tick(12);  // 12 is no multiple of 5: no sort
  EXPECT_EQ(fenster_.aufrufe.size(), 2);
}

TEST_F(TrafficCycleTest, WindowCaptionLogoAndSpeedLine) {
  lastDownloadMinutesAgo(1);
  QDir().mkpath(program_.filePath("Data/RadioPics"));
  // Opening for writing creates an empty file, which is enough because the fake window only logs
  // the name; the folder must exist first.
  QFile(program_.filePath("Data/RadioPics/DX85.jpg")).open(QIODevice::WriteOnly);
  fenster_.istSichtbar = true;
  fenster_.fensterTitel = "Traffic";
  verkehr_.SenderNr = 1;
  verkehr_.sender().frequenz = 1001;
  verkehr_.sender().name = "RADIO 1 ";
  // The logo is looked up with X as the second character, so D385 finds `DX85.jpg`; afterwards "-"
  // replaces the code.
  verkehr_.sender().piText = "D385";
  settings_.EinstCheck[218] = true;
  tick(3);
  EXPECT_EQ(fenster_.fensterTitel, "Traffic - RADIO 1  (100.1 MHz)  ");
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"keine", "anzeigen", "logo DX85.jpg", "zeile status"}));
  EXPECT_EQ(verkehr_.sender().piText, "-");
  // The retry at S 40 needs the virtual pair; a code of other characters never names a file.
  VerkehrsLage lage;
  lage.S = lage.sekunde = 40;
  lage.virtPortNr = 4;
  lage.fixQualitaet = 1;
  takt_.schritt(lage);
  // The retry empties the "-", and an empty code makes the next tick show `Search.jpg` and store
  // "X".
  EXPECT_TRUE(verkehr_.sender().piText.isEmpty());
  fenster_.aufrufe.clear();
  tick(41);
  EXPECT_EQ(fenster_.aufrufe[2], "logo Search.jpg");
  EXPECT_EQ(verkehr_.sender().piText, "X");
  // The file really exists, so a lookup that followed the path out of `RadioPics` would find it
  // and the test would notice.
  QFile(program_.filePath("Data/x.jpg")).open(QIODevice::WriteOnly);
  verkehr_.sender().piText = "../x";  // would name Data/x.jpg
  tick(43);
  EXPECT_EQ(fenster_.aufrufe.last(), "zeile status");
  EXPECT_TRUE(fenster_.aufrufe.contains("logo nologo.jpg"));
  // Hidden: only the list, and only for the mini POI window with pictures.
  fenster_.istSichtbar = false;
  fenster_.miniPoi = true;
  fenster_.bilder = true;
  fenster_.aufrufe.clear();
  tick(45);
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"keine", "anzeigen"}));
}

}  // namespace
}  // namespace korvian
