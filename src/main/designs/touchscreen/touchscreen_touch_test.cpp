// The touch form as a new user meets it on an 800 x 480 touch screen: the shipped layout file,
// the German texts, and nothing but touches.
#include "main/designs/touchscreen/touchscreen.h"

#include "common/testing/data_template.h"
#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/touch_screen.h"
#include "main/designs/testing/touchscreen_fixture.h"
#include "main/shell/languages/open_language.h"
#include "main/shell/settings/program_version.h"

#include <QDir>
#include <QDirIterator>
#include <QPointingDevice>
#include <QTest>

namespace korvian {
namespace {

using testing::kDataTemplate;

// Builds a program folder from the shipped template before a test loads the form, so layout, texts
// and pictures come from the real files rather than from made-up ones.
class TouchscreenByTouch : public testing::TouchscreenFixture {
 protected:
  void SetUp() override {
    QDir program(program_.path());
    ASSERT_TRUE(QFile::copy(kDataTemplate + QStringLiteral("/Touchmenu.ini"), touchLayoutFile(program_.path())));
    program.mkpath(QStringLiteral("Data/Language"));
    program.mkpath(QStringLiteral("Data/Touch"));
    // The German file takes the place of the standard language, which is how the form gets its
    // German texts.
    ASSERT_TRUE(QFile::copy(kDataTemplate + QStringLiteral("/Data/Language/german.lng"),
                            program.filePath(QStringLiteral("Data/Language/Standard.lng"))));
    QDirIterator pictures(kDataTemplate + QStringLiteral("/Data/Touch"), {QStringLiteral("*.png")}, QDir::Files);
    while (pictures.hasNext()) {
      const QString file = pictures.next();
      QFile::copy(file, program.filePath(QStringLiteral("Data/Touch/")) + QFileInfo(file).fileName());
    }
    ASSERT_TRUE(OpenLanguage(program_.path(), QStringLiteral("Korvian"), kProgramVersion, window_.values().texts, window_));
    values()[92].clear();
    // Below 10 the menu is painted and the labels' texts are emptied, so the test finds buttons by
    // index and not by caption.
    window_.values().GrafikModus = 0;
    host_.player = true;
    host_.title = QStringLiteral("Radio Eins - Nachrichten");
  }

  // The touch goes to the form at the control's centre, not to the control itself, so a button
  // covered by another widget would not be hit. Each touch sequence is sent when its statement
  // ends, which gives press and release as two events.
  void tap(QWidget& control) {
    const QPoint at = control.mapTo(&form(), control.rect().center());
    QTest::touchEvent(&form(), device_.get()).press(0, at);
    QTest::touchEvent(&form(), device_.get()).release(0, at);
    QApplication::processEvents();
  }
  void screenshot(const QString& what) {
    std::printf("screenshot: %s\n", qPrintable(testing::saveScreenshot(form().grab(), what)));
  }

  const std::unique_ptr<QPointingDevice> device_ = testing::touchScreen();
};

TEST_F(TouchscreenByTouch, ANewUserOpensTheMenuPicksTheDesignPageAndSwitchesToFullScreen) {
  // Start mode 3 opens the form as the player bar, so it starts minimised.
  loader_.load(3);
  ASSERT_TRUE(loader_.loaded());
  ASSERT_TRUE(zustand().TouchMinimiert);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form(), testing::eventWaitMs()));
  screenshot(QStringLiteral("bar"));

  tap(form().T_Maxm());
  ASSERT_FALSE(zustand().TouchMinimiert) << "the open button opens the menu";
  ASSERT_TRUE(form().Lab().at(9) != nullptr);
  tap(*form().Lab().at(9));
  EXPECT_EQ(zustand().TouchMenuRechts, 70) << "\"&Design\" shows its page on the right";
  // The right column starts 150 past the middle, the same gap the menu's layout uses.
  EXPECT_EQ(form().Lab().at(74)->Left(), form().Width() / 2 + 150);
  screenshot(QStringLiteral("menu"));

  // Every button lies inside the form, and no two rows of a column overlap.
  QList<QRect> places;
  for (int index : shownButtons()) places.append(form().Lab().at(index)->geometry());
  places << form().HauptMenu().geometry() << form().Beenden().geometry();
  for (qsizetype i = 0; i < places.size(); ++i) {
    EXPECT_TRUE(form().rect().contains(places[i])) << i;
    // Starting at i + 1 compares each pair once and no button with itself.
    for (qsizetype j = i + 1; j < places.size(); ++j) EXPECT_FALSE(places[i].intersects(places[j])) << i << " " << j;
  }

  // Drops the clicks recorded so far, so that only the next tap counts.
  clicks_.clear();
  tap(*form().Lab().at(74));
  // Label 74 lies on page 70, which leaves item 4 of that page's menu.
  EXPECT_EQ(clicks_, QStringList{click(MenuArray::MOber, 4)}) << "\"Vollbild\" runs once";
  EXPECT_TRUE(testing::waitUntil([&] { return !loader_.loaded(); })) << "the form closes a tick later";
  // Checked again after closing, so a second click that arrives late would be noticed.
  EXPECT_EQ(clicks_.size(), 1);
}

}  // namespace
}  // namespace korvian
