/*
 * Checks the frame and button tables against the settings catalogue. The layout code joins the two
 * by number alone, so a setting with an unknown frame would get no control and no error. The tests
 * cover the frame of each setting, the set of frame numbers, the marks of some samples and the
 * place of the picker buttons.
 */
#include "main/shell/settings_dialog/settings_dialog_frames.h"

#include "main/shell/settings/settings_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace korvian {
namespace {

TEST(SettingsDialogFramesTest, EverySettingLiesInAFrameOfATab) {
  for (const SettingDefinition& setting : settingsCatalogue()) {
    // Check 239 is built below the tabs and check 250 goes to the loose grid of the first page, so
    // neither has a frame.
    const bool outsideFrames = setting.array == SettingsArray::Check &&
                               (setting.number == 239 || setting.number == 250);
    if (outsideFrames) {
      EXPECT_EQ(setting.frame, -1);
      continue;
    }
    const SettingsFrameDefinition* frame = findSettingsFrame(setting.frame);
    // ASSERT rather than EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(frame, nullptr) << setting.number;
    EXPECT_GE(frame->tab, 0) << setting.number;
    EXPECT_LT(frame->tab, kSettingsTabCount) << setting.number;
  }
}

TEST(SettingsDialogFramesTest, FramesAreNumberedZeroToTwentyFiveWithoutTwentyOne) {
  std::set<int> numbers;
  for (const SettingsFrameDefinition& frame : settingsFrames()) {
    // insert() reports false for a repeated number, whose second entry findSettingsFrame() would
    // never return.
    EXPECT_TRUE(numbers.insert(frame.frame).second) << frame.frame;
  }
  std::set<int> expected;
  for (int frame = 0; frame <= 25; ++frame) {
    if (frame != 21) expected.insert(frame);
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(findSettingsFrame(kHelpFrame)->tab, -1);
  EXPECT_EQ(findSettingsFrame(21), nullptr);
}

TEST(SettingsDialogFramesTest, MarksOfSampleControls) {
  struct Case {
    SettingsArray array;
    int number;
    int frame;
    bool expert;
    bool readOnly;
  };
  const Case cases[] = {
      {SettingsArray::Werte, 210, 9, true, false},  {SettingsArray::Werte, 5, 23, false, true},
      {SettingsArray::Werte, 257, 18, false, false}, {SettingsArray::Check, 209, 9, false, false},
      {SettingsArray::Check, 118, 25, true, false},  {SettingsArray::Options, 203, 19, true, false},
      {SettingsArray::Farben, 20, 18, true, false},  {SettingsArray::Options, 200, 17, false, false},
  };
  for (const Case& expected : cases) {
    const SettingDefinition* setting = findSetting(expected.array, expected.number);
    ASSERT_NE(setting, nullptr) << expected.number;
    EXPECT_EQ(setting->frame, expected.frame) << expected.number;
    EXPECT_EQ(setting->expert, expected.expert) << expected.number;
    EXPECT_EQ(setting->readOnly, expected.readOnly) << expected.number;
  }
  EXPECT_TRUE(findSettingsFrame(11)->expert);
  EXPECT_TRUE(findSettingsFrame(17)->hidden);
}

// A picker is placed with its value box whatever frame it names itself. If its own frame were
// another one built earlier, the button would be created twice.
TEST(SettingsDialogFramesTest, PickerButtonsFillValuesOfTheirOwnFrame) {
  for (const SettingsButtonDefinition& button : settingsFrameButtons()) {
    if (button.value < 0) continue;
    const SettingDefinition* value = findSetting(SettingsArray::Werte, button.value);
    ASSERT_NE(value, nullptr) << button.index;
    EXPECT_EQ(value->frame, button.frame) << button.index;
  }
}

}  // namespace
}  // namespace korvian
