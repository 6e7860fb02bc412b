// The shipped language files caption and explain every control of the settings dialog.
#include "common/files/ini_file.h"
#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/settings_dialog/settings_dialog_frames.h"
#include "main/shell/testing/language_test_files.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Without a default label a compiler can warn about an enumerator that has no case; the last
// return only serves values outside the cases.
const char* captionSection(SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte: return "Options_Values";
    case SettingsArray::Farben: return "Options_Colors";
    case SettingsArray::Check: return "Options_Check";
    case SettingsArray::Options: return "Options_Options";
  }
  return "";
}

// Caption and help share the setting's number as key: check 204 has its caption in Options_Check
// and its help in Help_Check.
const char* helpSection(SettingsArray array) {
  switch (array) {
    case SettingsArray::Werte: return "Help_Values";
    case SettingsArray::Farben: return "Help_Colors";
    case SettingsArray::Check: return "Help_Check";
    case SettingsArray::Options: return "Help_Options";
  }
  return "";
}

TEST(SettingsDialogLanguageShippedTest, EveryShownControlFrameAndTabHasItsTexts) {
  for (const char* name : {"Standard.lng", "german.lng", "english.lng"}) {
    const QString file = testing::kTemplateLanguageFolder + "/" + name;
    // Trimming makes a text of blanks count as missing.
    const auto has = [&](const char* section, int key) {
      return !SystemAPI::INILesen(file, section, QString::number(key), "").trimmed().isEmpty();
    };
    for (const SettingDefinition& setting : settingsCatalogue()) {
      // Hidden settings are kept out of sight by the dialog, so they need neither caption nor
      // help.
      if (setting.hidden) continue;
      // EXPECT lets the loop go on, so one run lists the missing texts of all three files.
      EXPECT_TRUE(has(captionSection(setting.array), setting.number))
          << name << " " << captionSection(setting.array) << " " << setting.number;
      EXPECT_TRUE(has(helpSection(setting.array), setting.number))
          << name << " " << helpSection(setting.array) << " " << setting.number;
    }
    // The hidden mark is not looked at here, so frame 17 needs a caption too, as does the help
    // frame.
    for (const SettingsFrameDefinition& frame : settingsFrames()) {
      EXPECT_TRUE(has("Options_Frames", frame.frame)) << name << " frame " << frame.frame;
    }
    for (const SettingsTabDefinition& tab : settingsTabs()) {
      EXPECT_TRUE(has("Options_Tabs", tab.tab)) << name << " tab " << tab.tab;
    }
  }
}

// The test above only asks that a text is there, so German left in the English file would pass it.
// One sample each from tabs, frames and help is compared word for word.
TEST(SettingsDialogLanguageShippedTest, EnglishCaptionsAreEnglish) {
  const QString english = testing::kTemplateLanguageFolder + "/english.lng";
  EXPECT_EQ(SystemAPI::INILesen(english, "Options_Tabs", "6"), "Instruments");
  EXPECT_EQ(SystemAPI::INILesen(english, "Options_Frames", "14"), "Traffic messages");
  EXPECT_EQ(SystemAPI::INILesen(english, "Help_Check", "204"), "Shows speeds in miles per hour.");
}

}  // namespace
}  // namespace korvian
