/*
 * Checks the rules that the catalogue table cannot enforce by itself: unique numbers, upper bounds
 * that agree with the rows, one selected button per option group, and the secret mark on exactly
 * two values. Sample rows also pin captions, defaults and the hidden flag, so an intended change
 * to one of them has to be made here as well.
 */
#include "main/shell/settings/settings_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace korvian {
namespace {

// Written out by hand, since C++ offers no built-in loop over enumerators; a new array has to be
// added here to be covered by the first test.
constexpr SettingsArray kArrays[] = {SettingsArray::Werte, SettingsArray::Farben,
                                     SettingsArray::Check, SettingsArray::Options};

TEST(SettingsCatalogueTest, NumbersAreUniqueAndTheHighestOneIsTheUpperBound) {
  for (SettingsArray array : kArrays) {
    std::set<int> numbers;
    for (const SettingDefinition& setting : settingsCatalogue()) {
      if (setting.array != array) continue;
      EXPECT_TRUE(numbers.insert(setting.number).second) << "twice: " << setting.number;
      EXPECT_GE(setting.number, 0);
    }
    // Has to stop the test, because rbegin of an empty set must not be dereferenced in the next
    // step.
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.rbegin(), upperBound(array)) << registrySubkey(array).toStdString();
  }
}

TEST(SettingsCatalogueTest, EveryOptionGroupHasExactlyOneSelectedDefault) {
  std::map<int, int> selectedPerGroup;
  for (const SettingDefinition& setting : settingsCatalogue()) {
    if (setting.array != SettingsArray::Options) {
      EXPECT_EQ(setting.optionGroup, -1);
      continue;
    }
    ASSERT_GE(setting.optionGroup, 0);
    // The comparison adds 0 or 1, and operator[] starts a new group at 0, so a group without a
    // selected button still gets an entry and fails below. QByteArray makes this a comparison of
    // text, not of pointers.
    selectedPerGroup[setting.optionGroup] += QByteArray(setting.defaultText) == "1";
  }
  EXPECT_EQ(selectedPerGroup.size(), 14u);
  for (const auto& [group, selected] : selectedPerGroup) EXPECT_EQ(selected, 1) << group;
}

TEST(SettingsCatalogueTest, DefaultsAndMarksOfSampleSettings) {
  struct Case {
    SettingsArray array;
    int number;
    const char* caption;
    const char* defaultText;
    bool hidden;
  };
  const Case cases[] = {
      {SettingsArray::Werte, 211, "Baudrate", "4800,n,8,1", false},
      {SettingsArray::Werte, 245, "MHz - Voreinstellung TMC-Sender", "87,5", false},
      {SettingsArray::Werte, 200, "Gesamtkilometer Vorgabe", "000000", false},
      {SettingsArray::Werte, 120, "Garmin Kartenverzeichnis", "", false},
      {SettingsArray::Werte, 30, "Transparenz Hauptfenster", "255", true},
      {SettingsArray::Farben, 0, "Farbe", "32768", false},
      {SettingsArray::Farben, 20, "Farbe für Tracking in Karte", "1361940", false},
      {SettingsArray::Farben, 15, "Standard", "0", true},
      {SettingsArray::Check, 204, "Miles/hour anstelle von km/h", "0", false},
      {SettingsArray::Check, 254, "Weitergabe OK", "1", true},
      {SettingsArray::Options, 17, "Grad°Min'Sek\"", "1", false},
      {SettingsArray::Options, 213, "bei \"Start\"", "0", false},
  };
  for (const Case& c : cases) {
    const SettingDefinition* setting = findSetting(c.array, c.number);
    ASSERT_NE(setting, nullptr) << c.number;
    EXPECT_STREQ(setting->caption, c.caption);
    EXPECT_STREQ(setting->defaultText, c.defaultText) << c.number;
    EXPECT_EQ(setting->hidden, c.hidden) << c.number;
  }
  // Both numbers lie below their upper bounds but fall into gaps of the table.
  EXPECT_EQ(findSetting(SettingsArray::Werte, 45), nullptr);
  EXPECT_EQ(findSetting(SettingsArray::Options, 207), nullptr);
}

TEST(SettingsCatalogueTest, OnlyTheTrackingAccountIsSecret) {
  std::set<std::pair<SettingsArray, int>> secrets;
  for (const SettingDefinition& setting : settingsCatalogue()) {
    if (setting.secret) secrets.insert({setting.array, setting.number});
  }
  EXPECT_EQ(secrets, (std::set<std::pair<SettingsArray, int>>{{SettingsArray::Werte, 256},
                                                              {SettingsArray::Werte, 257}}));
  EXPECT_TRUE(isSecretSetting(SettingsArray::Werte, 257));
  EXPECT_TRUE(isSecretSetting(SettingsArray::Werte, 256));
  // The same number in another array must not inherit the secret mark.
  EXPECT_FALSE(isSecretSetting(SettingsArray::Check, 257));
  EXPECT_FALSE(isSecretSetting(SettingsArray::Werte, 258));
}

}  // namespace
}  // namespace korvian
