#pragma once

// A sky of 44 satellites in view: the last two seconds of a receiver of four systems (16 GPS
// and SBAS, 10 GLONASS, 10 Galileo and 7 BeiDou satellites in view, 25 of them used), each
// second joined by the QZSS satellite that another receiver reports.

#include "common/testing/shared_data.h"
#include "main/gps/testing/capture_replay.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvian::testing {

inline constexpr const char* kCrowdedSkyCapture = "nmea/ublox-neo-m9n-nmea.log";
inline constexpr const char* kQzssCapture = "nmea/sl869.log";
inline constexpr int kCrowdedSkyInView = 44;
inline constexpr int kCrowdedSkyUsed = 25;

// The sentences of the sky; empty when a capture is missing.
inline QByteArray crowdedSky() {
  const QList<QByteArray> lines =
      captureWithoutComments(sharedDataPath(QString::fromLatin1(kCrowdedSkyCapture))).split('\n');
  QByteArray qzss;
  for (const QByteArray& line : captureWithoutComments(sharedDataPath(QString::fromLatin1(kQzssCapture))).split('\n')) {
    if (line.startsWith("$QZGSV")) {
      qzss = line;
      break;
    }
  }
  qsizetype start = -1;
  int seconds = 0;
  for (qsizetype i = lines.size() - 1; i >= 0 && seconds < 2; --i) {
    if (!lines[i].startsWith("$GNRMC")) continue;
    start = i;
    ++seconds;
  }
  if (qzss.isEmpty() || seconds < 2) return {};
  QByteArray sky;
  for (qsizetype i = start; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    sky += line + "\r\n";
    // After the last BeiDou group of the second.
    const QList<QByteArray> fields = line.split(',');
    if (line.startsWith("$GBGSV") && fields.size() > 2 && fields[1] == fields[2]) sky += qzss.trimmed() + "\r\n";
  }
  return sky;
}

}  // namespace korvian::testing
