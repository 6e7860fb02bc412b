// A switch of the interface's language through the language menu on the car-PC screens: the
// instrument window follows at once, both ways, and the settings dialog names the speech profiles
// in the new language. The screenshots lie in screenshots/language_switch/<row>/<size>/.

#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/settings_dialog/settings_dialog.h"

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <string>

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
// back to German, without a restart: the status, the fix line, the altitude values and the sky
// view's text.
TEST_P(LanguageSwitchRows, TheInstrumentWindowFollowsTheLanguageBothWays) {
  runOnMainWindow([&](GPSWindow& window) {
    const struct {
      const char* label;
      const char* german;
      const char* english;
    } lines[] = {
        {"GPS_Status", "Keine GPS-Verbindung", "No GPS connection"},
        {"GPS_FIX", "Warte auf Satelliten: ", "Waiting for satellites: "},
        {"Hoehenwerte", "Noch keine Höhenwerte", "No altitude values yet"},
    };
    const auto showLanguage = [&](bool english) {
      for (const auto& line : lines) {
        const QString expected = QString::fromUtf8(english ? line.english : line.german);
        EXPECT_TRUE(waitUntil([&] { return label(window, line.label).startsWith(expected); }))
            << line.label << ": \"" << label(window, line.label).toStdString() << "\"";
      }
    };
    // The window draws its labels into its picture, and the sky view without satellites writes
    // its text into its own: the places of the German texts as the window shows them.
    const char* places[] = {"GPS_Status", "GPS_FIX", "Hoehenwerte", "Anzeige_Sats"};
    showLanguage(false);
    std::map<std::string, QRect> where;
    for (const char* place : places) {
      const WindowControl& control = *window.control(QString::fromLatin1(place));
      where[place] = QRect(control.mapTo(&window, QPoint()), control.size());
    }
    const auto shown = [&](const char* place) {
      return window.grab(where[place]).toImage();
    };
    std::map<std::string, QImage> german;
    for (const char* place : places) german[place] = shown(place);
    switchTo(window, QStringLiteral("English"), QStringLiteral("english"));
    showLanguage(true);
    for (const char* place : places) {
      EXPECT_TRUE(waitUntil([&] { return shown(place) != german[place]; })) << place << " still shows German";
    }
    shootScreen(QStringLiteral("English"));
    switchTo(window, QStringLiteral("German"), QStringLiteral("german"));
    showLanguage(false);
    for (const char* place : places) {
      EXPECT_TRUE(waitUntil([&] { return shown(place) == german[place]; })) << place << " does not show German again";
    }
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
