// The GPS loop's path from the receiver port to the virtual port, the evaluation, the NMEA log
// and the splitter, over damaged copies of real captures. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer, so a memory fault fails the test.
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/receiver/port_reading.h"
#include "main/gps/loop/sentence_outputs.h"

#include "common/testing/byte_mutations.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "main/gps/testing/loop_parts.h"
#include "main/gps/testing/pty_reads.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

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
// Bytes read from the start of each capture, which bounds the time one run takes.
constexpr qsizetype kAufnahmeAnfang = 6000;

// One complete run of the loop with pseudo-terminals in place of the devices. aufbauen() has to
// succeed before durchlaufen(), which writes to the receiver's master side and reads what comes
// out at the other ends. An object serves one run, since durchlaufen() closes the log at its end.
class SchleifeStrecke : testing::SchleifenTeile {
 public:
  bool aufbauen(QString* fehler) {
    gps_ = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kGpsCom), fehler);
    splitter_ = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(kSplitterCom), fehler);
    paar_ = VirtuellesPortpaar::anlegen(tabelle, kVirtCom, kNaviCom, fehler);
    if (!gps_ || !splitter_ || !paar_) return false;
    // A blocking master would hold up the test as soon as the splitter has nothing waiting to be
    // read.
    testing::nichtBlockierend(splitter_->master());
    for (auto [port, nummer] : {std::pair{&ports.GPSPort, kGpsCom}, {&ports.VirtPort, kVirtCom},
                                {&ports.SplitterPort, kSplitterCom}, {&navi, kNaviCom}}) {
      if (!portOeffnen(*port, nummer)) return false;
    }
    return ausgabenStarten(QStringLiteral("damaged.log"));
  }
  // The body runs before the members are destroyed, so the ports are closed while their
  // pseudo-terminals still exist. It also runs after a failed aufbauen(), when some ports may not
  // have been opened.
  ~SchleifeStrecke() {
    for (ComPortRec* port : {&ports.GPSPort, &ports.VirtPort, &ports.SplitterPort, &navi}) {
      comms.ComSchliessen(*port);
    }
  }

  ::testing::AssertionResult durchlaufen(const QByteArray& daten) {
    // Collects what arrives at the navigation end of the virtual pair. It must equal the input
    // byte for byte, damage included.
    QByteArray beimNavi;
    for (qsizetype ab = 0; ab < daten.size(); ab += W32Comms::kBlockGroesse) {
      const QByteArrayView stueck =
          QByteArrayView(daten).sliced(ab, std::min(W32Comms::kBlockGroesse, daten.size() - ab));
      // A short write counts as a failure too, since the comparison at the end needs every byte to
      // have gone in.
      if (::write(gps_->master(), stueck.data(), static_cast<size_t>(stueck.size())) != stueck.size()) {
        return ::testing::AssertionFailure() << "receiver PTY refused bytes";
      }
      leser.tick();
      puffer.begrenzen();
      // One block can complete several sentences or none, so the evaluation is repeated until it
      // reports that no sentence is left.
      for (;;) {
        const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, {.gpsAktiv = true});
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
        ausgaben.nachSatz(ergebnis, auswertung, {.pcJetzt = clock.now()});
        // Drained after each sentence, because a pseudo-terminal holds only a limited amount and
        // nothing else reads this end.
        splitterLeeren();
      }
      // Damaged input may never complete a sentence, so the buffer must stay bounded by itself.
      // One block above the limit is tolerated.
      if (puffer.size() > kPufferGrenze + W32Comms::kBlockGroesse) {
        return ::testing::AssertionFailure() << "buffer holds " << puffer.size() << " bytes";
      }
      // Asks for the bytes still due: all sent so far less those already received. If 300 were
      // sent and 280 have arrived, it waits for 20, so a late remainder is caught up in the next
      // round.
      beimNavi += testing::portLesenBis(comms, navi, ab + stueck.size() - beimNavi.size());
    }
    if (beimNavi != daten) return ::testing::AssertionFailure() << "raw copy differs";
    // Closed before reading, so that lines still held back are in the file.
    ausgaben.log.schliessen();
    QFile log(ordner.filePath("damaged.log"));
    if (!log.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "no log";
    for (const QByteArray& zeile : log.readAll().split('\n')) {
      // The piece behind the last line feed is empty and is no log line.
      if (zeile.isEmpty()) continue;
      // Splitting at the line feed leaves the CR at the end of the line. It is taken off here, and
      // the condition below checks that it was one.
      const QByteArray satz = zeile.chopped(1);
      // Sentences of kMaxSatzLaenge or more are exempt from the checksum test; shorter ones in the
      // log must match theirs.
      if (!zeile.endsWith('\r') || !satz.startsWith('$') ||
          (satz.size() < kMaxSatzLaenge && !SystemAPI::nmeaChecksumMatches(satz))) {
        return ::testing::AssertionFailure() << "log line " << zeile.toHex().toStdString();
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  void splitterLeeren() { testing::masterLeeren(splitter_->master()); }

  std::unique_ptr<PtyEndpunkt> gps_;
  std::unique_ptr<PtyEndpunkt> splitter_;
  std::unique_ptr<VirtuellesPortpaar> paar_;
};

TEST(GpsSchleifeRobustheit, DamagedCapturesPassTheLoopSafely) {
  testing::coreApplication();
  const QDir ordner(testing::sharedDataPath(QStringLiteral("nmea")));
  const QStringList aufnahmen = ordner.entryList({"*.log"}, QDir::Files);
  // With an empty or wrong directory the loop would run no case and the test would pass without
  // testing anything.
  ASSERT_GT(aufnahmen.size(), 10);
  // The fixed seed makes the damage repeatable. All runs draw from this one generator, so leaving
  // out a capture changes the damage done to those after it.
  testing::ByteMutator zufall(20261213);
  // Every seventh capture, two damaged copies each (each tick waits for the ports a few ms).
  for (qsizetype i = 0; i < aufnahmen.size(); i += 7) {
    QFile datei(ordner.filePath(aufnahmen[i]));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray anfang = datei.read(kAufnahmeAnfang);
    for (int variante = 0; variante < 2; ++variante) {
      // A new object for each variant, so no buffer content, open port or log carries over from
      // the run before.
      SchleifeStrecke strecke;
      QString fehler;
      ASSERT_TRUE(strecke.aufbauen(&fehler)) << fehler.toStdString();
      EXPECT_TRUE(strecke.durchlaufen(zufall.mutate(anfang)))
          << aufnahmen[i].toStdString() << " variant " << variante;
    }
  }
}

}  // namespace
}  // namespace korvian
