#include "main/poi/warning/hinter_eigenen_fenstern.h"

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"

#include <QCoreApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::waitUntil;

// A top-most strip at the top of the screen beside a window of the program's own.
class HinterEigenenFensternTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  HinterEigenenFensternTest() {
    strip_.setGeometry(300, 20, 220, 20);
    strip_.show();
    other_.setGeometry(0, 0, 400, 300);
  }

  bool topMost() const { return strip_.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

  QWidget strip_{nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint};
  HinterEigenenFenstern hinten_{strip_};
  QWidget other_;
};

TEST_F(HinterEigenenFensternTest, StepsBehindAnOverlappingWindowUntilItGoesOrMovesAway) {
  ASSERT_FALSE(hinten_.zurueckgetreten());
  other_.show();
  EXPECT_TRUE(waitUntil([&] { return hinten_.zurueckgetreten(); }));
  EXPECT_FALSE(topMost());
  other_.move(0, 200);
  EXPECT_TRUE(waitUntil([&] { return !hinten_.zurueckgetreten(); })) << "the moved window still counts";
  EXPECT_TRUE(topMost());
  other_.move(0, 0);
  EXPECT_TRUE(waitUntil([&] { return hinten_.zurueckgetreten(); }));
  other_.hide();
  EXPECT_TRUE(waitUntil([&] { return !hinten_.zurueckgetreten(); })) << "the hidden window still counts";
  EXPECT_TRUE(topMost());
}

TEST_F(HinterEigenenFensternTest, TopMostWindowsTheOwnerAndCutOutShapesDoNotCount) {
  // A window that frames another program: the strip lies in the hole of its shape.
  other_.resize(600, 300);
  other_.setMask(QRegion(other_.rect()).subtracted(QRegion(250, 10, 320, 100)));
  other_.show();
  QWidget topMostOther(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  topMostOther.setGeometry(300, 0, 300, 100);
  topMostOther.show();
  QWidget owner;
  owner.setGeometry(0, 0, 800, 480);
  strip_.setParent(&owner, strip_.windowFlags());
  strip_.setGeometry(300, 20, 220, 20);
  owner.show();
  strip_.show();
  // The windows' events and the look after them.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(hinten_.zurueckgetreten());
  EXPECT_TRUE(topMost());
  // Its shape whole again, the framing window covers the strip.
  other_.clearMask();
  other_.resize(601, 300);
  EXPECT_TRUE(waitUntil([&] { return hinten_.zurueckgetreten(); }));
  strip_.setParent(nullptr, strip_.windowFlags());
}

}  // namespace
}  // namespace korvian
