// Real captures from a PTY receiver through the reading timer and the loop control, with a
// real virtual port pair and a splitter of two outputs; the timer handlers are called directly.
#include "main/gps/loop/gps_loop_control.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/receiver/port_reading.h"
#include "main/gps/receiver/whole_write.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/gps/testing/loop_parts.h"
#include "main/gps/testing/pty_reads.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvian {
namespace {

using testing::kGpsCom;
using testing::kNaviCom;
using testing::kSplitterCom;
using testing::kVirtCom;
constexpr int kAusgang1 = 22;
constexpr int kAusgang2 = 23;
// Of a longer capture only the first 32 KB are played.
constexpr qsizetype kAufnahmeHoechstens = 32 * 1024;

// The connection side over the real port access.
class PortVerbindung : public GpsLoopConnection {
 public:
  // Only a reference is kept, so `comms` must outlive this object.
  explicit PortVerbindung(const W32Comms& comms) : comms_(comms) {}
  int NMEA_INIT() override { return 0; }
  void MGPS_Click(int) override {}
  void MLOG_Click(int) override {}
  bool verbunden() const override { return true; }
  bool ComOeffnen(ComPortRec& port) override {
    // Success is read from the port record, not from the call.
    comms_.ComOeffnen(port);
    return port.Offen;
  }
  void ComSchliessen(ComPortRec& port) override { comms_.ComSchliessen(port); }
  void ComSchreiben(ComPortRec& port, QByteArrayView daten) override { ganzSchreiben(comms_, port, daten); }
  void standortdienstNeu() override {}
  void standortdienstFreigeben() override {}

 private:
  const W32Comms& comms_;
};

// Drops the lines that start with "#". Splitting "a\n" gives "a" and an empty piece, and each gets
// an LF again, so the last LF is one too many and is chopped: the result is "a\n", as it came in.
QByteArray ohneKommentare(const QByteArray& daten) {
  QByteArray ergebnis;
  for (const QByteArray& zeile : daten.split('\n')) {
    if (!zeile.startsWith('#')) ergebnis += zeile + '\n';
  }
  ergebnis.chop(1);
  return ergebnis;
}

// Every "$" sentence of the stream that passes its checksum, in order: a sentence ends at its
// line end or the next "$".
QByteArrayList pruefbareSaetze(const QByteArray& daten) {
  QByteArrayList saetze;
  for (const QByteArray& zeile : daten.split('\n')) {
    const QByteArrayList teile = zeile.split('$');
    // Piece 0 is what stands before the first "$" and belongs to no sentence.
    for (qsizetype i = 1; i < teile.size(); ++i) {
      QByteArray satz = '$' + teile[i];
      while (satz.endsWith('\r') || satz.endsWith(' ')) satz.chop(1);
      // Trailing CRs are gone by now, so a CR still found ends the sentence early and what follows
      // it is stray text.
      const qsizetype cr = satz.indexOf('\r');
      if (cr >= 0) satz.truncate(cr);
      if (SystemAPI::nmeaChecksumMatches(satz)) saetze << satz;
    }
  }
  return saetze;
}

// The test bench around one GpsLoopControl: a PTY plays the receiver, and the navigation side and
// the two splitter outputs are read back. The ports, buffer and outputs of the base class are
// constructed before the members here, so loop_ can be set up with them.
class LoopStrecke : testing::SchleifenTeile {
 public:
  // The PTY ends, the port pair and the splitter are created before any port is opened, because
  // the port numbers lead to them. Returns false with the reason in `fehler` when a part is
  // missing or a port does not open.
  bool aufbauen(QString* fehler) {
    gps_ = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kGpsCom), fehler);
    paar_ = VirtuellesPortpaar::anlegen(tabelle, kVirtCom, kNaviCom, fehler);
    splitter_ = PtySplitter::anlegen(tabelle, kSplitterCom, {kAusgang1, kAusgang2}, fehler);
    if (!gps_ || !paar_ || !splitter_) return false;
    for (auto [port, nummer] : {std::pair{&ports.GPSPort, kGpsCom}, {&ports.VirtPort, kVirtCom},
                                {&ports.SplitterPort, kSplitterCom}, {&navi, kNaviCom},
                                {&aus1_, kAusgang1}, {&aus2_, kAusgang2}}) {
      if (!portOeffnen(*port, nummer)) {
        *fehler = QStringLiteral("COM%1 not opened").arg(nummer);
        return false;
      }
    }
    // Setting the interval does not start the timer; durchlaufen() reads it to know how far to
    // move the clock.
    timer_.setInterval(GpsLoopControl::kLiveMs);
    return ausgabenStarten(QStringLiteral("capture.log"));
  }
  // The destructor body runs before the members go, so the ports are closed while the PTY ends
  // still exist.
  ~LoopStrecke() {
    for (ComPortRec* port : {&ports.GPSPort, &ports.VirtPort, &ports.SplitterPort, &navi, &aus1_, &aus2_}) {
      comms.ComSchliessen(*port);
    }
  }

  // Feeds `daten` in blocks; returns the bytes at the navigation side and both splitter outputs.
  std::array<QByteArray, 3> durchlaufen(const QByteArray& daten) {
    std::array<QByteArray, 3> empfangen;
    for (qsizetype ab = 0; ab < daten.size(); ab += W32Comms::kBlockGroesse) {
      const QByteArrayView stueck =
          QByteArrayView(daten).sliced(ab, std::min(W32Comms::kBlockGroesse, daten.size() - ab));
      // A short write ends the feeding; the bytes missing at the navigation side then fail the
      // comparison in the test.
      if (::write(gps_->master(), stueck.data(), static_cast<size_t>(stueck.size())) != stueck.size()) break;
      // The loop changes this interval itself, so the clock moves by the value in force, as if the
      // timer had just fired.
      clock.advanceMs(timer_.interval());
      // The reading timer ticks until the block is read (the raw copy shows it).
      const QDeadlineTimer ceiling(testing::eventWaitMs());
      // The target is the total up to this block, and only the missing part is asked for: with
      // `ab` 1000, a block of 300 bytes and 1100 received, 200 are left. Without this wait the
      // loop would be called on a block still in transit.
      while (empfangen[0].size() < ab + stueck.size() && !ceiling.hasExpired()) {
        leser.tick();
        empfangen[0] += testing::portLesenBis(comms, navi, ab + stueck.size() - empfangen[0].size(), 100);
      }
      if (empfangen[0].size() < ab + stueck.size()) break;  // the caller sees the bytes that never came
      loop_.NMEA_Auswertung();
      empfangen[1] += comms.ComLesen(aus1_);
      empfangen[2] += comms.ComLesen(aus2_);
    }
    ausgaben.log.schliessen();
    // The splitter passes on what is left while events run.
    for (int still = 0; still < 3;) {
      const QByteArray eins = testing::portLesenBis(comms, aus1_, 1 << 30, 20);
      const QByteArray zwei = testing::portLesenBis(comms, aus2_, 1 << 30, 20);
      still = eins.isEmpty() && zwei.isEmpty() ? still + 1 : 0;
      empfangen[1] += eins;
      empfangen[2] += zwei;
    }
    return empfangen;
  }

  // An empty result can also mean that the file could not be opened.
  QByteArray log() const {
    QFile datei(ordner.filePath("capture.log"));
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
  }

 private:
  PortVerbindung verbindung_{comms};
  ComPortRec aus1_, aus2_;
  QTimer timer_;
  bool gpsAktiv_ = true;
  int gpsPortNr_ = kGpsCom;
  int anzeigeAuftrag_ = 0;
  bool tmcAktiv_ = false;
  double fahrzeitStart_ = 0;
  double gammaStand_ = 0;
  double gammaFaktor_ = 0;
  int schritt_ = 0;
  qint64 vorigeDatenZeit_ = 0;
  // Members are initialised in the order of their declaration, so loop_ has to stay below the
  // values, verbindung_ and timer_ it is given.
  GpsLoopControl loop_{{gpsAktiv_, gpsPortNr_, anzeigeAuftrag_, tmcAktiv_, fahrzeitStart_,
                        stand.LetzteDatenZeit, gammaStand_, gammaFaktor_, schritt_,
                        vorigeDatenZeit_},
                       verbindung_, ports, puffer, auswertung, ausgaben, timer_, clock};
  std::unique_ptr<PtyEndpunkt> gps_;
  std::unique_ptr<VirtuellesPortpaar> paar_;
  std::unique_ptr<PtySplitter> splitter_;
};

QByteArray zeilen(const QByteArrayList& saetze, const QByteArray& ende) {
  QByteArray text;
  for (const QByteArray& satz : saetze) text += satz + ende;
  return text;
}

// The navigation side must get the raw bytes unchanged, including sentences with a bad checksum,
// while the log and both splitter outputs must hold exactly the sentences that pass it, in their
// order.
TEST(GpsLoopCaptures, EveryCaptureReachesPairLogAndSplitterWhole) {
  testing::coreApplication();
  const QDir ordner(testing::sharedDataPath(QStringLiteral("nmea")));
  const QStringList aufnahmen = ordner.entryList({"*.log"}, QDir::Files, QDir::Name);
  // With an empty or wrong data directory the loop below would pass without checking anything.
  ASSERT_GT(aufnahmen.size(), 10);
  for (const QString& name : aufnahmen) {
    SCOPED_TRACE(name.toStdString());
    QFile datei(ordner.filePath(name));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray daten = ohneKommentare(datei.read(kAufnahmeHoechstens));
    // A capture cut off here ends at its last whole line.
    const QByteArray ganz = daten.left(daten.lastIndexOf('\n') + 1);
    // Built anew for each capture, so no buffer, counter or log carries over to the next.
    LoopStrecke strecke;
    QString fehler;
    ASSERT_TRUE(strecke.aufbauen(&fehler)) << fehler.toStdString();
    const std::array<QByteArray, 3> empfangen = strecke.durchlaufen(ganz);
    // Compared as a bool, so a failure does not print the whole capture.
    EXPECT_TRUE(empfangen[0] == ganz) << "navigation side differs";
    const QByteArrayList saetze = pruefbareSaetze(ganz);
    EXPECT_EQ(strecke.log(), zeilen(saetze, "\r\n"));
    // The splitter outputs carry one more LF after each sentence than the log does.
    EXPECT_EQ(empfangen[1], zeilen(saetze, "\r\n\n"));
    EXPECT_EQ(empfangen[2], zeilen(saetze, "\r\n\n"));
  }
}

}  // namespace
}  // namespace korvian
