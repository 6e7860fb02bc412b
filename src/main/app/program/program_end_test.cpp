// The end of a program object that was started without its own event loop (as these tests
// start it): the process goes on, and its later event loops run, a dialog's among them. An end
// asked while long work lets events run under a pause of the user's input (an import) waits for
// that work, which is told to stop at its next pump, and comes once it has returned.

#include "common/run/user_input_pause.h"
#include "main/app/testing/program_fixture.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QMessageBox>

#include <functional>

namespace korvian {
namespace {

class ProgramEndTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }

  // Long work that pumps events under a pause of the user's input, during which `ask` asks for
  // the end, until it is told to stop. The program must still run then.
  void askDuringLongWork(const std::function<void()>& ask) {
    const UserInputPause pause;
    ask();
    ASSERT_TRUE(testing::waitUntil([] { return UserInputPause::endPending(); })) << "the work was not told to stop";
    EXPECT_TRUE(window().isVisible()) << "the program ended under the work";
  }
};

TEST_F(ProgramEndTest, AfterTheEndAnEventLoopRunsUntilItIsLeft) {
  program().endBySignal();
  constexpr int kLeftWith = 7;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&loop] { loop.exit(kLeftWith); });
  EXPECT_EQ(loop.exec(), kLeftWith) << "the loop returned at once";
}

TEST_F(ProgramEndTest, ASignalDuringLongWorkEndsTheProgramOnceTheWorkHasStopped) {
  ASSERT_NO_FATAL_FAILURE(askDuringLongWork([this] { program().endBySignal(); }));
  EXPECT_TRUE(testing::waitUntil([this] { return !window().isVisible(); })) << "the program runs on";
  // Work that starts after the end stops at its first pump.
  EXPECT_TRUE(UserInputPause::endPending());
}

// The menu's end asks its question once the work has stopped; answered Yes, the program ends.
TEST_F(ProgramEndTest, TheMenusEndDuringLongWorkAsksOnceTheWorkHasStopped) {
  bool askedUnderTheWork = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->button(QMessageBox::Yes) == nullptr) return;
    askedUnderTheWork = askedUnderTheWork || UserInputPause::running();
    box->button(QMessageBox::Yes)->click();
  });
  answer.start(20);
  ASSERT_NO_FATAL_FAILURE(askDuringLongWork([this] { choose(MenuArray::Menu, 16); }));
  EXPECT_TRUE(testing::waitUntil([this] { return !window().isVisible(); })) << "the program runs on";
  EXPECT_FALSE(askedUnderTheWork) << "the question came while the work ran";
}

}  // namespace
}  // namespace korvian
