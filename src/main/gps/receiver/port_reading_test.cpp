#include "main/gps/receiver/port_reading.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "main/gps/testing/loop_parts.h"
#include "main/gps/testing/pty_reads.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvian {
namespace {

constexpr int kGpsCom = 18;
constexpr int kTmcCom = 19;
constexpr int kVirtCom = 20;
constexpr int kNaviCom = 21;

// A receiver on a PTY, a TMC receiver on another, the virtual pair with the navigation
// program's side opened as that program would.
class PortLeserTest : public ::testing::Test, protected testing::PortTeile {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(ordner.isValid());
    QString fehler;
    gps = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kGpsCom), &fehler);
    ASSERT_TRUE(gps) << fehler.toStdString();
    tmc = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kTmcCom), &fehler);
    ASSERT_TRUE(tmc) << fehler.toStdString();
    paar = VirtuellesPortpaar::anlegen(tabelle, kVirtCom, kNaviCom, &fehler);
    ASSERT_TRUE(paar) << fehler.toStdString();
    testing::nichtBlockierend(tmc->master());
    oeffnen(ports.GPSPort, kGpsCom);
    oeffnen(ports.VirtPort, kVirtCom);
    oeffnen(navi, kNaviCom);
    leser.hinweis = [this](const QString& text, int, bool, int) { hinweise.append(text); };
    leser.textEmulationGestartet = QStringLiteral("TMC emulation");
    leser.uhrzeitText = [] { return QStringLiteral("12:00:00"); };
    clock.advanceMs(60000);
  }
  void TearDown() override {
    for (ComPortRec* port : {&ports.GPSPort, &ports.TMCPort, &ports.VirtPort, &navi}) {
      comms.ComSchliessen(*port);
    }
  }

  void oeffnen(ComPortRec& port, int nummer) {
    ASSERT_TRUE(portOeffnen(port, nummer)) << nummer;
  }

  static void schreiben(const PtyEndpunkt& endpunkt, QByteArrayView daten) {
    ASSERT_EQ(::write(endpunkt.master(), daten.data(), static_cast<size_t>(daten.size())),
              daten.size());
  }

  // What the navigation program reads while the pair passes the bytes on.
  QByteArray naviLesen(qsizetype erwartet) { return testing::portLesenBis(comms, navi, erwartet); }
  QByteArray tmcEmpfangen() { return testing::masterLeeren(tmc->master()); }

  NmeaPuffer puffer;
  ManualClock clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
  GpsVerbindungsStand stand;
  PortLeser leser{comms, ports, puffer, clock, stand};
  std::unique_ptr<PtyEndpunkt> gps;
  std::unique_ptr<PtyEndpunkt> tmc;
  std::unique_ptr<VirtuellesPortpaar> paar;
  QStringList hinweise;
};

// Captures read in port-sized pieces: the buffer and the navigation program both get every
// byte, unchanged and in order.
TEST_F(PortLeserTest, TheRawStreamReachesBufferAndNavigationProgramUnchanged) {
  for (const char* name : {"bu353s4.log", "ublox-zed-f9p-nmea.log", "gpsdf.log"}) {
    SCOPED_TRACE(name);
    QFile datei(testing::sharedDataPath(QStringLiteral("nmea/") + name));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray aufnahme = datei.readAll();
    QByteArray imPuffer;
    QByteArray beimNavi;
    for (qsizetype ab = 0; ab < aufnahme.size(); ab += W32Comms::kBlockGroesse) {
      const QByteArrayView stueck = QByteArrayView(aufnahme).sliced(
          ab, std::min(W32Comms::kBlockGroesse, aufnahme.size() - ab));
      schreiben(*gps, stueck);
      leser.tick();
      imPuffer += puffer.view().toByteArray();
      puffer.clear();
      beimNavi += naviLesen(ab + stueck.size() - beimNavi.size());
    }
    EXPECT_TRUE(imPuffer == aufnahme);
    EXPECT_TRUE(beimNavi == aufnahme);
  }
}

TEST_F(PortLeserTest, TmcRecordsGoBeforeTheFirstSentenceOfAnyTalker) {
  oeffnen(ports.TMCPort, kTmcCom);
  const QByteArray record("?\x00\x00SRECORD?", 10);
  schreiben(*tmc, record);
  schreiben(*gps, "1.0,M*1C\r\n$PGRME,15.0,M*1C\r\n");
  leser.tick();
  EXPECT_EQ(puffer.view(), "1.0,M*1C\r\n" + record + "$PGRME,15.0,M*1C\r\n");
  EXPECT_EQ(naviLesen(puffer.size()), puffer.view());
  EXPECT_TRUE(leser.TMCEingabe.isEmpty());
  // Without a sentence start the records are appended to the buffer, not sent on.
  puffer.clear();
  schreiben(*tmc, record);
  schreiben(*gps, "E,1*00\r\n");
  leser.tick();
  EXPECT_EQ(puffer.view(), "E,1*00\r\n" + record);
  EXPECT_EQ(naviLesen(8), "E,1*00\r\n");
}

// The loop takes the buffer later than the port is read (a busy machine): records read before
// still wait in front of the sentence when the next ones come. A record whose data bytes hold "$"
// stays whole, and the new ones go behind it.
TEST_F(PortLeserTest, RecordsReadBeforeTheLoopTookTheEarlierOnesStayWhole) {
  oeffnen(ports.TMCPort, kTmcCom);
  const QByteArray mitDollar("?\xD3\x12$\x40GPSX?", 10);
  const QByteArray zweiter("?\xD3\x12\x80\x00" "ABCD?", 10);
  schreiben(*tmc, mitDollar);
  schreiben(*gps, "$GPGGA,1*00\r\n");
  leser.tick();
  schreiben(*tmc, zweiter);
  schreiben(*gps, "$GPRMC,2*00\r\n");
  leser.tick();
  EXPECT_TRUE(puffer.view() == mitDollar + zweiter + "$GPGGA,1*00\r\n$GPRMC,2*00\r\n")
      << puffer.view().toByteArray().toHex().toStdString();
}

// A backlog on the TMC port longer than a read's block: the record cut by the block's end waits
// for its rest instead of being split by the sentence bytes read meanwhile.
TEST_F(PortLeserTest, ARecordCutByTheReadsBlockWaitsForItsRest) {
  oeffnen(ports.TMCPort, kTmcCom);
  QByteArray records;
  for (int i = 0; records.size() <= W32Comms::kBlockGroesse; ++i) {
    records += "?\xD3\x12$" + QByteArray(1, static_cast<char>('A' + i % 26)) + "GPSX?";
  }
  ASSERT_NE(W32Comms::kBlockGroesse % kTmcRecordLaenge, 0);
  schreiben(*tmc, records);
  schreiben(*gps, "$GPGGA,1*00\r\n");
  leser.tick();
  // The loop may take the buffer now: it holds whole records only.
  const qsizetype ganz = W32Comms::kBlockGroesse / kTmcRecordLaenge * kTmcRecordLaenge;
  EXPECT_TRUE(puffer.view() == records.first(ganz) + "$GPGGA,1*00\r\n")
      << puffer.view().toByteArray().toHex().toStdString();
  schreiben(*gps, "$GPRMC,2*00\r\n");
  leser.tick();
  EXPECT_TRUE(puffer.view() == records + "$GPGGA,1*00\r\n$GPRMC,2*00\r\n")
      << puffer.view().toByteArray().toHex().toStdString();
}

TEST_F(PortLeserTest, ATrafficReceiverAloneIsReadEveryTick) {
  comms.ComSchliessen(ports.GPSPort);
  oeffnen(ports.TMCPort, kTmcCom);
  const QByteArray record("?\x00\x00SRECORD?", 10);
  schreiben(*tmc, record);
  leser.tick();
  EXPECT_TRUE(puffer.isEmpty());
  leser.eigenerTmcPort = true;
  leser.tick();
  EXPECT_EQ(puffer.view(), record);
  EXPECT_EQ(naviLesen(record.size()), record);
}

TEST_F(PortLeserTest, NavigationRequestsGoToTheReceiverOrAreAnsweredByTheEmulation) {
  oeffnen(ports.TMCPort, kTmcCom);
  const QByteArray version("\xFF\x56\x78\x78\x56", 5);
  const QByteArray antwortV("\x3F\x00\x00\x56\x04\x23\x21\x01\x01\x3F", 10);
  // Ticks until `fertig` holds, while the pair passes the bytes on.
  const auto ticken = [this](const std::function<bool()>& fertig, int ms = testing::eventWaitMs()) {
    return testing::waitUntil([&] {
      leser.tick();
      return fertig();
    }, ms);
  };
  QByteArray beimNavi;
  QByteArray beimTmc;
  const auto naviHat = [&](qsizetype n) {
    return [&, n] {
      beimNavi += comms.ComLesen(navi);
      return beimNavi.size() >= n;
    };
  };

  // The receiver is silent: the emulation answers the version request.
  comms.ComSchreiben(navi, version);
  EXPECT_TRUE(ticken(naviHat(10)));
  EXPECT_EQ(beimNavi, antwortV);
  EXPECT_EQ(hinweise, QStringList{"TMC emulation 12:00:00"});

  // While the receiver delivers, requests go to the TMC receiver and are not answered.
  stand.LetzteDatenZeit = clock.tickMs();
  beimNavi.clear();
  comms.ComSchreiben(navi, version);
  EXPECT_TRUE(ticken([&] {
    beimTmc += tmcEmpfangen();
    return beimTmc.size() >= version.size();
  }));
  EXPECT_EQ(beimTmc, version);
  EXPECT_FALSE(ticken(naviHat(1), 200));

  // With internet traffic data the emulation answers as well and replays them from the start.
  int replay = 5;
  leser.InternetTMCStatus = &replay;
  comms.ComSchreiben(navi, version);
  EXPECT_TRUE(ticken(naviHat(10)));
  EXPECT_EQ(beimNavi, antwortV);
  EXPECT_EQ(replay, 1);
}

}  // namespace
}  // namespace korvian
