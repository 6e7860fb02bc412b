#include "platform/dbus/bus_silence.h"

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

constexpr qint64 kLookMs = 250;
constexpr qint64 kProbeMs = 20000;

// Looks every kLookMs from fromMs on while nothing moves; the time of the first that finds the
// connection silent for the probe time, or -1 before untilMs.
qint64 silentAt(BusSilence& silence, qint64 fromMs, qint64 untilMs) {
  for (qint64 now = fromMs; now < untilMs; now += kLookMs) {
    if (silence.looked(false, now, kProbeMs)) return now;
  }
  return -1;
}

TEST(BusSilenceTest, AConnectionOnWhichNothingMovesForTheProbeTimeIsSilent) {
  BusSilence silence(kLookMs);
  silence.asked(1000);
  EXPECT_EQ(silentAt(silence, 1000 + kLookMs, 60000), 1000 + kProbeMs);
}

TEST(BusSilenceTest, WhatMovesStartsTheSilenceAgain) {
  BusSilence silence(kLookMs);
  silence.asked(0);
  EXPECT_EQ(silentAt(silence, kLookMs, 15000), -1);
  EXPECT_FALSE(silence.looked(true, 15000, kProbeMs));
  EXPECT_EQ(silentAt(silence, 15000 + kLookMs, 60000), 15000 + kProbeMs);
}

// The process was stopped (SIGSTOP) between two looks, or the machine slept: the time it did not
// run is no time in which the bus kept silent. The looks after it count on from where they were.
TEST(BusSilenceTest, TimeTheServerWasStoppedDoesNotCount) {
  BusSilence silence(kLookMs);
  silence.asked(0);
  EXPECT_EQ(silentAt(silence, kLookMs, 2500), -1);
  constexpr qint64 kContinuedMs = 2500 + 60000;
  EXPECT_FALSE(silence.looked(false, kContinuedMs, kProbeMs)) << "the first look after a stop of 60 s";
  // The answer comes a moment later.
  EXPECT_FALSE(silence.looked(false, kContinuedMs + kLookMs, kProbeMs));
  EXPECT_FALSE(silence.looked(true, kContinuedMs + 2 * kLookMs, kProbeMs));
  // Without one, the bus is silent once the server has looked for the probe time in all.
  BusSilence unanswered(kLookMs);
  unanswered.asked(0);
  EXPECT_EQ(silentAt(unanswered, kLookMs, 2500), -1);
  EXPECT_FALSE(unanswered.looked(false, kContinuedMs, kProbeMs));
  const qint64 silent = silentAt(unanswered, kContinuedMs + kLookMs, kContinuedMs + 60000);
  EXPECT_GE(silent, kContinuedMs + kProbeMs - 2500 - 2 * kLookMs);
  EXPECT_LE(silent, kContinuedMs + kProbeMs - 2500 + kLookMs);
}

}  // namespace
}  // namespace korvian::dbus
