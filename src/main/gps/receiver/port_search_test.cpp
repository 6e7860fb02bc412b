/*
 * Runs ComPortAuto against simulated receivers on numbered ports and checks what it leaves behind:
 * the port code, settings 210 and 211, the window's title and raw text, and the queries the
 * receivers saw. The fixture supplies the environment and a fake location service; a test sets up
 * receivers, stored settings and service status before it starts the search. Changes in mid-search
 * are made through fenster.beiEreignissen, which runs when the search handles events. The last
 * test feeds fixed byte strings straight to probeAuswerten.
 */
#include "main/gps/receiver/port_search.h"

#include "common/testing/shared_data.h"
#include "main/gps/receiver/receiver_commands.h"
#include "main/gps/testing/port_environment.h"
#include "main/gps/testing/pty_receiver.h"
#include <QFile>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::PtyEmpfaenger;

// The search looks only at the status, so bericht gives no position and hoheGenauigkeit does
// nothing.
class FakeStandortdienst : public Standortdienst {
 public:
  explicit FakeStandortdienst(int status) : status_(status) {}
  int status() const override { return status_; }
  std::optional<StandortBericht> bericht() const override { return std::nullopt; }
  void hoheGenauigkeit() override {}

 private:
  int status_;
};

QByteArray capture(const char* name) {
  QFile datei(testing::sharedDataPath(QStringLiteral("nmea/") + QLatin1String(name)));
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(datei.open(QIODevice::ReadOnly));
  return datei.readAll();
}

// Each frame is 48 bytes: 4 of header, 40 of payload, 2 of checksum and 2 of trailer. Two frames
// give 96 bytes, enough to pass the 60-byte limit, and hold one boundary between them.
QByteArray sirfFrames(int anzahl) {
  QByteArray frames;
  for (int i = 0; i < anzahl; ++i) frames += ReceiverCommands::sirfFrame(QByteArray(40, '\x29'));
  return frames;
}

class PortSucheTest : public ::testing::Test, protected testing::PortUmgebung {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    // The search title needs a text that is not empty, or titelOhneSuche could not recognise and
    // remove it.
    texte.SprachTexte[70][1] = QStringLiteral(" - Suche");
    texte.SprachTexte[71][1] = QStringLiteral(" (SiRF)");
    // A search is cancellable only if GPSAktiv is set when it starts. It also makes the listening
    // loop handle events on each pass, which the tests with beiEreignissen rely on.
    stand.GPSAktiv = true;
    // Both callbacks read the members when they are called, so a test can still change
    // dienstStatus or quelleVorhanden after SetUp.
    suche.standortdienstAnlegen = [this] { return std::make_unique<FakeStandortdienst>(dienstStatus); };
    suche.standortQuelleVorhanden = [this] { return quelleVorhanden; };
  }

  // Relies on the exact debug line that probe writes first, so a change of that text must be made
  // here as well.
  bool geprueft(int port) const {
    return fenster.debugZeilen.contains(QStringLiteral("PortInit 4 -> Port %1").arg(port));
  }

  PortSuche suche{comms, ports, stand, einstellungen, fenster};
  int dienstStatus = Standortdienst::kLaeuft;
  bool quelleVorhanden = true;
};

// 38400 is the rate of round 2, which runs only because round 1 at 4800 left marke at 0 for this
// port.
TEST_F(PortSucheTest, NmeaAt38400IsFoundInTheRoundAfter4800) {
  PtyEmpfaenger empfaenger(tabelle, 18, PtyEmpfaenger::Art::Nmea, 38400, capture("bu353s4.log"));
  suche.ComPortAuto();

  EXPECT_EQ(stand.GPSPortNr, 18);
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(settings.EinstWerte[1][210], u"18");
  EXPECT_EQ(settings.EinstWerte[1][211], u"38400,n,8,1");
  EXPECT_TRUE(fenster.titel().endsWith(u" - COM18")) << fenster.titel().toStdString();
  EXPECT_EQ(empfaenger.proben(), (QList<int>{4800, 38400}));
  EXPECT_TRUE(fenster.rohdaten().endsWith(u"..OK!\r\n"));
  EXPECT_FALSE(fenster.timerLaeuft(GpsTimer::CommTimer));
}

TEST_F(PortSucheTest, SirfFramesGivePortPlus80) {
  // 20 + 80 = 100. The SiRF branch puts no port number in the title, so the plain program name is
  // expected.
  PtyEmpfaenger empfaenger(tabelle, 20, PtyEmpfaenger::Art::Sirf, 4800, sirfFrames(6));
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 100);
  EXPECT_EQ(fenster.titel(), stand.ProgrammName);
  EXPECT_TRUE(fenster.rohdaten().endsWith(u"..SIRF!\r\n"));
}

// The frame boundary arrives only in the last listening round: one boundary is SiRF as well.
TEST_F(PortSucheTest, OneSirfBoundaryInTheLastRoundIsSirfToo) {
  PtyEmpfaenger empfaenger(tabelle, 20, PtyEmpfaenger::Art::Stumm, 4800);
  bool gesendet = false;
  fenster.beiEreignissen = [&] {
    // The counter reaches 10 after the tenth read, so these frames arrive in time for the eleventh
    // and last. That single look gives 24, with no further look to turn it into 25. The flag
    // limits this to one burst, as events are handled twice per pass.
    if (suche.ProbeZaehler == PortSuche::kListenRunden && !gesendet) {
      gesendet = true;
      empfaenger.senden(sirfFrames(2));
    }
  };
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 100);
}

// A modem is asked once in the whole search; the virtual pair's and the splitter's ports are
// never opened; without a receiver the location service is chosen.
TEST_F(PortSucheTest, ModemAndForwardingPortsAreNotProbedAgain) {
  QString fehler;
  auto paar = VirtuellesPortpaar::anlegen(tabelle, 21, 22, &fehler);
  auto splitter = PtySplitter::anlegen(tabelle, 23, {24}, &fehler);
  ASSERT_TRUE(paar && splitter) << fehler.toStdString();
  // Ports 21, 22 and 24 are excluded through this table. Port 23 is not entered here; ComPortAuto
  // excludes it if XPortNr holds it.
  ports.PortTabelle[GpsPorts::kVirtGpsIndex] = 22;
  ports.PortTabelle[GpsPorts::kVirtPortIndex] = 21;
  ports.PortTabelle[1] = 24;
  PtyEmpfaenger modem(tabelle, 17, PtyEmpfaenger::Art::Modem, 4800);
  // The silent port keeps marke at 0 and so makes all five rounds run. With the modem alone the
  // search would stop after one round, and its single query would prove nothing.
  PtyEmpfaenger stumm(tabelle, 19, PtyEmpfaenger::Art::Stumm, 4800);
  suche.ComPortAuto();

  EXPECT_EQ(modem.proben().size(), 1);
  EXPECT_EQ(suche.PortStatus[17], 2);
  EXPECT_EQ(stumm.proben().size(), 5);  // rounds 1..5: it stayed silent in each
  for (const int port : {21, 22, 23, 24}) {
    EXPECT_FALSE(geprueft(port)) << port;
    EXPECT_EQ(suche.PortStatus[static_cast<size_t>(port)], 2) << port;
  }
  EXPECT_EQ(stand.GPSPortNr, 49);
  EXPECT_EQ(settings.EinstWerte[1][211], u"LocationAPI");
  EXPECT_EQ(fenster.intervalle[GpsTimer::SplitterTimer], 450);
  EXPECT_TRUE(fenster.titel().endsWith(u" - Location API"));
}

TEST_F(PortSucheTest, NoReceiverAndNoLocationSourceGives55) {
  // With no location source either, the search has to end in the branch that stores 55.
  quelleVorhanden = false;
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 55);
  EXPECT_EQ(fenster.titel(), stand.ProgrammName);
}

TEST_F(PortSucheTest, DisconnectingCancelsWith77AndNoBox) {
  PtyEmpfaenger empfaenger(tabelle, 25, PtyEmpfaenger::Art::Nmea, 4800, capture("bu353s4.log"));
  fenster.beiEreignissen = [&] {
    // Cleared while port 3 is being probed, so the check before port 4 ends the search and port 25
    // is never reached.
    if (geprueft(3)) stand.GPSAktiv = false;
  };
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 77);
  EXPECT_TRUE(empfaenger.proben().isEmpty());
  EXPECT_TRUE(fenster.meldungen.isEmpty());
  EXPECT_EQ(fenster.titel(), stand.ProgrammName);
}

// A search broken off in a later round keeps the stored rate (or the location service) for the
// next connection, not the rate that round was trying.
TEST_F(PortSucheTest, DisconnectingInALaterRoundKeepsTheStoredRate) {
  for (const char* gespeichert : {"38400,n,8,1", "LocationAPI"}) {
    SCOPED_TRACE(gespeichert);
    PtyEmpfaenger stumm(tabelle, 25, PtyEmpfaenger::Art::Stumm, 4800);
    settings.EinstWerte[1][211] = QString::fromLatin1(gespeichert);
    // The previous pass left GPSAktiv false and GPSPortNr at 77. Without this reset the second
    // search could not be cancelled.
    stand.GPSAktiv = true;
    stand.GPSPortNr = 0;
    // For the stored LocationAPI the service must report kFehlt, or the search would end before
    // any port is scanned.
    dienstStatus = Standortdienst::kFehlt;
    fenster.beiEreignissen = [&] {
      // 4800 shows that round 1 has begun. The stored 38400 gets there after a silent round 0,
      // LocationAPI at once because round 0 is skipped.
      if (settings.EinstWerte[1][211] == u"4800,n,8,1") stand.GPSAktiv = false;
    };
    suche.ComPortAuto();
    EXPECT_EQ(stand.GPSPortNr, 77);
    EXPECT_EQ(settings.EinstWerte[1][211].toStdString(), gespeichert);
    fenster.beiEreignissen = nullptr;
  }
}

TEST_F(PortSucheTest, KnownPortOpensWithoutSearch) {
  PtyEmpfaenger empfaenger(tabelle, 26, PtyEmpfaenger::Art::Nmea, 4800, capture("bu353s4.log"));
  stand.GPSPortNr = 26;
  suche.ComPortAuto();
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(fenster.titel(), stand.ProgrammName + QStringLiteral(" - COM26"));
  // The port is open and yet no query arrived, since bekannterPort does not send one.
  EXPECT_TRUE(empfaenger.proben().isEmpty());
}

// With "LocationAPI" stored and a service that answers, no port is opened at all.
TEST_F(PortSucheTest, StoredLocationServiceOpensNoPort) {
  PtyEmpfaenger empfaenger(tabelle, 26, PtyEmpfaenger::Art::Nmea, 4800, capture("bu353s4.log"));
  settings.EinstWerte[1][211] = QStringLiteral("LocationAPI");
  // Set beforehand so that the check below proves that the search cleared it.
  settings.EinstCheck[217] = true;
  // A service that is still waiting is enough; only kFehlt sends the search on to the ports.
  dienstStatus = Standortdienst::kWartet;
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 49);
  EXPECT_FALSE(settings.EinstCheck[217]);
  EXPECT_TRUE(empfaenger.proben().isEmpty());
  EXPECT_TRUE(fenster.rohdaten().contains(u"Found..Location API"));
}

TEST_F(PortSucheTest, StoredLocationServiceWithoutSourceScans) {
  PtyEmpfaenger empfaenger(tabelle, 26, PtyEmpfaenger::Art::Nmea, 4800, capture("bu353s4.log"));
  settings.EinstWerte[1][211] = QStringLiteral("LocationAPI");
  // The source is reported as present and the service is created, but its status rejects it. The
  // scan then starts with 4800 and leaves that rate in place of LocationAPI.
  dienstStatus = Standortdienst::kFehlt;
  suche.ComPortAuto();
  EXPECT_EQ(stand.GPSPortNr, 26);
  EXPECT_EQ(settings.EinstWerte[1][211], u"4800,n,8,1");
}

// The presence scan opens every port once at 14400 and leaves the rate and the GPS port as
// they were.
TEST_F(PortSucheTest, PresenceScanOpensEachPortOnceAt14400) {
  PtyEmpfaenger erster(tabelle, 18, PtyEmpfaenger::Art::Nmea, 4800, capture("bu353s4.log"));
  PtyEmpfaenger zweiter(tabelle, 27, PtyEmpfaenger::Art::Stumm, 4800);
  settings.EinstWerte[1][211] = QStringLiteral("9600,n,8,1");
  suche.Suchmodus = true;
  // In a normal search this known port would be opened straight away; Suchmodus skips that step
  // and reopens it after the scan.
  stand.GPSPortNr = 18;
  suche.ComPortAuto();

  EXPECT_EQ(erster.proben(), (QList<int>{14400}));
  EXPECT_EQ(zweiter.proben(), (QList<int>{14400}));
  EXPECT_EQ(settings.EinstWerte[1][211], u"9600,n,8,1");
  // 0 means that the port could be opened, 1 that it could not, which is the result the presence
  // scan delivers.
  EXPECT_EQ(suche.PortStatus[18], 0);
  EXPECT_EQ(suche.PortStatus[5], 1);
  EXPECT_TRUE(ports.GPSPort.Offen);
  EXPECT_EQ(ports.GPSPort.PortNr, 18);
  EXPECT_EQ(ports.GPSPort.Einstellung, u"9600,n,8,1");
}

struct ProbeFall {
  const char* name;
  QByteArray daten;
  int ergebnis;
  bool sirfStatus;
  bool tmc;
};

TEST(PortProbeTest, ClassifiesWhatAPortSent) {
  // 70 bytes long, so one sentence passes the length limit, but a second is needed to supply the
  // next '$'. The checksum is a dummy, as probeAuswerten does not verify it.
  const QByteArray gga = "$GPGGA,120000.00,5007.120,N,00841.000,E,1,05,1.5,100.0,M,47.0,M,,*00\r\n";
  // The zero bytes are added separately because they would end a string literal. The 60 filler
  // bytes here and in status lift the data over the length limit.
  const QByteArray tmcFehler = QByteArray("Err") + QByteArray(2, '\0') + "?" + QByteArray(60, 'x');
  const QByteArray status = QByteArray("$\x12\x01\x00\x13\xB0\xB3", 7) + QByteArray(60, 'x');
  const ProbeFall faelle[] = {
      {"nmea", gga + gga, 10, false, false},
      {"short nmea is not judged", gga.left(50), 0, false, false},
      {"unknown talker type", QByteArray("$GPXYZ,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8\r\n$GP"), 0,
       false, false},
      {"modem", "ATV1Q0\rOK\r\n", -2, false, false},
      {"one sirf boundary", sirfFrames(2), 24, false, false},
      {"tmc receiver", tmcFehler, 0, false, true},
      {"sirf status", status, 0, true, false},
  };
  for (const ProbeFall& fall : faelle) {
    // Works on a copy because probeAuswerten may empty its buffer.
    QByteArray b = fall.daten;
    PortProbe probe;
    probeAuswerten(b, probe);
    EXPECT_EQ(probe.ergebnis, fall.ergebnis) << fall.name;
    EXPECT_EQ(probe.sirfStatus, fall.sirfStatus) << fall.name;
    EXPECT_EQ(probe.tmcEmpfaenger, fall.tmc) << fall.name;
  }
  // A second look at the same frames counts the second boundary.
  QByteArray frames = sirfFrames(2);
  PortProbe probe;
  probeAuswerten(frames, probe);
  probeAuswerten(frames, probe);
  EXPECT_EQ(probe.ergebnis, 25);
}

}  // namespace
}  // namespace korvian
