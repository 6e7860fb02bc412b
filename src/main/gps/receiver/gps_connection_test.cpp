/*
 * Drives the GPS connection through its menu clicks and the loop's interface, then checks what
 * that leaves in the shared state, the port records, the settings and the faked window. The
 * neighbours are fakes that record calls, while the ports are real pseudo-terminals, so opening,
 * rate strings and sent bytes are exercised for real. A test usually fills the settings, places a
 * receiver on a port number, clicks, and reads the state back. The connect click is a toggle, so
 * tests with several rounds must disconnect before the next one. The loop's evaluation is replaced
 * by a counter, which shows when the connection calls it.
 */
#include "main/gps/receiver/gps_connection.h"

#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "main/gps/testing/connection_bench.h"
#include "main/gps/testing/pty_receiver.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/gps_values/virtual_ports.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::PtyEmpfaenger;

// The port number stored as the chosen GPS port. It is redirected to 29, so a test that wants this
// port to open has to place its receiver on 29, not on 12.
constexpr int kManuellerPort = 12;

// The connection with every neighbour faked, real PTYs behind the COM numbers: COM12 leads to
// a receiver's PTY (COM29's link).
class GpsConnectionTest : public ::testing::Test, protected testing::VerbindungsPruefstand {
 protected:
  // Leaves a disconnected connection with port 12 stored and no location source. Tests change
  // single settings afterwards, before the first click.
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    umleiten(kManuellerPort, 29);
    settings.EinstWerte[1][210] = QString::number(kManuellerPort);
    // Frequencies are stored as text with a decimal comma.
    settings.EinstWerte[1][245] = QStringLiteral("90,0");
    // Each text becomes its own coordinates, so "T9.2" in an expectation means row 9, column 2,
    // and a wrong row or column shows up as a different string.
    for (int zeile = 0; zeile < kLanguageTextRows; ++zeile) {
      for (int spalte = 0; spalte < 4; ++spalte) {
        texte.SprachTexte[zeile][spalte] = QStringLiteral("T%1.%2").arg(zeile).arg(spalte);
      }
    }
    // These rows have to be set after the loop, which would overwrite them. Rows 22 and 23 are the
    // two captions of the connect item, and `verbunden()` below compares against row 23.
    texte.SprachTexte[22][0] = QStringLiteral("&Verbinden");
    texte.SprachTexte[23][0] = QStringLiteral("&Trennen");
    // "#1" is the place where the port numbers are filled in: "Eingang #1" with 23 gives "Eingang
    // 23".
    texte.SprachTexte[30][2] = QStringLiteral("Eingang #1");
    texte.SprachTexte[31][2] = QStringLiteral("Ausgänge #1");
    fenster.setzeMenueText(GpsMenue::MGPS, 2, texte.SprachTexte[22][0]);
    fenster.pausenEcht = false;
    stand.ProgrammPfad = ordner.path();
    // Counting replaces the evaluation's work, so whatever it would do to ports or step does not
    // happen in these tests.
    verbindung.NMEA_Auswertung = [this] { ++auswertungen; };
    // Without this the outcome could depend on whether the machine running the test offers a
    // location source.
    verbindung.portSuche().standortQuelleVorhanden = [] { return false; };
  }

  // Toggles: the first call connects, the next one disconnects. Count the calls when adding steps
  // to a test.
  void verbinden() { verbindung.MGPS_Click(2); }
  // Reads the menu caption, not `stand.GPSAktiv`. Tests check both, so a caption that disagrees
  // with the real state is noticed.
  bool verbunden() const { return fenster.menueText(GpsMenue::MGPS, 2) == texte.SprachTexte[23][0]; }

  int auswertungen = 0;
};

TEST_F(GpsConnectionTest, ManualPortOpensAndTheLoopRuns) {
  // The receiver is silent, so the connection has to come up on the opened port alone, without any
  // received data.
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  fenster.setzeTitel(QStringLiteral("Korvian"));
  // An unfinished sentence from earlier reception. It must be gone after connecting, or its rest
  // would be joined to the first new bytes.
  puffer.append("$GPGGA,rest");
  verbinden();

  EXPECT_TRUE(stand.GPSAktiv);
  EXPECT_TRUE(verbunden());
  EXPECT_TRUE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  for (const GpsTimer timer :
       {GpsTimer::CommTimer, GpsTimer::SplitterTimer, GpsTimer::WorkTimer, GpsTimer::PlayerTimer}) {
    EXPECT_TRUE(fenster.timerLaeuft(timer));
  }
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(ports.GPSPort.PortNr, kManuellerPort);
  EXPECT_EQ(stand.GPSPortNr, kManuellerPort);
  // 0 means the port is open. The tests below show the other outcomes: 1 when a port does not
  // open, 2 when there is none to open.
  EXPECT_EQ(stand.Schritt, 0);
  EXPECT_TRUE(fenster.titel().endsWith(u" - COM12")) << fenster.titel().toStdString();
  EXPECT_TRUE(puffer.isEmpty());
  EXPECT_EQ(anzeige.verbindungen, 1);
  EXPECT_EQ(anzeige.schleifen, 1);
  EXPECT_EQ(dienste.poiBox, 1);
  // A plain connect does not evaluate, so the count of 1 after the second click comes from the
  // disconnect alone.
  EXPECT_EQ(auswertungen, 0);
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T9.2"));
  EXPECT_EQ(stand.VirtPortNr, 99);  // no pair stored: none is up, and that is no failure
  EXPECT_FALSE(ports.VirtPort.Offen);
  EXPECT_FALSE(fenster.hinweisTexte().contains(u"T27.2"));

  verbinden();
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_FALSE(verbunden());
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  EXPECT_EQ(auswertungen, 1);  // the evaluation closes the ports
  EXPECT_EQ(fenster.status, u"T34.1") << "the language's \"Keine GPS-Verbindung\"";
  EXPECT_EQ(anzeige.tempoNull, 1);
  EXPECT_EQ(fenster.titel(), stand.ProgrammName);
}

// A port that does not open leaves step 1, so the next evaluation reports it at once.
TEST_F(GpsConnectionTest, PortThatFailsToOpenLeavesStep1) {
  // `SetUp` redirects only port 12 and this test places no receiver, so 3 names a port that cannot
  // be opened. The connection stays active all the same, unlike with port "0".
  settings.EinstWerte[1][210] = QStringLiteral("3");
  verbinden();
  EXPECT_TRUE(stand.GPSAktiv);
  EXPECT_FALSE(ports.GPSPort.Offen);
  EXPECT_EQ(stand.Schritt, 1);
}

// A search that found no receiver left the location service as the source; at the next start
// the port of the last connection opens, and it stays open at the first rate a search tries
// rather than failing over a rate that names no rate.
TEST_F(GpsConnectionTest, TheKnownPortOpensAfterASearchThatEndedOnTheLocationService) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  settings.EinstCheck[200] = true;
  // This setting otherwise holds a rate string such as "9600,n,8,1". Here it holds a word that
  // cannot be used to open a port, so the open has to fall back to "4800,n,8,1".
  settings.EinstWerte[1][211] = QStringLiteral("LocationAPI");
  stand.GPSPortNr = kManuellerPort;
  verbinden();
  EXPECT_TRUE(stand.GPSAktiv);
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(ports.GPSPort.Einstellung, u"4800,n,8,1");
  EXPECT_EQ(stand.GPSPortNr, kManuellerPort);
  EXPECT_EQ(stand.Schritt, 0);
  // The fallback rate serves the opening only and must not be written back over the stored choice.
  EXPECT_EQ(settings.EinstWerte[1][211], u"LocationAPI") << "the stored setting stays as the search left it";
}

TEST_F(GpsConnectionTest, NoPortDisconnectsAtOnce) {
  // "0" stands for no port chosen. That ends in step 2 with the connection off again, whereas a
  // port that fails to open gives step 1 and stays active.
  settings.EinstWerte[1][210] = QStringLiteral("0");
  verbinden();
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_FALSE(verbunden());
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  EXPECT_FALSE(ports.GPSPort.Offen);
  EXPECT_EQ(stand.Schritt, 2);
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T36.2"));
}

TEST_F(GpsConnectionTest, ShiftSearchesThePortAnew) {
  // The receiver sits on 18 while 12 is both stored and last used, so ending on 18 proves that the
  // search ran and did not simply reuse the known port.
  PtyEmpfaenger empfaenger(tabelle, 18, PtyEmpfaenger::Art::Nmea, 4800,
                           "$GPGGA,120000.00,5007.120,N,00841.000,E,1,05,1.5,100.0,M,47.0,M,,*00\r\n"
                           "$GPVTG,0.0,T,,M,0.0,N,0.0,K,A*00\r\n");
  // Pauses really wait here, which gives the sending receiver time to deliver its sentences while
  // the ports are tried.
  fenster.pausenEcht = true;
  fenster.shift = true;
  stand.GPSPortNr = kManuellerPort;
  verbinden();
  EXPECT_TRUE(settings.EinstCheck[200]);
  EXPECT_EQ(stand.GPSPortNr, 18);
  // The port found also replaces the stored one, so the next connect starts from 18.
  EXPECT_EQ(settings.EinstWerte[1][210], u"18");
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(ports.GPSPort.PortNr, 18);
  EXPECT_TRUE(fenster.menueAktiv(GpsMenue::MLog, 18));
  EXPECT_TRUE(fenster.menueAktiv(GpsMenue::MOber, 22));
}

// The pair and the splitter come up from their stored set-up at connect; the splitter's
// outputs are listed once per program run.
TEST_F(GpsConnectionTest, PairAndSplitterComeUpFromTheStore) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  // Splitter input 23 with outputs 24 and 25, then the pair 20 and 21. The expectations below
  // follow these numbers into the state and the port table.
  WeiterleitungsEinrichtung{23, {24, 25}, 20, 21}.schreiben();
  settings.EinstCheck[215] = true;
  // One rate string is used for both the pair's port and the splitter's port.
  settings.EinstWerte[1][211] = QStringLiteral("9600,n,8,1");
  verbinden();

  EXPECT_EQ(stand.VirtPortNr, 20);
  EXPECT_EQ(stand.VirtGPSNr, 21);
  EXPECT_TRUE(ports.VirtPort.Offen);
  EXPECT_EQ(ports.VirtPort.Einstellung, u"9600,n,8,1");
  // The pair is entered crosswise: slot 9 takes the second number, 21, and slot 10 the first, 20.
  EXPECT_EQ(ports.PortTabelle[9], 21);
  EXPECT_EQ(ports.PortTabelle[10], 20);
  EXPECT_EQ(stand.XPortNr, 23);
  EXPECT_TRUE(ports.SplitterPort.Offen);
  EXPECT_EQ(ports.SplitterPort.Einstellung, u"9600,n,8,1");
  EXPECT_EQ(ports.PortTabelle[1], 24);
  EXPECT_EQ(ports.PortTabelle[2], 25);
  // Built from the two templates of `SetUp`, with the outputs joined by a comma.
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"XPort2 Eingang 23\r\nAusgänge 24,25"));
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T128.1:20\r\nT127.1:21"));

  // Disconnects. The output slot is then emptied by hand, so a second listing during the next
  // connect would show as 24 instead of 0.
  verbinden();
  ports.PortTabelle[1] = 0;
  fenster.hinweise.clear();
  verbinden();
  EXPECT_EQ(ports.PortTabelle[1], 0);
  // Joined first because `contains` on the list only matches whole entries, while this has to find
  // the name anywhere inside a notice.
  EXPECT_FALSE(fenster.hinweisTexte().join(u'|').contains(u"XPort2"));
}

// One way of reporting a missing splitter, with the number of notices and message boxes it must
// produce.
struct SplitterFall {
  bool hinweiseStattBoxen;
  int hinweise;
  int boxen;
};

TEST_F(GpsConnectionTest, MissingSplitterReportsAndTheGpsPortOpensAllTheSame) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  settings.EinstCheck[215] = true;
  // Setting 249 decides how the problem is reported: set gives one notice and no box, clear gives
  // one box and no such notice.
  for (const SplitterFall fall : {SplitterFall{true, 1, 0}, SplitterFall{false, 0, 1}}) {
    settings.EinstCheck[249] = fall.hinweiseStattBoxen;
    // The fakes collect across rounds. Without clearing, the notice of the first round would still
    // be counted in the second, which expects none.
    fenster.hinweise.clear();
    fenster.meldungen.clear();
    verbinden();
    // 99 marks that no splitter port is up, as it does for the pair in the first test.
    EXPECT_EQ(stand.XPortNr, 99);
    EXPECT_EQ(fenster.hinweisTexte().count(u"XPort2 T27.2"), fall.hinweise);
    // Must stop the test on a mismatch, since the first box is indexed right after.
    ASSERT_EQ(fenster.meldungen.size(), fall.boxen);
    if (fall.boxen > 0) {
      EXPECT_EQ(fenster.meldungen[0].titel, u"T28.2");
      EXPECT_EQ(fenster.meldungen[0].symbol, GpsVerbindungsFenster::Symbol::Kritisch);
    }
    EXPECT_TRUE(ports.GPSPort.Offen);
    // Disconnects, so that the click of the next round connects again.
    verbinden();
  }
}

TEST_F(GpsConnectionTest, SecondInstanceWithTheSplitterStopsQuietly) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                            QStringLiteral("XPort"), QStringLiteral("TRUE"));
  // Set beforehand so that its clearing can be seen.
  settings.EinstCheck[200] = true;
  settings.EinstCheck[249] = true;
  dienste.andereInstanz = true;
  verbinden();
  EXPECT_FALSE(settings.EinstCheck[200]);
  // The stored port is set to "0", and the connect therefore ends as with no port chosen: step 2
  // and not active.
  EXPECT_EQ(settings.EinstWerte[1][210], u"0");
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T33.2"));
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_EQ(stand.Schritt, 2);
}

// One combination of stored day and reset options, with the outcome expected. `tageZurueck` is how
// many days before the clock's today the stored day lies.
struct TagesFall {
  const char* name;
  int tageZurueck;
  bool taeglich;
  bool beiVerbindung;
  bool reset;
};

// The day distance is reset when the stored day is not today and the daily option is on, or at any
// connect when the other option is on. A stored day of yesterday without the daily option
// therefore changes nothing.
TEST_F(GpsConnectionTest, DayResetOnANewDayOrEveryConnection) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  const TagesFall faelle[] = {
      {"same day", 0, true, false, false},
      {"new day, daily reset", 1, true, false, true},
      {"new day, no daily reset", 1, false, false, false},
      {"same day, reset at connection", 0, false, true, true},
  };
  // The day is stored as text in the system's short date format, so the test has to build its
  // dates the same way for the comparison to work on any locale.
  const QString heute = QLocale::system().toString(clock.now().date(), QLocale::ShortFormat);
  for (const TagesFall& fall : faelle) {
    const QString tag = QLocale::system().toString(clock.now().date().addDays(-fall.tageZurueck), QLocale::ShortFormat);
    settings.EinstWerte[1][220] = tag;
    settings.EinstOptions[212] = fall.taeglich;
    settings.EinstOptions[213] = fall.beiVerbindung;
    // Not zero, so that a reset can be told from no reset.
    auswertung.fix.Tageskm = 12.5;
    fenster.hinweise.clear();
    verbinden();
    EXPECT_EQ(auswertung.fix.Tageskm == 0, fall.reset) << fall.name;
    // The stored day moves to today only together with a reset. In the third case it stays at
    // yesterday.
    EXPECT_EQ(settings.EinstWerte[1][220], fall.reset ? heute : tag) << fall.name;
    EXPECT_EQ(fenster.hinweisTexte().contains(u"T10.2"), fall.reset) << fall.name;
    verbinden();
  }
}

TEST_F(GpsConnectionTest, StationTableFromTheFrequenciesWithTheLowestAt87_5) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  // "80" lies below the lowest allowed frequency and is raised to 87.5, while "101,3" is in range
  // and only has its comma read as a decimal point.
  settings.EinstWerte[1][245] = QStringLiteral("80");
  settings.EinstWerte[1][246] = QStringLiteral("101,3");
  verbinden();
  ASSERT_TRUE(sender.tabelle.has_value());
  EXPECT_DOUBLE_EQ((*sender.tabelle)[0], 87.5);
  EXPECT_DOUBLE_EQ((*sender.tabelle)[1], 101.3);
  // The time stamp is put 16 seconds before the present tick count, not at it.
  EXPECT_EQ(sender.zeit, clock.tickMs() - 16000);
}

// With a station table the receiver is tuned to the chosen station, twice.
TEST_F(GpsConnectionTest, ReceiverIsTunedAndStartedByItsFrames) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  settings.EinstCheck[217] = true;
  // With a table already there, the chosen station and its 90.0 MHz are kept instead of a new
  // table being built.
  sender.neuNoetig = false;
  sender.frequenz = 90.0;
  verbinden();
  // The receiver's own reading takes the bytes as they come, also during the connection's pause
  // between the two tunes.
  const QByteArray tune = TmcFrames::tune(*TmcFrames::stationByte(90.0));
  // The order is part of the check: the version frame first, then the same tune frame twice.
  const QByteArray erwartet = TmcFrames::version() + tune + tune;
  // Bytes reach the receiver's side with a delay. Waiting for the length first keeps the exact
  // comparison below from running on a partial transfer.
  EXPECT_TRUE(testing::waitUntil([&] { return empfaenger.empfangen().size() >= erwartet.size(); }));
  EXPECT_EQ(empfaenger.empfangen(), erwartet);
  EXPECT_TRUE(stand.TMCAktiv);
  EXPECT_TRUE(sender.download.isValid());
}

TEST_F(GpsConnectionTest, ProgramsStartOncePerRun) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  settings.EinstWerte[1][251] = QStringLiteral("player --start");
  // "nicht gewählt" marks an empty program place and must not be started as a command.
  settings.EinstWerte[1][252] = QStringLiteral("nicht gewählt");
  settings.EinstOptions[220] = true;
  // Connect, disconnect, connect: two connections, but the command is expected only once.
  verbinden();
  verbinden();
  verbinden();
  EXPECT_EQ(dienste.befehle, QStringList{QStringLiteral("player --start")});
}

TEST_F(GpsConnectionTest, DisplayOrderOnlyRefreshes) {
  stand.AnzeigeAuftrag = 1;
  // Remembered because only the one redraw caused by the order counts, not those that came before.
  const int gezeichnet = fenster.neuGezeichnet;
  verbindung.Ablauf();
  EXPECT_EQ(auswertungen, 1);
  EXPECT_EQ(fenster.neuGezeichnet, gezeichnet + 1);
  EXPECT_FALSE(stand.GPSAktiv);
}

// Settings applied or a layout changed while disconnected leave a refresh pending: "Verbinden"
// draws it and connects all the same (else the menu said "Trennen" with no connection).
TEST_F(GpsConnectionTest, APendingDisplayRefreshDoesNotStopTheConnection) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  // Both pending orders have to behave alike, and the second round starts from the disconnected
  // state the first one leaves.
  for (const int auftrag : {1, 2}) {
    SCOPED_TRACE(auftrag);
    // The disconnect of the previous round evaluates too, so the count has to start at 0 again.
    auswertungen = 0;
    stand.AnzeigeAuftrag = auftrag;
    verbinden();
    EXPECT_EQ(auswertungen, 1) << "the refresh was not drawn";
    EXPECT_TRUE(stand.GPSAktiv);
    EXPECT_TRUE(ports.GPSPort.Offen);
    EXPECT_TRUE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
    verbinden();
    EXPECT_FALSE(stand.GPSAktiv);
  }
}

TEST_F(GpsConnectionTest, PauseStopsAndResumesTheTimers) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  verbinden();
  // Taken after connecting, so it includes the port. Pausing appends to it and resuming has to
  // bring back exactly this text.
  const QString titel = fenster.titel();
  verbindung.MGPS_Click(4);
  EXPECT_TRUE(stand.Pausiert);
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  EXPECT_EQ(fenster.titel(), titel + QStringLiteral(" * T24.0"));
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T37.2"));
  verbindung.MGPS_Click(4);
  EXPECT_FALSE(stand.Pausiert);
  EXPECT_TRUE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  EXPECT_EQ(fenster.titel(), titel);

  // Disconnecting while paused resumes first and still closes the loop.
  verbindung.MGPS_Click(4);
  verbinden();
  EXPECT_FALSE(stand.Pausiert);
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::AblaufTimer));
  // Pausing and resuming do not evaluate. The single call comes from the disconnect.
  EXPECT_EQ(auswertungen, 1);
}

TEST_F(GpsConnectionTest, ComCheckLeavesTheConnectionOffWithTheSirfPort) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  // The port is preset in the port record, while the check has to bring it into `stand.GPSPortNr`
  // and still end disconnected.
  ports.GPSPort.PortNr = kManuellerPort;
  verbindung.ComCheck();
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_FALSE(verbunden());
  EXPECT_EQ(stand.GPSPortNr, kManuellerPort);
}

// ---- Recording menu ----

class RecordingMenuTest : public GpsConnectionTest {
 protected:
  // Paths lie in the test's temporary folder, which goes away with the fixture.
  QString logPfad(const QString& name) const { return ordner.filePath(name); }
};

TEST_F(RecordingMenuTest, StartingAndStoppingAtOnceDeletesTheEmptyFile) {
  settings.EinstWerte[1][45] = logPfad(QStringLiteral("leer.log"));
  verbindung.MLOG_Click(2);
  EXPECT_TRUE(verbindung.LogAktiv());
  EXPECT_EQ(fenster.menueText(GpsMenue::Menu, 8), u"T8.0...");
  EXPECT_FALSE(fenster.menueAktiv(GpsMenue::MLog, 7));
  EXPECT_EQ(fenster.titel(), stand.ProgrammName + QStringLiteral(" - Log: ") + logPfad(QStringLiteral("leer.log")));
  // The file exists as soon as recording starts, even with no line in it. That is why stopping has
  // to remove it when it stayed empty.
  EXPECT_TRUE(QFileInfo::exists(logPfad(QStringLiteral("leer.log"))));
  verbindung.MLOG_Click(2);
  EXPECT_FALSE(verbindung.LogAktiv());
  EXPECT_FALSE(QFileInfo::exists(logPfad(QStringLiteral("leer.log"))));
  EXPECT_EQ(fenster.menueText(GpsMenue::MLog, 2), u"T52.0");
  EXPECT_TRUE(fenster.menueAktiv(GpsMenue::MLog, 18));
}

TEST_F(RecordingMenuTest, AFileWithLinesIsKept) {
  settings.EinstWerte[1][45] = logPfad(QStringLiteral("voll.log"));
  verbindung.MLOG_Click(2);
  // Written past the connection, directly into the recording. One line is enough for the file to
  // be kept when recording stops.
  ASSERT_TRUE(log.zeileSchreiben({}, "$GPGGA,1*00"));
  verbindung.MLOG_Click(2);
  EXPECT_TRUE(QFileInfo::exists(logPfad(QStringLiteral("voll.log"))));
}

TEST_F(RecordingMenuTest, AFileThatCannotBeOpenedKeepsRecordingOff) {
  // The folder "fehlt" is not there, so the file cannot be created.
  settings.EinstWerte[1][45] = logPfad(QStringLiteral("fehlt/nie.log"));
  verbindung.MLOG_Click(2);
  EXPECT_FALSE(verbindung.LogAktiv());
  ASSERT_EQ(fenster.hinweise.size(), 1);
  EXPECT_EQ(fenster.hinweise[0].text, u"Error Record LOG-File");
  EXPECT_EQ(fenster.hinweise[0].kategorie, 3);
  // The caption still offers to start, as no recording is running.
  EXPECT_EQ(fenster.menueText(GpsMenue::MLog, 2), u"T52.0");
}

// "Automatisch neue Datei": every connection records into a file named by its date and time.
TEST_F(RecordingMenuTest, AutomaticNameForEveryConnection) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  // An earlier name that the automatic one has to replace.
  settings.EinstWerte[1][45] = logPfad(QStringLiteral("alt.log"));
  fenster.setzeMenueHaken(GpsMenue::MLog, 15, true);
  fenster.setzeMenueHaken(GpsMenue::MLog, 3, true);
  verbinden();
  EXPECT_TRUE(verbindung.LogAktiv());
  // The clock stands at 12:34 on 1 May 2024. An hour later the same rule gives
  // "20240501_1334.log", so a second connection does not write into the first file.
  EXPECT_EQ(log.pfad(), logPfad(QStringLiteral("20240501_1234.log")));
  EXPECT_TRUE(fenster.hinweisTexte().contains(u"T1.2"));
  verbinden();
  verbindung.MLOG_Click(2);

  // After standby the loop connects again, an hour later.
  clock.advanceMs(3600 * 1000);
  verbinden();
  EXPECT_EQ(log.pfad(), logPfad(QStringLiteral("20240501_1334.log")));
}

TEST_F(RecordingMenuTest, ChoosingAFile) {
  // A log chosen for playback. Choosing a file to record into must drop it, because the start item
  // can serve only one of the two.
  stand.LogAbspielDatei = QStringLiteral("/tmp/wiedergabe.log");
  fenster.dateiAntwort = logPfad(QStringLiteral("neu.log"));
  verbindung.MLOG_Click(7);
  EXPECT_EQ(settings.EinstWerte[1][45], logPfad(QStringLiteral("neu.log")));
  EXPECT_TRUE(stand.LogAbspielDatei.isEmpty());
  EXPECT_TRUE(fenster.menueAktiv(GpsMenue::MLog, 2));
  EXPECT_EQ(fenster.menueText(GpsMenue::MLog, 2), u"T52.0 T8.0");
  // The fake notes a dialog as kind, proposed name, filter and folder, separated by bars. The
  // proposed name is empty here.
  EXPECT_EQ(fenster.dialoge.last(),
            QStringLiteral("speichern||") + GpsConnection::kLogFilter + u'|' + ordner.path() + QStringLiteral("/Log"));

  // With the touch screen the name is proposed from date and time; cancel clears the choice.
  settings.EinstCheck[201] = true;
  // An empty answer is a cancelled dialog. The file chosen above is then forgotten and the start
  // item is disabled.
  fenster.dateiAntwort.reset();
  verbindung.MLOG_Click(7);
  EXPECT_TRUE(fenster.dialoge.last().startsWith(u"speichern|20240501_1234.log|"));
  EXPECT_TRUE(settings.EinstWerte[1][45].isEmpty());
  EXPECT_FALSE(fenster.menueAktiv(GpsMenue::MLog, 2));
}

// Playback makes the track store read-only after saving and clearing it, and connects.
TEST_F(RecordingMenuTest, PlaybackMakesTheTrackStoreReadOnly) {
  TrackPoint track(clock);
  track.setAktDir(stand.ProgrammPfad);  // saving writes the track database below the program folder
  // The state only borrows the store, which lives in this test.
  stand.TrackObjekt = &track;
  stand.TrackStatus = 1;
  TrackPointRecord punkt = std::make_shared<col_TrackPoints>();
  // One point is put in, so that a count of 0 afterwards shows that the store was emptied.
  track.SetTrackPoint(punkt);
  const QString capture = testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log"));
  fenster.dateiAntwort = capture;
  verbindung.MLOG_Click(18);

  EXPECT_TRUE(track.ReadOnly());
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(stand.LogAbspielDatei, capture);
  EXPECT_TRUE(stand.GPSAktiv);
  EXPECT_TRUE(wiedergabe.offen());
  EXPECT_EQ(fenster.menueText(GpsMenue::Menu, 8), u"T7.0...");
  EXPECT_EQ(fenster.menueText(GpsMenue::MLog, 2), u"T51.0");
  // The lines come from the log, so the GPS port stays closed although the connection counts as
  // active.
  EXPECT_FALSE(ports.GPSPort.Offen);
  EXPECT_EQ(sender.wiedergaben, 1);

  // The start item ends the playback through the connection.
  verbindung.MLOG_Click(2);
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_EQ(fenster.menueText(GpsMenue::Menu, 8), u"T7.0");
}

TEST_F(RecordingMenuTest, CancelledPlaybackChoosesNothing) {
  stand.LogAbspielDatei = QStringLiteral("/tmp/alt.log");
  // No answer is set for the file dialog, which is the cancelled case. The earlier playback file
  // is cleared too, not kept as the choice.
  verbindung.MLOG_Click(18);
  EXPECT_TRUE(stand.LogAbspielDatei.isEmpty());
  EXPECT_FALSE(fenster.menueAktiv(GpsMenue::MLog, 2));
  EXPECT_EQ(fenster.titel(), stand.ProgrammName);
}

TEST_F(RecordingMenuTest, EvaluationDisconnectsAndShowsTheWindow) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  verbinden();
  // A chosen recording file, which the evaluation has to clear as well.
  settings.EinstWerte[1][45] = QStringLiteral("x.log");
  fenster.dateiAntwort = QStringLiteral("/tmp/eval.log");
  verbindung.MLOG_Click(10);
  EXPECT_FALSE(stand.GPSAktiv);
  EXPECT_EQ(stand.Schritt, 10);
  EXPECT_EQ(auswertungen, 2);  // one from the disconnect, one for step 10
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::SplitterTimer));
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::WorkTimer));
  EXPECT_EQ(dienste.aufrufe.count(u"LogAuswerten"), 1);
  EXPECT_TRUE(settings.EinstWerte[1][45].isEmpty());
  EXPECT_TRUE(stand.LogAbspielDatei.isEmpty());
}

TEST_F(RecordingMenuTest, OptionItemsToggle) {
  // Two clicks on each item cover both directions and leave it unticked.
  for (const int index : {3, 13, 14, 15}) {
    verbindung.MLOG_Click(index);
    EXPECT_TRUE(fenster.menueHaken(GpsMenue::MLog, index)) << index;
    verbindung.MLOG_Click(index);
    EXPECT_FALSE(fenster.menueHaken(GpsMenue::MLog, index)) << index;
  }
}

// ---- Extras ----

TEST_F(RecordingMenuTest, TrackingWithoutAUserSwitchesOfflineOn) {
  // Each click toggles the tick: this one switches on, the next off, the third on. With no user
  // name stored, switching on also forces setting 155, so the notice says "Offline".
  verbindung.MExtra_Click(2);
  EXPECT_TRUE(settings.EinstCheck[155]);
  EXPECT_EQ(fenster.hinweisTexte(), (QStringList{QStringLiteral("T49.2 (No User)"), QStringLiteral("T47.2 (Offline)")}));
  EXPECT_TRUE(fenster.menueHaken(GpsMenue::MExtra, 2));

  fenster.hinweise.clear();
  // Cleared so that the next notice says "Online". Switching off has to leave it that way.
  settings.EinstCheck[155] = false;
  verbindung.MExtra_Click(2);
  EXPECT_EQ(fenster.hinweisTexte(), QStringList{QStringLiteral("T46.2 (Online)")});
  EXPECT_FALSE(fenster.menueHaken(GpsMenue::MExtra, 2));

  // With a user name there is no "No User" notice, and tracking goes on online.
  settings.EinstWerte[1][256] = QStringLiteral("fahrer");
  fenster.hinweise.clear();
  verbindung.MExtra_Click(2);
  EXPECT_EQ(fenster.hinweisTexte(), QStringList{QStringLiteral("T47.2 (Online)")});
}

TEST_F(RecordingMenuTest, ExtrasCallTheirParts) {
  verbindung.MExtra_Click(3);
  verbindung.MExtra_Click(5);
  // In embedded mode with parameter 20 the same item opens the statistics as a window of its own,
  // recorded as "Statistik eigen".
  stand.EmbeddedModus = true;
  stand.DialogParameter = 20;
  verbindung.MExtra_Click(5);
  EXPECT_EQ(dienste.aufrufe, (QStringList{QStringLiteral("GPS_Tracking 1 0"), QStringLiteral("Statistik"),
                                          QStringLiteral("Statistik eigen")}));
}

TEST_F(RecordingMenuTest, ResetOfTheDayDistance) {
  auswertung.fix.Tageskm = 12.3456;
  auswertung.fix.Gesamtkm = 1234.56;
  verbindung.MExtra_Click(8);
  EXPECT_EQ(auswertung.fix.Tageskm, 0);
  // The day's distance has three decimals and the total one, so 1234.56 is shown as 1234.6. The
  // total is not reset.
  EXPECT_EQ(fenster.kilometer, u"0.000 / 1234.6 km");
  // Changes only the unit shown: the number stays 1234.6.
  settings.EinstCheck[204] = true;
  verbindung.Kilometer_DblClick();
  EXPECT_EQ(fenster.kilometer, u"0.000 / 1234.6 miles");
}

}  // namespace
}  // namespace korvian

namespace korvian {
namespace {

// What the loop asks of the connection, through its interface.
TEST_F(GpsConnectionTest, LoopSideOfTheConnection) {
  PtyEmpfaenger empfaenger(tabelle, 29, PtyEmpfaenger::Art::Stumm, 4800);
  testing::nichtBlockierend(empfaenger.master());
  // Calls go through the base interface, as the loop makes them.
  GpsLoopConnection& schleife = verbindung;
  EXPECT_FALSE(schleife.verbunden());
  verbinden();
  EXPECT_TRUE(schleife.verbunden());

  // A port that does not open gives step 1.
  settings.EinstWerte[1][210] = QStringLiteral("3");
  // The step is returned to the caller, with the same meaning as `stand.Schritt` after a connect:
  // 1 for a port that does not open, 0 for an open one.
  EXPECT_EQ(schleife.NMEA_INIT(), 1);
  settings.EinstWerte[1][210] = QString::number(kManuellerPort);
  EXPECT_EQ(schleife.NMEA_INIT(), 0);

  // Writes go out whole, beyond one block of the port layer.
  empfaenger.empfangenLeeren();
  const QByteArray lang(1300, 'x');
  schleife.ComSchreiben(ports.GPSPort, lang);
  EXPECT_TRUE(testing::waitUntil([&] { return empfaenger.empfangen().size() >= lang.size(); }));
  EXPECT_EQ(empfaenger.empfangen(), lang);

  schleife.ComSchliessen(ports.GPSPort);
  EXPECT_FALSE(ports.GPSPort.Offen);
  // Closing keeps the port number and rate in the record, so the same record can be opened again
  // without a new set-up.
  EXPECT_TRUE(schleife.ComOeffnen(ports.GPSPort));

  // The factory is replaced before the service is asked for, so the test decides which one is
  // created.
  verbindung.portSuche().standortdienstAnlegen = [] {
    return std::unique_ptr<Standortdienst>(QtStandortdienst::standard());
  };
  schleife.standortdienstNeu();
  EXPECT_NE(stand.standortdienst, nullptr);
  schleife.standortdienstFreigeben();
  EXPECT_EQ(stand.standortdienst, nullptr);
}

}  // namespace
}  // namespace korvian
