/*
 * Runs SingleInstance against a private bus, with several connections in one process playing the
 * separate instances. Names owned by others are registered by hand under the made-up process
 * number 999999. Changes that arrive as bus signals are awaited with waitUntil, while results of
 * claim() are checked directly.
 */
#include "platform/session/single_instance.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <thread>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
  }

  dbus::testing::PrivateSessionBus bus_;
};

TEST_F(SingleInstanceTest, TheFirstOwnsTheNameAndASecondReachesIt) {
  SingleInstance first(bus_.connect("first"));
  ASSERT_EQ(first.claim(false), SingleInstance::Claim::First);
  EXPECT_FALSE(first.otherInstanceRunning());

  // Both instances are in one process here, so the second one's own name is taken already;
  // it still sees the first as running through the program's name.
  SingleInstance second(bus_.connect("second"));
  EXPECT_EQ(second.claim(false), SingleInstance::Claim::OtherRunning);
  int activations = 0;
  QObject::connect(&first, &SingleInstance::activated, [&] { ++activations; });
  bool answered = false;
  // activateFirst() blocks its thread until the reply comes, and the first instance answers from
  // this one. Called here directly, it would hold up its own answer until the time-out.
  std::thread caller([&] { answered = second.activateFirst(); });
  EXPECT_TRUE(testing::waitUntil([&] { return activations == 1; }));
  // Joined before answered is read, as the other thread writes it.
  caller.join();
  EXPECT_TRUE(answered);
}

TEST_F(SingleInstanceTest, InstanceNamesTellWhetherAnotherRuns) {
  SingleInstance first(bus_.connect("first"));
  ASSERT_EQ(first.claim(false), SingleInstance::Claim::First);
  QDBusConnection other = bus_.connect("other");
  ASSERT_TRUE(other.registerService(SingleInstance::instanceName(999999)));
  EXPECT_TRUE(testing::waitUntil([&] { return first.otherInstanceRunning(); }));
  other.unregisterService(SingleInstance::instanceName(999999));
  EXPECT_TRUE(testing::waitUntil([&] { return !first.otherInstanceRunning(); }));
}

TEST_F(SingleInstanceTest, AnInstanceThatRanBeforeTheClaimCounts) {
  QDBusConnection other = bus_.connect("other");
  // Registered before the claim, so no signal will announce it: only the listing inside claim()
  // can find it.
  ASSERT_TRUE(other.registerService(SingleInstance::instanceName(999999)));
  SingleInstance first(bus_.connect("first"));
  ASSERT_EQ(first.claim(false), SingleInstance::Claim::First);
  // Checked without waiting, since claim() returns with the set already filled.
  EXPECT_TRUE(first.otherInstanceRunning()) << "known at once";
}

TEST_F(SingleInstanceTest, WithoutABusTheProgramRunsAlone) {
  SingleInstance alone(QDBusConnection(QStringLiteral("not-connected")));
  EXPECT_EQ(alone.claim(false), SingleInstance::Claim::NoBus);
  EXPECT_FALSE(alone.otherInstanceRunning());
  EXPECT_FALSE(alone.activateFirst());
}

TEST_F(SingleInstanceTest, ANameReleasedAtTheEndCanBeTakenAgain) {
  {
    SingleInstance first(bus_.connect("first"));
    // The end of this block destroys the first instance, whose destructor must free the program's
    // name for the next claim.
    ASSERT_EQ(first.claim(false), SingleInstance::Claim::First);
  }
  SingleInstance next(bus_.connect("next"));
  EXPECT_EQ(next.claim(false), SingleInstance::Claim::First);
}

}  // namespace
}  // namespace korvian
