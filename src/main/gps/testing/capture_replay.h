#pragma once

// Replays a receiver capture through the GPS core as the port loop would feed it.

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "platform/machine/system_clock_setter.h"

#include <QFile>

#include <algorithm>

namespace korvian::testing {

// The capture's bytes without its comment lines ("#").
inline QByteArray captureWithoutComments(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.startsWith('#')) data += line + '\n';
  }
  return data;
}

// The capture's lines from its first position with a fix on, without the position sentences
// (GGA, GNS, RMC) that report none: a receiver that keeps its fix however slowly a loaded
// machine takes its lines. The program ends a connection whose receiver has had no fix for
// minutes (five while it sees satellites), and a capture paced by a test's own timer can take
// that long over a stretch that lasted seconds.
inline QByteArray captureKeepingItsFix(const QByteArray& capture) {
  // The fix field of a position sentence: GGA's quality, RMC's status, GNS's mode letters.
  const auto reportsFix = [](const QByteArray& type, const QByteArray& field) {
    if (type == "RMC") return field == "A";
    if (type == "GGA") return !field.isEmpty() && field != "0";
    return field.count('N') < field.size();
  };
  QByteArray kept;
  bool fixSeen = false;
  for (const QByteArray& line : capture.split('\n')) {
    const QByteArray type = line.mid(3, 3);
    if (type == "GGA" || type == "RMC" || type == "GNS") {
      if (!reportsFix(type, line.split(',').value(type == "RMC" ? 2 : 6))) continue;
      fixSeen = true;
    }
    if (fixSeen && !line.isEmpty()) kept += line + '\n';
  }
  return kept;
}

// Evaluates the bytes 512 at a time, as they arrive from a port, into a buffer the GPS loop
// keeps short; `taken(ergebnis, auswertung)` runs after each taken sentence.
template <typename Taken>
void replayCapture(const QByteArray& data, Taken taken) {
  ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  UnavailableClockSetter setter;
  ClockShift zeit(clock, setter);
  NmeaAuswertung auswertung(zeit);
  const GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = true};
  auswertung.schleifeGestartet(true);
  NmeaPuffer puffer;
  const QByteArray withEnd = data + "$";
  for (qsizetype pos = 0; pos < withEnd.size(); pos += 512) {
    puffer.append(QByteArrayView(withEnd).sliced(pos, std::min<qsizetype>(512, withEnd.size() - pos)));
    puffer.begrenzen();
    for (;;) {
      const AuswertungsErgebnis ergebnis = auswertung.NMEA_Auswertung(puffer, schleife);
      if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
      taken(ergebnis, auswertung);
    }
  }
}

}  // namespace korvian::testing
