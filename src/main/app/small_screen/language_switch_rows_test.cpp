// A switch of the interface's language through the language menu on the car-PC screens: the
// instrument window follows at once, both ways, and the settings dialog names the speech profiles
// in the new language. The screenshots lie in screenshots/language_switch/<row>/<size>/.

#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/shell/main_menus.h"
#include "main/shell/settings_dialog.h"
#include "main/shell/window_control.h"

#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kSwitchRowsExpertView = 239;
constexpr int kFormalProfile = 205;  // the third speech profile's option

class LanguageSwitchRows : public testing::SmallScreenProgram {
 protected:
  LanguageSwitchRows() : SmallScreenProgram(QStringLiteral("language_switch/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  // Picks the language item `caption` and waits until the program speaks `language`.
  static void switchTo(GPSWindow& window, const QString& caption, const QString& language) {
    const int item = testing::languageItem(window.menus(), caption);
    ASSERT_GE(item, 0) << caption.toStdString();
    window.menus().clickLanguage(item);
    ASSERT_TRUE(waitUntil([&] { return window.values().texts.SprachName == language; })) << language.toStdString();
  }

  static QString label(const GPSWindow& window, const char* name) {
    const WindowControl* control = window.control(QString::fromLatin1(name));
    return control != nullptr ? control->text() : QString();
  }
};

// Without a receiver the instrument window says so in the language just chosen, to English and
// back to German, without a restart.
TEST_P(LanguageSwitchRows, TheInstrumentWindowFollowsTheLanguageBothWays) {
  runOnMainWindow([&](GPSWindow& window) {
    ASSERT_EQ(label(window, "GPS_Status"), QStringLiteral("Keine GPS-Verbindung"));
    switchTo(window, QStringLiteral("English"), QStringLiteral("english"));
    EXPECT_TRUE(waitUntil([&] { return label(window, "GPS_Status") == QLatin1String("No GPS connection"); }))
        << label(window, "GPS_Status").toStdString();
    shootScreen(QStringLiteral("English"));
    switchTo(window, QStringLiteral("German"), QStringLiteral("german"));
    EXPECT_TRUE(waitUntil([&] { return label(window, "GPS_Status") == QLatin1String("Keine GPS-Verbindung"); }))
        << label(window, "GPS_Status").toStdString();
    shootScreen(QStringLiteral("Deutsch"));
  });
}

// In English the settings dialog's sound page names the speech profiles in English.
TEST_P(LanguageSwitchRows, TheSpeechProfilesHaveEnglishNames) {
  runOnMainWindow([&](GPSWindow& window) {
    switchTo(window, QStringLiteral("English"), QStringLiteral("english"));
    QTimer::singleShot(0, &window, [&window] { window.menus().click(MenuArray::MEinst, testing::kMoreSettingsItem); });
    SettingsDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = visibleWindowOf<SettingsDialog>()) != nullptr; })) << "no settings dialog";
    ASSERT_TRUE(placed(*dialog));
    dialog->Check(kSwitchRowsExpertView)->setChecked(true);
    QTabWidget& tabs = dialog->EinstTab();
    for (int tab = 0; tab < tabs.count(); ++tab) {
      if (tabs.tabText(tab).remove(u'&') == QLatin1String("Sound")) tabs.setCurrentIndex(tab);
    }
    ASSERT_NE(dialog->Options(kFormalProfile), nullptr);
    EXPECT_TRUE(dialog->Options(kFormalProfile)->isVisible());
    EXPECT_EQ(dialog->Options(kFormalProfile)->text(), QStringLiteral("Formal"));
    shootWindow(*dialog, QStringLiteral("Sound"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, LanguageSwitchRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian
