// The shipped page files of the welcome pages, the wizard and the start menu, tried as a new
// user would: over an 800x480 main window of the program, with the shipped pictures.
#include "main/designs/start_pages/demoscreen.h"

#include "common/files/ini_file.h"
#include "common/testing/data_template.h"
#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/touch_screen.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_val.h"
#include "main/designs/start_pages/demoscreen_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/program_folder.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kDataTemplate;

// Gives the pages fixed answers and swallows keys and touch hints, so what a test sees comes from
// the page files and the main window alone.
class QuietHost : public DemoscreenHost {
 public:
  // The main window placed at 40, 40 with 800x480 ends at 840, 520 and so lies wholly inside this
  // area.
  QRect screenArea() override { return {0, 0, 1024, 600}; }
  void Form_KeyDown(int, int) override {}
  double kilometresToday() const override { return 0; }
  void showTouchHint() override {}
  const TemplateEnvironment& templates() const override { return templates_; }
  testing::FesteVorlagen templates_;
};

// The numbered sections of a page file and their keys.
QStringList pageSections(const QString& file) {
  // Only the section names are returned; callers read the keys of a section themselves through
  // SystemAPI::INILesen.
  QSettings ini(file, QSettings::IniFormat);
  QStringList sections = ini.childGroups();
  // The General group is no page, so it must not reach the loops that look for pictures and
  // values.
  sections.removeAll(QStringLiteral("General"));
  return sections;
}

// Members are built in declaration order: the application has to exist before the first widget,
// and prompts_ before window_, which is given its address. Destruction runs the other way round,
// so window_ goes before prompts_.
class ShippedPagesTest : public ::testing::Test {
 protected:
  ShippedPagesTest() {
    window_.values().setProgrammPfad(kDataTemplate);
    takeDialogDefaults(window_.values().settings);
    window_.setGeometry(40, 40, 800, 480);
  }
  QString file(const QString& mode, const QString& name) const {
    return programPath(kDataTemplate, QStringLiteral("\\Data\\%1\\%2").arg(mode, name));
  }
  // The page set is chosen by DialogParameter, which has to be in place while the constructor
  // runs: 0 opens the intro, 1 the wizard and 2 the start menu. It returns to 0 afterwards, so the
  // choice does not linger in the window's values.
  std::unique_ptr<Demoscreen> open(int parameter) {
    window_.values().DialogParameter = parameter;
    auto screen = std::make_unique<Demoscreen>(window_, host_);
    window_.values().DialogParameter = 0;
    return screen;
  }
  void screenshot(Demoscreen& screen, const QString& name) {
    screen.show();
    testing::saveScreenshot(screen.grab(), QStringLiteral("pages_%1").arg(name));
  }

  QApplication& application_ = testing::widgetApplication();
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  QuietHost host_;
};

TEST_F(ShippedPagesTest, EveryPageFileNamesPicturesThatShip) {
  const std::pair<QString, QString> files[] = {
      {QStringLiteral("Intro"), QStringLiteral("Intro.ini")},     {QStringLiteral("Wizard"), QStringLiteral("Wizard.ini")},
      {QStringLiteral("Menu"), QStringLiteral("menu.ini")},       {QStringLiteral("Menu"), QStringLiteral("menu_standard.ini")},
      {QStringLiteral("Menu"), QStringLiteral("menu_navi.ini")}};
  for (const auto& [mode, name] : files) {
    const QString path = file(mode, name);
    // This has to end the test, because a missing file has no sections and the loop below would
    // pass without having looked at a single picture.
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(mode, QStringLiteral("background.jpg")))) << mode.toStdString();
    for (const QString& section : pageSections(path)) {
      // Pictures are numbered without gaps from PIC1, and the first empty one ends the section.
      // With PIC1, PIC2 and PIC4 present, only the first two would be looked at.
      for (int n = 1;; ++n) {
        const QString picture = SystemAPI::INILesen(path, section, QStringLiteral("PIC%1").arg(n));
        if (picture.isEmpty()) break;
        EXPECT_TRUE(QFileInfo::exists(file(mode, picture))) << name.toStdString() << " [" << section.toStdString()
                                                             << "] " << picture.toStdString();
      }
    }
  }
  // The pictures the navigation-program set-ups write as PIC5.
  for (const char* picture : {"menu_navigator.jpg", "menu_automapa.jpg", "menu_garmin.jpg"}) {
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Menu"), QString::fromLatin1(picture)))) << picture;
  }
}

TEST_F(ShippedPagesTest, EveryValueNamesAnItemOfTheProgramOrAPage) {
  const MainMenus& menus = window_.menus();
  for (const QString& name : {QStringLiteral("menu.ini"), QStringLiteral("menu_standard.ini"), QStringLiteral("menu_navi.ini")}) {
    const QString path = file(QStringLiteral("Menu"), name);
    const QStringList sections = pageSections(path);
    for (const QString& section : sections) {
      for (int n = 1; !SystemAPI::INILesen(path, section, QStringLiteral("PIC%1").arg(n)).isEmpty(); ++n) {
        // The number decides what is looked up: 3 needs a section [3] in the same file, 25 has to
        // lead through menuCommandOf to an existing menu item, and 0 passes as having no target. A
        // negative number lands in the last branch and fails.
        const int value = static_cast<int>(Val(SystemAPI::INILesen(path, section, QStringLiteral("Value%1").arg(n), 0)));
        const std::string where = name.toStdString() + " [" + section.toStdString() + "] " + std::to_string(n);
        if (value >= 1 && value <= 20) {
          EXPECT_TRUE(sections.contains(QString::number(value))) << where;
        } else if (value > 20) {
          const std::optional<MenuCommand> command = menuCommandOf(value);
          // Fatal, since the next line dereferences the command.
          ASSERT_TRUE(command.has_value()) << where;
          EXPECT_NE(menus.item(command->array, command->index), nullptr) << where;
        } else {
          EXPECT_EQ(value, 0) << where;
        }
      }
    }
  }
  const QString wizard = file(QStringLiteral("Wizard"), QStringLiteral("Wizard.ini"));
  for (const QString& section : pageSections(wizard)) {
    // The wizard divides its numbers differently from the menu files: 40 is item 40 of MEinst, 104
    // is item 4 of MOber, and 201 is looked up unchanged among the Check settings. Here 1 to 20
    // are menu items, not pages.
    const int value = static_cast<int>(Val(SystemAPI::INILesen(wizard, section, QStringLiteral("Value"), 0)));
    if (value == 0) continue;
    if (value <= 100) {
      EXPECT_NE(menus.item(MenuArray::MEinst, value), nullptr) << section.toStdString();
    } else if (value <= 200) {
      EXPECT_NE(menus.item(MenuArray::MOber, value - 100), nullptr) << section.toStdString();
    } else {
      EXPECT_NE(findSetting(SettingsArray::Check, value), nullptr) << section.toStdString();
    }
  }
}

TEST_F(ShippedPagesTest, EveryModeLoadsAndTheStartMenuHitAreasStayApart) {
  const auto intro = open(0);
  // A screen that failed to load cannot say anything useful about its mode or picture, so each
  // opening is settled before the screen is used.
  ASSERT_FALSE(intro->failed());
  EXPECT_EQ(intro->mode(), Demoscreen::Mode::Intro);
  screenshot(*intro, QStringLiteral("intro"));
  const auto wizard = open(1);
  ASSERT_FALSE(wizard->failed());
  screenshot(*wizard, QStringLiteral("wizard"));

  const auto menu = open(2);
  ASSERT_FALSE(menu->failed());
  screenshot(*menu, QStringLiteral("menu"));
  for (int page : {1, 2}) {
    // Switching the page changes which images are visible, so the areas are collected afresh after
    // each switch.
    menu->ShowButton(page);
    std::vector<QRect> areas;
    for (int n = 1; n <= 10; ++n) {
      if (menu->DImage(n).visible) areas.push_back(menu->DImage(n).rect);
    }
    // Without a lower limit, a page that shows nothing would pass the overlap check with an empty
    // list.
    EXPECT_GE(areas.size(), 4U) << page;
    for (size_t a = 0; a < areas.size(); ++a) {
      // The numbers in the messages count visible areas, not images: with image 2 hidden, image 3
      // is reported as 2.
      EXPECT_TRUE(menu->rect().contains(areas[a])) << page << ": " << a + 1;
      // Starting after `a` compares each pair once and no area with itself; four areas give six
      // comparisons.
      for (size_t b = a + 1; b < areas.size(); ++b) {
        EXPECT_FALSE(areas[a].intersects(areas[b])) << page << ": " << a + 1 << " and " << b + 1;
      }
    }
  }
}

TEST_F(ShippedPagesTest, ATouchOnTheFullScreenPicturePressesItsMenuItemOnce) {
  std::vector<int> clicks;
  window_.menus().setClickHandler(MenuArray::MOber, [&clicks](int index) { clicks.push_back(index); });
  const auto menu = open(2);
  menu->show();
  // The touch needs a window that is really on the screen, and show() alone does not wait for
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get(), testing::eventWaitMs()));
  const QPoint centre = menu->DImage(6).rect.center();
  const auto touchScreen = testing::touchScreen();
  // The temporary touch sequence sends its event when it is destroyed at the end of the statement.
  // Press and release therefore arrive as two events, joined by the same touch point number 0.
  QTest::touchEvent(menu.get(), touchScreen.get()).press(0, centre);
  QTest::touchEvent(menu.get(), touchScreen.get()).release(0, centre);
  // Comparing the whole list checks the item and the count together: a mouse click that Qt derives
  // from the same touch and that was also handled would give {4, 4}.
  EXPECT_EQ(clicks, std::vector<int>{4});
  EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace korvian
