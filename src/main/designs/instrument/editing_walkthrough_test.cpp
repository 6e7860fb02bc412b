// A new user rearranges the shipped design on a small car screen, saves it as a design of his
// own, loads another one and then his own again.
#include "main/designs/testing/editing_fixture.h"

#include "common/testing/screenshot.h"
#include "common/testing/touch_screen.h"

#include <QPointingDevice>

namespace korvian {
namespace {

using testing::EditingFixture;

// Lets the test compare whole layouts by control name and answer the file prompts of the design
// menu.
class EditingWalkthroughTest : public EditingFixture {
 protected:
  // Hidden controls and value boxes are left out. The map is sorted by name, so the key lists of
  // two layouts can be compared directly.
  QMap<QString, QRect> places() {
    QMap<QString, QRect> shown;
    for (const WindowControl* c : window().controls()) {
      if (c->kind() != WindowControl::Kind::ValueBox && c->Visible()) {
        shown.insert(c->objectName(), {c->Left(), c->Top(), c->Width(), c->Height()});
      }
    }
    return shown;
  }
  // The answer must be set before the click, which asks for the file. The events are then worked
  // off so that the checks see the finished layout.
  void chooseInMenu(int entry, const QString& file) {
    prompts_.fileAnswer = file;
    window().menus().click(MenuArray::MOber, entry);
    QApplication::processEvents();
  }
};

TEST_F(EditingWalkthroughTest, AnEditedDesignComesBackAsItWasSaved) {
  // Measures are in twips, 15 to a pixel: 800 by 480 pixels are 12000 by 7200.
  host_.screen = QRect(0, 0, 800 * 15, 480 * 15);
  window().MoveWindow(0, 0, 800 * 15, 480 * 15);
  QApplication::processEvents();
  design().layout().OrdneControls();
  setCheck(201, true);
  control("Geschwindigkeit").setText(QStringLiteral("87"));
  control("Kilometer").setText(QStringLiteral("123,4 km"));
  control("Uhrzeit").setText(QStringLiteral("12:34:56"));

  window().menus().click(MenuArray::MOber, DesignMenu::kLocked);
  ASSERT_FALSE(window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked));
  WindowControl& kilometres = control("Kilometer");
  const QRect label(kilometres.Left(), kilometres.Top(), kilometres.Width(), kilometres.Height());
  drag(kilometres, Qt::LeftButton, {4, 4}, {44, 24});
  // Dragged from x 4 to x 44, so 40 pixels or 600 twips to the right.
  EXPECT_EQ(kilometres.Left(), label.left() + 600);

  WindowControl& compass = control("Anzeige_Kompass");
  const int compassWidth = compass.Width();
  const QPoint corner(compass.width() - 4, compass.height() - 4);
  const auto screen = testing::touchScreen();
  QTest::touchEvent(&compass, screen.get()).press(0, corner, &compass);
  QTest::touchEvent(&compass, screen.get()).move(0, corner - QPoint(20, 20), &compass);
  QTest::touchEvent(&compass, screen.get()).release(0, corner - QPoint(20, 20), &compass);
  // The finger moves the corner 20 pixels inwards, 300 twips. The height must follow the width, as
  // the compass stays square.
  EXPECT_EQ(compass.Width(), compassWidth - 300);
  EXPECT_EQ(compass.Height(), compass.Width());

  window().menus().click(MenuArray::MOber, DesignMenu::kLocked);
  ASSERT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked));
  design().layout().OrdneControls();
  QApplication::processEvents();
  // Recorded after locking and a fresh layout, so it compares with what a load produces.
  const QMap<QString, QRect> saved = places();
  testing::saveScreenshot(window().grab(), QStringLiteral("edited-before-saving"));

  chooseInMenu(DesignMenu::kSaveDesign, path(QStringLiteral("Design/Mine.kvd")));
  ASSERT_TRUE(QFile::exists(path(QStringLiteral("Design/Mine.kvd"))));
  chooseInMenu(DesignMenu::kLoadDesign, path(QStringLiteral("Design/WideKorvian.kvd")));
  // Proves that the other design really moved something; otherwise a final load that did nothing
  // would pass too.
  EXPECT_NE(places(), saved);
  // The name chosen ends in .jpg, yet the design saved as Mine.kvd has to come back.
  chooseInMenu(DesignMenu::kLoadDesign, path(QStringLiteral("Design/Mine.jpg")));
  testing::saveScreenshot(window().grab(), QStringLiteral("edited-after-loading"));
  const QMap<QString, QRect> loaded = places();
  // Must hold before the loop, where a missing name would silently give an empty rectangle.
  ASSERT_EQ(loaded.keys(), saved.keys());
  for (const QString& name : saved.keys()) {
    const QRect a = saved[name];
    const QRect b = loaded[name];
    // a pixel of rounding either way
    EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()), 30) << name.toStdString();
    // 30 twips are two pixels, one for the width and one for the height.
    EXPECT_LE(std::abs(a.width() - b.width()) + std::abs(a.height() - b.height()), 30) << name.toStdString();
  }
  // No information or error box may have appeared during the whole walk.
  const QStringList shown = boxes();
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                           [](const QString& box) { return box.startsWith("info") || box.startsWith("critical"); }))
      << shown.join(u'\n').toStdString();
}

}  // namespace
}  // namespace korvian
