// The texts of the German interface on the car-PC screens, reached through the menus: the
// settings dialog's help line and the captions of its sound page, the wizard's buttons, the
// settings menu over a switch to English and back.

#include "common/testing/event_wait.h"
#include "main/app/testing/small_screen_program.h"
#include "main/designs/start_pages/demoscreen.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings_dialog/settings_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kExpertView = 239;
constexpr int kWizardItem = 0;
constexpr int kLanguageItem = 18;
using testing::kMoreSettingsItem;

class InterfaceTextsRows : public testing::SmallScreenProgram {
 protected:
  InterfaceTextsRows() : SmallScreenProgram(QStringLiteral("interface_texts/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  // The program after its start windows (the welcome pages) are closed.
  void runWithMainWindow(const std::function<void(GPSWindow&)>& during) {
    runProgram([&](GPSWindow& window) {
      for (QWidget* shown : testing::visibleWindows()) {
        if (shown != &window) shown->close();
      }
      ASSERT_TRUE(placed(window));
      during(window);
    });
  }

  // Clicks a menu item after the test's own code returned to the event loop (the item may wait
  // in a loop of its own) and returns the window of the type it shows.
  template <class Window>
  static Window* openFromMenu(GPSWindow& window, MenuArray array, int index) {
    QTimer::singleShot(0, &window, [&window, array, index] { window.menus().click(array, index); });
    Window* shown = nullptr;
    waitUntil([&] { return (shown = visibleWindowOf<Window>()) != nullptr; });
    return shown;
  }
};

TEST_P(InterfaceTextsRows, TheSettingsDialogHelpsInGermanAndNamesItsSoundValues) {
  runWithMainWindow([&](GPSWindow& window) {
    SettingsDialog* dialog = openFromMenu<SettingsDialog>(window, MenuArray::MEinst, kMoreSettingsItem);
    ASSERT_NE(dialog, nullptr) << "no settings dialog";
    ASSERT_TRUE(placed(*dialog));
    EXPECT_EQ(dialog->THilfe().text(), QStringLiteral("Zeigen Sie auf den jeweiligen Menüpunkt, um Hilfe zu erhalten."));
    dialog->Check(kExpertView)->setChecked(true);
    const struct {
      int value;
      const char* caption;
    } sounds[] = {{222, "Ton für Hinweise"}, {223, "Ton für Fehler"}, {224, "Ton für Messungen"}};
    for (const auto& sound : sounds) {
      ASSERT_NE(dialog->Label(sound.value), nullptr) << sound.value;
      EXPECT_EQ(dialog->Label(sound.value)->text(), QString::fromUtf8(sound.caption)) << sound.value;
    }
    QTabWidget& tabs = dialog->EinstTab();
    for (int tab = 0; tab < tabs.count(); ++tab) {
      if (tabs.tabText(tab).remove(u'&') == QLatin1String("Sound")) tabs.setCurrentIndex(tab);
    }
    EXPECT_TRUE(dialog->Label(sounds[0].value)->isVisible()) << "the sound values are not on the page \"Sound\"";
    shootWindow(*dialog, QStringLiteral("Einstellungen Sound"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

TEST_P(InterfaceTextsRows, TheWizardShowsItsPagesWithSchliessen) {
  runWithMainWindow([&](GPSWindow& window) {
    window.menus().click(MenuArray::MEinst, kWizardItem);
    Demoscreen* wizard = visibleWindowOf<Demoscreen>();
    ASSERT_NE(wizard, nullptr) << "the wizard item shows no pages";
    EXPECT_EQ(wizard->mode(), Demoscreen::Mode::Wizard);
    ASSERT_TRUE(placed(*wizard));
    shootScreen(QStringLiteral("Assistent"));  // its buttons: "Weiter" and "Schließen"
    QTest::keyClick(wizard, Qt::Key_Escape);
  });
}

// The language menu lists "English" and "German" (the language files' names). In English the
// settings menu has no wizard (its pages are German); back in German the wizard item is there
// again with its caption.
TEST_P(InterfaceTextsRows, ASwitchToEnglishAndBackKeepsTheSettingsMenusCaptions) {
  runWithMainWindow([&](GPSWindow& window) {
    MainMenus& menus = window.menus();
    const auto languageItem = [&](const QString& caption) {
      for (int index = 0; index <= menus.languageItems().upperBound(); ++index) {
        const QAction* item = menus.languageItems().at(index);
        if (item != nullptr && item->text().remove(u'&') == caption) return index;
      }
      return -1;
    };
    const int english = languageItem(QStringLiteral("English"));
    const int german = languageItem(QStringLiteral("German"));
    ASSERT_GE(english, 0);
    ASSERT_GE(german, 0);
    const QString wizardCaption = menus.caption(MenuArray::MEinst, kWizardItem);
    EXPECT_EQ(wizardCaption, QStringLiteral("Einstellungs-Assistent..."));

    menus.clickLanguage(english);  // switched once the click's event has run
    ASSERT_TRUE(waitUntil([&] { return menus.caption(MenuArray::MEinst, kLanguageItem) == QLatin1String("Language"); }));
    EXPECT_EQ(menus.caption(MenuArray::MEinst, kMoreSettingsItem).remove(u'&').isEmpty(), false);
    EXPECT_FALSE(menus.item(MenuArray::MEinst, kWizardItem)->isVisible());
    shootScreen(QStringLiteral("Englisch"));

    menus.clickLanguage(german);
    ASSERT_TRUE(waitUntil([&] { return menus.caption(MenuArray::MEinst, kLanguageItem) == QLatin1String("Sprache"); }));
    EXPECT_TRUE(menus.item(MenuArray::MEinst, kWizardItem)->isVisible());
    EXPECT_EQ(menus.caption(MenuArray::MEinst, kWizardItem), wizardCaption);
    shootScreen(QStringLiteral("Wieder Deutsch"));
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, InterfaceTextsRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
