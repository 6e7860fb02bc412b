// The running program opening the window that hosts the user's navigation program, by the
// navigation item of the map menu. Offscreen no window of the navigation program can be found,
// so the window opens with the program's notice that the navigation did not start.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/poi_window.h"

#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/test_files.h"
#include "main/app/windows/navi_window_parts.h"
#include "main/navlink/hosting_window/navi_window.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramNavigationWindowTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    // The navigation program the user set up: it notes its start.
    wine::testing::dateiSchreiben(navigator(), "#!/bin/sh\necho started > \"$0.started\"\n");
    QFile::setPermissions(navigator(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("NavigationEXE"),
                              navigator());
  }

  QString navigator() const { return dir_.filePath(QStringLiteral("navigator")); }

  QTemporaryDir dir_;
};

TEST_F(ProgramNavigationWindowTest, TheMapMenusItemStartsTheNavigatorAndShowsItsWindow) {
  const testing::BoxAnswerer answerer;
  choose(MenuArray::MKarte, 3);
  const NaviWindowParts& parts = program().parts().naviWindow();
  ASSERT_TRUE(waitUntil([&] { return parts.fenster() != nullptr && parts.fenster()->isVisible(); }))
      << "no navigation window; boxes: " << answerer.boxes().join(u'\n').toStdString();
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(navigator() + QStringLiteral(".started")); }))
      << "the navigation program was not started";
  EXPECT_EQ(answerer.boxes(),
            QStringList{QStringLiteral("Navigation: Navigation konnte nicht gestartet werden. Bitte Einstellungen -> "
                                       "Systemcheck durchführen.")});
  // The window's own buttons, in the program's language.
  QStringList buttons;
  for (const QPushButton* button : parts.fenster()->findChildren<QPushButton*>()) {
    if (button->isVisible()) buttons.append(button->text());
  }
  EXPECT_TRUE(buttons.contains(QStringLiteral("Schließen"))) << buttons.join(u'|').toStdString();
  testing::saveScreenshot(parts.fenster()->grab());
  // A second click shows the same window again.
  NaviWindow* const first = parts.fenster();
  first->hide();
  choose(MenuArray::MKarte, 3);
  EXPECT_TRUE(waitUntil([&] { return parts.fenster() == first && first->isVisible(); }));
}

}  // namespace
}  // namespace korvian
