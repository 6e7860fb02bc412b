// Real receiver captures drive the volume regulation: the speeds the GPS core evaluates from
// every capture go to the PlayerTimer tick, one tick per evaluated sentence.
#include "common/testing/shared_data.h"
#include "main/gps/nmea_buffer.h"
#include "main/gps/nmea_evaluation.h"
#include "main/shell/testing/player_fixture.h"
#include "platform/system_clock_setter.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace korvian {
namespace {

// The speeds of a capture as the GPS loop evaluates it, one per sentence.
std::vector<int> speedsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.startsWith('#')) data += line + '\n';
  }
  data += '$';
  ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  UnavailableClockSetter setter;
  ClockShift zeit(clock, setter);
  NmeaAuswertung auswertung(zeit);
  const GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = true};
  auswertung.schleifeGestartet(true);
  NmeaPuffer puffer;
  std::vector<int> speeds;
  for (qsizetype pos = 0; pos < data.size(); pos += 512) {
    puffer.append(QByteArrayView(data).sliced(pos, std::min<qsizetype>(512, data.size() - pos)));
    puffer.begrenzen();
    while (auswertung.NMEA_Auswertung(puffer, schleife).art != AuswertungsErgebnis::Art::KeinSatz) {
      speeds.push_back(auswertung.fix.Geschwindigkeit);
    }
  }
  return speeds;
}

class PlayerCapturesTest : public testing::PlayerFixture {};

TEST_F(PlayerCapturesTest, TheVolumeStaysInRangeAndMovesAtMostSixPointsATick) {
  const QDir folder(testing::sharedDataPath(QStringLiteral("nmea")));
  const QStringList logs = folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  if (logs.isEmpty()) GTEST_SKIP() << "no captures in " << folder.path().toStdString();
  // The captures were taken at walking pace: the regulation points are set low enough for their
  // speeds to reach every line and the mute speed.
  const char* points[] = {"2", "30", "6", "60", "12", "90", "19"};
  for (int n = 0; n < 7; ++n) setValue(230 + n, QLatin1String(points[n]));
  const double returnVolume = 30;  // value 231
  int regulatedTicks = 0;
  int fastCaptures = 0;
  for (const QString& log : logs) {
    SCOPED_TRACE(log.toStdString());
    const std::vector<int> speeds = speedsOf(folder.filePath(log));
    control.Bezugsgeschwindigkeit = 0;
    control.Sollautstaerke = 0;
    mixer.devices[0] = {returnVolume, returnVolume};
    double before = volume();
    bool fast = false;
    for (const int speed : speeds) {
      fix.Geschwindigkeit = speed;
      fast = fast || speed > 2;
      tick();
      const double now = volume();
      ASSERT_GE(now, 0);
      ASSERT_LE(now, 100);
      if (now != before) ++regulatedTicks;
      if (now != returnVolume) {
        ASSERT_LE(std::abs(now - before), 6) << "at speed " << speed;
      }
      before = now;
    }
    fastCaptures += fast ? 1 : 0;
  }
  EXPECT_GT(fastCaptures, 0) << "no capture drove faster than the first regulation point";
  EXPECT_GT(regulatedTicks, 0);
  EXPECT_EQ(notices.posted.size(), 0u);
}

}  // namespace
}  // namespace korvian
