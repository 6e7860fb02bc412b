/*
 * Moves log lines into the receive buffer and holds one line read ahead until its second is due. A
 * line's time decides whether a new second begins; lines without a time go with the second in
 * progress. Between calls the line read ahead, the current second and the tick for the next one
 * are kept.
 */
#include "main/gps/logs/playback_pacing.h"

#include <algorithm>

namespace korvian {

namespace {

constexpr qint64 kAufholenNachMs = 5000;
constexpr double kSekundeMs = 1000.0;

}  // namespace

bool LogWiedergabe::amEnde() {
  if (!vorgelesen_) vorgelesen_ = zeilen_.naechste();
  return !vorgelesen_.has_value();
}

void LogWiedergabe::lesen(qint64 jetztMs, double faktor, NmeaPuffer& puffer) {
  while (puffer.size() <= kPufferVoll && !amEnde()) {
    const std::optional<int> sekunde = sekundeDerZeile(*vorgelesen_);
    if (sekunde && sekunde != sekunde_) {
      // The line stays read ahead, so a later call tries it again.
      if (sekunde_ && takt_ > jetztMs) return;
      neueSekunde(jetztMs, faktor);
      sekunde_ = sekunde;
    }
    QByteArray zeile = std::move(*vorgelesen_);
    vorgelesen_.reset();
    // Records without a sentence go in as they are.
    if (zeile.contains('*')) zeile.append("\r\n");
    puffer.append(zeile);
  }
}

void LogWiedergabe::neueSekunde(qint64 jetztMs, double faktor) {
  // Each second is timed from the start of the one before; the first one, and one after a
  // stall of the loop, from now.
  const bool vonJetzt = !sekunde_ || takt_ + kAufholenNachMs < jetztMs;
  // With takt_ at 5000, a call at 5040 and factor 10, the next second is due at 6000, not 6040, so
  // late calls do not add up.
  const qint64 basis = vonJetzt ? jetztMs : takt_;
  takt_ = basis + static_cast<qint64>(kSekundeMs * 0.1 * std::clamp(faktor, 0.0, 20.0));
}

std::optional<int> LogWiedergabe::sekundeDerZeile(const QByteArray& zeile) {
  const qsizetype start = zeile.indexOf('$');
  // "$", two characters, the three of the type and a comma make seven.
  if (start < 0 || zeile.size() < start + 7) return std::nullopt;
  const QByteArray art = zeile.mid(start + 3, 3);
  int feld = 0;
  if (art == "GGA" || art == "RMC" || art == "GNS" || art == "ZDA") {
    feld = 1;
  } else if (art == "GLL") {
    feld = 5;
  } else {
    return std::nullopt;
  }
  const QList<QByteArray> felder = zeile.mid(start).split(',');
  if (felder.size() <= feld) return std::nullopt;
  const QByteArray& zeit = felder[feld];
  if (zeit.size() < 6) return std::nullopt;
  bool h = false, m = false, sek = false;
  const int stunden = zeit.left(2).toInt(&h);
  const int minuten = zeit.mid(2, 2).toInt(&m);
  const int sekunden = zeit.mid(4, 2).toInt(&sek);
  if (!h || !m || !sek) return std::nullopt;
  // 120000.00 gives 43200; the fraction is ignored.
  return stunden * 3600 + minuten * 60 + sekunden;
}

}  // namespace korvian
