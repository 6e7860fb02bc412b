// The settings dialog on a real X server with the shipped language files: it fits a car screen
// and no caption or help line is cut. Each tab is saved as /tmp/korvian_settings_<language>_<tab>.png.
#include "common/files/ini_file.h"
#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/whole_captions.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/settings_dialog/settings_dialog.h"
#include "main/shell/testing/fake_settings_dialog_parts.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/main_window/gps_window.h"
#include "platform/settings/registry.h"
#include "platform/testing/private_x_display.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::shownWhole;

// Qt needs an application object before the first widget, so the fixture fetches it as a member,
// ahead of any test body.
class SettingsDialogLayoutX11Test : public ::testing::TestWithParam<const char*> {
 protected:
  QApplication& application_ = testing::x11Application();
};

// Builds the dialog over a temporary program folder with one language file, then measures it
// twice: page by page for its tabs, labels and buttons, and once more with the help texts put one
// after another into the same label.
TEST_P(SettingsDialogLayoutX11Test, EveryTabFitsTheScreenWithWholeCaptions) {
  ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
  const QString language = GetParam();
  QTemporaryDir program;
  QTemporaryDir storeFolder;
  // Declared after its folder and so destroyed before it: the store is let go while the folder
  // still exists.
  Registry::ScopedStoreFolder store(storeFolder.path());
  // QFile::copy creates no folders, so the path has to exist before the language file is copied
  // into it.
  QDir().mkpath(program.path() + "/Data/Language");
  const QString languageFile = program.path() + "/Data/Language/Standard.lng";
  // The chosen language takes the name Standard.lng: for "german", german.lng is copied to
  // Data/Language/Standard.lng, and both the texts and the help lines below are read from that
  // copy.
  ASSERT_TRUE(QFile::copy(testing::kTemplateLanguageFolder + "/" + language + ".lng", languageFile));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Korvian.ini"),
                          program.path() + "/Korvian.ini"));
  testing::RecordingPrompts prompts;
  GPSWindow window(&prompts);
  ProgramValues& values = window.values();
  // The path, defaults and texts are in place before the parts and the dialog are built from them.
  values.setProgrammPfad(program.path());
  takeDialogDefaults(values.settings);
  loadLanguageTexts(languageFile, values.texts);
  values.settings.EinstCheck[239] = true;  // every control but the hidden ones
  testing::FakeSettingsDialogParts parts(values.texts);
  testing::FakeSettingsPickers pickers;
  SettingsDialog dialog(window, parts, pickers);
  dialog.show();
  ASSERT_TRUE(testing::waitUntil(
      [&] { return dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed(); }));
  // frameGeometry includes the window manager's frame, so title bar and borders count towards the
  // 800 by 480.
  EXPECT_LE(dialog.frameGeometry().width(), 800);
  EXPECT_LE(dialog.frameGeometry().height(), 480);

  for (int tab = 0; tab < dialog.EinstTab().count(); ++tab) {
    // A tab widget shows one page at a time. Without the switch and the event round, the controls
    // of the other pages would count as invisible and be skipped below.
    dialog.EinstTab().setCurrentIndex(tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.EinstTab().tabBar()->tabRect(tab).width() >=
                dialog.EinstTab().tabBar()->fontMetrics().horizontalAdvance(
                    dialog.EinstTab().tabText(tab)));
    testing::saveScreenshot(dialog.grab(), QStringLiteral("settings_%1_%2").arg(language).arg(tab));
    const QWidget* page = dialog.EinstTab().currentWidget();
    for (const QWidget* control : page->findChildren<QWidget*>()) {
      if (!control->isVisible()) continue;
      if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QAbstractButton*>(control)) {
        continue;
      }
      EXPECT_TRUE(shownWhole(*control))
          << language.toStdString() << " tab " << tab << ": "
          << (qobject_cast<const QLabel*>(control)
                  ? qobject_cast<const QLabel*>(control)->text()
                  : qobject_cast<const QAbstractButton*>(control)->text())
                 .toStdString();
    }
  }
  // The longest help line fits the help frame.
  for (const char* section : {"Help_Values", "Help_Colors", "Help_Check", "Help_Options"}) {
    for (int key = 0; key <= 260; ++key) {
      // The key range has gaps; a key without a text gives an empty string and is passed over.
      const QString help = SystemAPI::INILesen(languageFile, section, QString::number(key));
      if (help.isEmpty()) continue;
      dialog.THilfe().setText(help);
      EXPECT_TRUE(shownWhole(dialog.THilfe())) << section << " " << key;
    }
  }
}

// Each value names a .lng file and also becomes part of the screenshot names.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, SettingsDialogLayoutX11Test,
                         ::testing::Values("german", "english"));

}  // namespace
}  // namespace korvian
