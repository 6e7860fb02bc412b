/*
 * Tests both filters: the listing of loaded values, with sample account texts that must not come
 * through, and the judgement of stored values by key and name.
 */
#include "main/shell/settings/settings_listing.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(SettingsListingTest, ListedValuesLeaveTheTrackingAccountAndPasswordOut) {
  SettingsArrays settings;
  // Has to come before the two assignments, because it allocates the slots they write to and would
  // replace their texts if it ran later.
  takeDialogDefaults(settings);
  settings.EinstWerte[1][256] = "driver";
  settings.EinstWerte[1][257] = "s3cret";

  const auto listed = listableValueSettings(settings, 100);
  EXPECT_EQ(listed.size(), 260 - 100 - 1);  // 100..260 without 256 and 257
  // Number 100 has no catalogue row, which shows that slots without a control are listed too.
  EXPECT_EQ(listed.front(), (std::pair<int, QString>{100, ""}));
  EXPECT_EQ(listed.back(), (std::pair<int, QString>{260, "20"}));
  for (const auto& [number, text] : listed) {
    EXPECT_NE(number, 256);
    EXPECT_NE(number, 257);
    EXPECT_NE(text, "driver");
    EXPECT_NE(text, "s3cret");
  }
}

TEST(SettingsListingTest, SecretStoredValuesAreKnownInKeysAndDesignSections) {
  struct Case {
    const char* subkey;
    const char* valueName;
    bool secret;
  };
  // The "SWerte" row ensures that the whole subkey name is compared, not just its ending.
  const Case cases[] = {
      {"Werte", "257", true},
      {"werte", " 257 ", true},
      {"Software\\Korvian\\Werte", "257", true},
      {"Werte", "256", true},
      {"Check", "257", false},
      {"SWerte", "257", false},
      {"Werte", "Passwort", false},
      {"Software\\Korvian\\Download", "FtpUser", true},
      {"Software\\Korvian\\Download", "FtpPassword", true},
      {"Software\\Korvian\\Download", "FtpServer", false},
      {"Software\\Korvian\\Programm", "FtpUser", false},
      {"Software\\Korvian\\Trailkeep", "DatabasePassword", true},
      {"Software\\Korvian\\TMC", "dbpassword", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSecretStoredValue(c.subkey, c.valueName), c.secret)
        << c.subkey << " / " << c.valueName;
  }
}

}  // namespace
}  // namespace korvian
