#pragma once

#include "common/run/clock.h"
#include "main/gps/loop/tmc_station_table.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvian {

// The station search of an RDS/TMC receiver, one step per call of the GPS loop: it cycles
// through the four station slots, moves the receiver across the FM band in steps of 0.1 MHz
// while the decoding lets it go on, moves stations with traffic data to the front and shows
// the search in the RDS label.
class TmcSenderSuche {
 public:
  TmcSenderSuche(TmcSenderTabelle& tabelle, const Clock& clock) : t_(tabelle), clock_(clock) {}

  void schritt();
  // After a long outage or standby: the current station is tuned again in 10 s.
  void nachAusfall();

  bool spezialModul = false;      // check 247 "spez. RDS/FM-Modul angeschlossen"
  bool internetDownload = false;  // check 255 "Download aus Internet"
  int* InternetTMCStatus = nullptr;
  std::function<void(const QByteArray&)> senden;       // a tuning frame to the receiver
  std::function<void(const QString&)> rdsInfo;         // the label `RDS_Info`
  // [Messages] 134 filled with the frequency, round and slot; [Messages] 138.
  std::function<QString(const QString&, int, int)> suchText;
  std::function<QString()> rundenText;
  HinweisFunktion hinweis;

  qint64 TMCSchrittZeit = 0;
  qint64 TMCSuchStart = 0;
  qint64 TMCSenderWechsel = 0;
  bool TMCSenderGetauscht = false;

  static constexpr int kBandAnfang = 875;  // 87.5 MHz
  static constexpr int kHoechsterCode = 205;  // 108.0 MHz
  static constexpr int kRunden = 6;

 private:
  void senderWaehlen();
  // The next frequency, when one is due; false when none was.
  bool suchSchritt();
  void warten();
  void wechseln(int kandidat);
  bool belegt(int code, int slot, bool eigenerZaehlt) const;
  void rahmen(int code);
  qint64 jetzt() const { return clock_.tickMs(); }

  TmcSenderTabelle& t_;
  const Clock& clock_;
};

}  // namespace korvian
