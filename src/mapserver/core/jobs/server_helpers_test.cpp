/*
 * Checks the encoder around the limits of its byte lengths and the wait by whether a queued timer
 * event got to run.
 */
#include "mapserver/core/jobs/server_helpers.h"

#include "common/testing/core_application.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace korvian::mapserver {
namespace {

TEST(ServerHelpersTest, UTF8CharEncodesOneCodeUnit) {
  const struct {
    int code;
    QByteArray bytes;
  } cases[] = {
      {65, "A"},
      {228, "\xC3\xA4"},
      {8364, "\xE2\x82\xAC"},
      {-1, "\xEF\xBF\xBF"},
      {0xD83D, "\xED\xA0\xBD"},  // a surrogate half by itself
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {65536, ""},
      {-70000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UTF8Char(c.code), c.bytes) << c.code;
}

TEST(ServerHelpersTest, WaitLoopLetsEventsRunUnlessItsCountIsZero) {
  // Qt needs the application object before it can deliver the timer's event.
  korvian::testing::coreApplication();
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  // Neither count makes a round, so the queued event stays pending until WaitLoop(2).
  WaitLoop(0);
  WaitLoop(-3);
  EXPECT_FALSE(ran);
  WaitLoop(2);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace korvian::mapserver
