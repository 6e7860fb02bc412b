// The end of a program object that was started without its own event loop (as these tests
// start it): the process goes on, and its later event loops run, a dialog's among them.

#include "main/app/testing/program_fixture.h"

#include <QEventLoop>

namespace korvian {
namespace {

class ProgramEndTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }
};

TEST_F(ProgramEndTest, AfterTheEndAnEventLoopRunsUntilItIsLeft) {
  program().endBySignal();
  constexpr int kLeftWith = 7;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(kLeftWith); });
  EXPECT_EQ(loop.exec(), kLeftWith) << "the loop returned at once";
}

}  // namespace
}  // namespace korvian
