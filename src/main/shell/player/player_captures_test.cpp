// Real receiver captures drive the volume regulation: the speeds the GPS core evaluates from
// every capture go to the PlayerTimer tick, one tick per evaluated sentence.
#include "common/testing/shared_data.h"
#include "main/gps/testing/capture_replay.h"
#include "main/shell/testing/player_fixture.h"

#include <QDir>

#include <cmath>

namespace korvian {
namespace {

// The speeds of a capture as the GPS loop evaluates it, one per sentence.
std::vector<int> speedsOf(const QString& path) {
  std::vector<int> speeds;
  testing::replayCapture(testing::captureWithoutComments(path),
                         [&](const AuswertungsErgebnis&, const NmeaAuswertung& auswertung) {
                           speeds.push_back(auswertung.fix.Geschwindigkeit);
                         });
  return speeds;
}

class PlayerCapturesTest : public testing::PlayerFixture {};

TEST_F(PlayerCapturesTest, TheVolumeStaysInRangeAndMovesAtMostSixPointsATick) {
  const QDir folder(testing::sharedDataPath(QStringLiteral("nmea")));
  const QStringList logs = folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
  if (logs.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "captures in " << folder.path().toStdString();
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
