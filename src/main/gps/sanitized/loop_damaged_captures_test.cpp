// The GPS loop's path from the receiver port to the virtual port, the evaluation, the NMEA log
// and the splitter, over damaged copies of real captures. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer, so a memory fault fails the test.
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/port_reading.h"
#include "main/gps/sentence_outputs.h"

#include "common/testing/byte_mutations.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "main/gps/testing/pty_reads.h"
#include "platform/pty_port.h"
#include "platform/registry.h"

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
constexpr qsizetype kAufnahmeAnfang = 6000;

class SchleifeStrecke {
 public:
  bool aufbauen(QString* fehler) {
    gps_ = PtyEndpunkt::anlegen(tabelle_.virtuellerPortPfad(kGpsCom), fehler);
    splitter_ = PtyEndpunkt::anlegen(tabelle_.virtuellerPortPfad(kSplitterCom), fehler);
    paar_ = VirtuellesPortpaar::anlegen(tabelle_, kVirtCom, kNaviCom, fehler);
    if (!gps_ || !splitter_ || !paar_) return false;
    testing::nichtBlockierend(splitter_->master());
    for (auto [port, nummer] : {std::pair{&ports_.GPSPort, kGpsCom}, {&ports_.VirtPort, kVirtCom},
                                {&ports_.SplitterPort, kSplitterCom}, {&navi_, kNaviCom}}) {
      port->PortNr = static_cast<qint16>(nummer);
      comms_.ComOeffnen(*port);
      if (!port->Offen) return false;
    }
    ausgaben_.einstellungen.splitterAktiv = true;
    ausgaben_.VirtPortNr = kVirtCom;
    auswertung_.schleifeGestartet(false);
    return ausgaben_.log.oeffnen(ordner_.filePath("damaged.log"));
  }
  ~SchleifeStrecke() {
    for (ComPortRec* port : {&ports_.GPSPort, &ports_.VirtPort, &ports_.SplitterPort, &navi_}) {
      comms_.ComSchliessen(*port);
    }
  }

  ::testing::AssertionResult durchlaufen(const QByteArray& daten) {
    QByteArray beimNavi;
    for (qsizetype ab = 0; ab < daten.size(); ab += W32Comms::kBlockGroesse) {
      const QByteArrayView stueck =
          QByteArrayView(daten).sliced(ab, std::min(W32Comms::kBlockGroesse, daten.size() - ab));
      if (::write(gps_->master(), stueck.data(), static_cast<size_t>(stueck.size())) != stueck.size()) {
        return ::testing::AssertionFailure() << "receiver PTY refused bytes";
      }
      leser_.tick();
      puffer_.begrenzen();
      for (;;) {
        const AuswertungsErgebnis ergebnis = auswertung_.NMEA_Auswertung(puffer_, {.gpsAktiv = true});
        if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
        ausgaben_.nachSatz(ergebnis, auswertung_, {.pcJetzt = clock_.now()});
        splitterLeeren();
      }
      if (puffer_.size() > kPufferGrenze + W32Comms::kBlockGroesse) {
        return ::testing::AssertionFailure() << "buffer holds " << puffer_.size() << " bytes";
      }
      beimNavi += testing::portLesenBis(comms_, navi_, ab + stueck.size() - beimNavi.size());
    }
    if (beimNavi != daten) return ::testing::AssertionFailure() << "raw copy differs";
    ausgaben_.log.schliessen();
    QFile log(ordner_.filePath("damaged.log"));
    if (!log.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "no log";
    for (const QByteArray& zeile : log.readAll().split('\n')) {
      if (zeile.isEmpty()) continue;
      const QByteArray satz = zeile.chopped(1);
      if (!zeile.endsWith('\r') || !satz.startsWith('$') ||
          (satz.size() < kMaxSatzLaenge && !SystemAPI::nmeaChecksumMatches(satz))) {
        return ::testing::AssertionFailure() << "log line " << zeile.toHex().toStdString();
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  void splitterLeeren() { testing::masterLeeren(splitter_->master()); }

  QTemporaryDir ordner_;
  Registry::ScopedStoreFolder store_{ordner_.path()};
  ComPortTabelle tabelle_{ordner_.path() + QStringLiteral("/Data/VirtualPort")};
  W32Comms comms_{tabelle_};
  GpsPorts ports_;
  ComPortRec navi_;
  NmeaPuffer puffer_;
  ManualClock clock_{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  NmeaAuswertung auswertung_{zeit_};
  GpsVerbindungsStand stand_;
  PortLeser leser_{comms_, ports_, puffer_, clock_, stand_};
  SatzAusgaben ausgaben_{comms_, ports_, zeit_};
  std::unique_ptr<PtyEndpunkt> gps_;
  std::unique_ptr<PtyEndpunkt> splitter_;
  std::unique_ptr<VirtuellesPortpaar> paar_;
};

TEST(GpsSchleifeRobustheit, DamagedCapturesPassTheLoopSafely) {
  testing::coreApplication();
  const QDir ordner(testing::sharedDataPath(QStringLiteral("nmea")));
  const QStringList aufnahmen = ordner.entryList({"*.log"}, QDir::Files);
  ASSERT_GT(aufnahmen.size(), 10);
  testing::ByteMutator zufall(20261213);
  // Every seventh capture, two damaged copies each (each tick waits for the ports a few ms).
  for (qsizetype i = 0; i < aufnahmen.size(); i += 7) {
    QFile datei(ordner.filePath(aufnahmen[i]));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray anfang = datei.read(kAufnahmeAnfang);
    for (int variante = 0; variante < 2; ++variante) {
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
