/*
 * Checks loading and saving of the settings against a store in a temporary folder. Each test gets
 * a new fixture and so starts without stored values; it then stores texts or saves arrays, and
 * compares either a new loading or the raw registry texts. The arrays are loaded through load(),
 * which lays the stored texts over the dialog defaults. The German default locale is part of the
 * expected texts, for example in the decimal comma.
 */
#include "main/shell/settings/settings_store.h"

#include "platform/settings/registry.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

QString stored(const QString& subkey, int number, const QString& defaultValue = "<none>") {
  return Registry::StringLesen(HKEY_CURRENT_USER, kProgramKey + "\\" + subkey,
                               QString::number(number), defaultValue);
}

void store(const QString& subkey, int number, const QString& text) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramKey + "\\" + subkey, QString::number(number),
                            text);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  // The default locale belongs to the whole process, so the German one must not remain set for
  // tests that run later.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Defaults, then the store: the loading order of a start.
  SettingsArrays load() const {
    SettingsArrays settings;
    takeDialogDefaults(settings);
    readSettings(settings);
    return settings;
  }

  // The order of these two members matters: store_ takes the path of dir_, so dir_ must be built
  // first. On destruction store_ goes first, while the folder still exists.
  QTemporaryDir dir_;
  Registry::ScopedStoreFolder store_{dir_.path()};
};

TEST_F(SettingsStoreTest, FirstStartKeepsEveryDialogDefault) {
  SettingsArrays defaults;
  takeDialogDefaults(defaults);
  const SettingsArrays settings = load();

  EXPECT_EQ(settings.EinstWerte, defaults.EinstWerte);
  EXPECT_EQ(settings.EinstFarben, defaults.EinstFarben);
  EXPECT_EQ(settings.EinstCheck, defaults.EinstCheck);
  EXPECT_EQ(settings.EinstOptions, defaults.EinstOptions);
  ASSERT_EQ(settings.EinstSWerte.size(), kSWerteUpperBound + 1);
  // Statistics have no dialog defaults: the list gets its full size, but its values stay invalid
  // rather than becoming empty texts.
  for (const QVariant& value : settings.EinstSWerte) EXPECT_FALSE(value.isValid());

  EXPECT_EQ(settings.EinstWerte[1][211], "4800,n,8,1");
  EXPECT_EQ(settings.EinstWerte[1][45], "");  // no control, so no default
  EXPECT_EQ(settings.EinstFarben[1][12], "255");
  EXPECT_TRUE(settings.EinstCheck[200]);
  EXPECT_FALSE(settings.EinstCheck[204]);
  EXPECT_TRUE(settings.EinstOptions[17]);
  // Number 207 is a gap in the catalogue between options 206 and 208, so no default sets it.
  EXPECT_FALSE(settings.EinstOptions[207]);
  EXPECT_EQ(storedProgramVersion(), 0);
}

// The changed numbers include the first and last of the ranges (0 and 260, 151, 257, 231), so a
// loop that starts or stops one off would fail here. Flags are changed in both directions, because
// a flag left at its default would pass even if it were never stored.
TEST_F(SettingsStoreTest, EveryArrayRoundTripsThroughTheStore) {
  SettingsArrays saved = load();
  saved.EinstWerte[1][0] = "7";
  saved.EinstWerte[1][45] = "/home/user/Log/20250101_0930.log";
  saved.EinstWerte[1][200] = "12345,6";
  saved.EinstWerte[1][257] = "geheim";
  saved.EinstWerte[1][260] = "";  // saved empty: the default comes back
  // 20 + 51200 + 1310720 = 1361940, that is red 20, green 200 and blue 20.
  saved.EinstFarben[1][0] = QString::number(20 + 256 * 200 + 65536 * 20);
  saved.EinstFarben[1][151] = "0";
  saved.EinstCheck[0] = false;
  saved.EinstCheck[204] = true;
  saved.EinstCheck[257] = true;
  saved.EinstOptions[17] = false;
  saved.EinstOptions[18] = true;
  saved.EinstOptions[231] = false;
  saved.EinstSWerte[0] = "2025-03-01";
  saved.EinstSWerte[26] = 187.5;
  saved.EinstSWerte[100] = QString("");
  // Loading fills row 1 only, so this text must be gone afterwards; the expected copy clears it
  // for that reason.
  saved.EinstWerte[0][30] = "run-time only";
  writeSettings(saved, 0);

  const SettingsArrays loaded = load();
  SettingsArrays expected = saved;
  expected.EinstWerte[1][260] = "20";
  expected.EinstWerte[0][30] = "";
  EXPECT_EQ(loaded.EinstWerte, expected.EinstWerte);
  EXPECT_EQ(loaded.EinstFarben, expected.EinstFarben);
  EXPECT_EQ(loaded.EinstCheck, expected.EinstCheck);
  EXPECT_EQ(loaded.EinstOptions, expected.EinstOptions);
  // Statistics come back as texts whatever type was saved, so the double 187.5 is compared as
  // "187,5" and not as a number.
  EXPECT_EQ(loaded.EinstSWerte[0].toString(), "2025-03-01");
  EXPECT_EQ(loaded.EinstSWerte[26].toString(), "187,5");
  EXPECT_EQ(loaded.EinstSWerte[100], QVariant(QString("")));
  // An empty value is saved as empty text and comes back as empty text.
  EXPECT_EQ(loaded.EinstSWerte[1], QVariant(QString("")));
}

// Looks at the raw texts, because a round trip alone would also pass if a wrong form were written
// and read back in the same way.
TEST_F(SettingsStoreTest, StoredTextForms) {
  SettingsArrays settings = load();
  settings.EinstCheck[204] = true;
  settings.EinstSWerte[2] = QDate(2025, 3, 1);
  settings.EinstSWerte[5] = 42;
  writeSettings(settings, 0);

  EXPECT_EQ(stored("Check", 204), "1");
  EXPECT_EQ(stored("Check", 4), "0");
  EXPECT_EQ(stored("Options", 202), "1");
  EXPECT_EQ(stored("Options", 200), "0");
  EXPECT_EQ(stored("Farben", 0), "32768");
  EXPECT_EQ(stored("Farben", 20), "1361940");
  // Farben 2 has no catalogue entry, hence no default, yet it is written because the save covers
  // each number up to the bound.
  EXPECT_EQ(stored("Farben", 2), "");
  EXPECT_EQ(stored("Werte", 245), "87,5");
  EXPECT_EQ(stored("SWerte", 1), "");
  // The locale's short date format gives the year two digits, so the century is not part of the
  // stored text.
  EXPECT_EQ(stored("SWerte", 2), "01.03.25");
  EXPECT_EQ(stored("SWerte", 5), "42");
}

TEST_F(SettingsStoreTest, OnlyExactBooleanTextsReplaceChecksAndOptions) {
  // Each case overwrites the stored text and loads into new arrays, so no result carries over from
  // the case before.
  struct Case {
    const char* text;
    bool expected;
  };
  // Check 200 is ticked and check 204 clear by default.
  const Case forTicked[] = {{"0", false}, {"1", true},    {"", true},
                            {"-1", true}, {"True", true}, {" 0", true}};
  // Option 18 is clear by default, so "1" is the one text here that changes it; "-1" and "True"
  // match neither accepted form and leave it false.
  const Case forClear[] = {{"1", true}, {"0", false}, {"-1", false}, {"True", false}};
  for (const Case& c : forTicked) {
    store("Check", 200, c.text);
    EXPECT_EQ(load().EinstCheck[200], c.expected) << '"' << c.text << '"';
  }
  for (const Case& c : forClear) {
    store("Options", 18, c.text);
    EXPECT_EQ(load().EinstOptions[18], c.expected) << '"' << c.text << '"';
  }
}

// Empty text has two meanings: for Werte and Farben it leaves the default in place, while for
// SWerte it is a value of its own. The text "ERROR" stands for "absent" in SWerte and leaves the
// value invalid.
TEST_F(SettingsStoreTest, EmptyValuesAndMissingStatisticsKeepTheirDefaults) {
  store("Werte", 211, "");
  store("Farben", 12, "");
  store("SWerte", 3, "ERROR");
  store("SWerte", 4, "");
  const SettingsArrays settings = load();
  EXPECT_EQ(settings.EinstWerte[1][211], "4800,n,8,1");
  EXPECT_EQ(settings.EinstFarben[1][12], "255");
  EXPECT_FALSE(settings.EinstSWerte[3].isValid());
  EXPECT_EQ(settings.EinstSWerte[4], QVariant(QString("")));
}

TEST_F(SettingsStoreTest, NumbersBeyondTheUpperBoundAreNeitherLoadedNorSaved) {
  store("Werte", 261, "beyond");
  store("Check", 258, "1");
  SettingsArrays settings = load();
  // The sizes are the upper bounds plus one, since numbering starts at 0: 260 gives 261 texts.
  EXPECT_EQ(settings.EinstWerte[1].size(), 261);
  EXPECT_EQ(settings.EinstCheck.size(), 258);
  EXPECT_EQ(settings.EinstOptions.size(), 232);
  EXPECT_EQ(settings.EinstFarben[1].size(), 152);

  // Empties the subkey, so that whatever is found under Options afterwards comes from the save
  // that follows.
  Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kProgramKey + "\\Options");
  writeSettings(settings, 0);
  EXPECT_EQ(stored("Options", 232), "<none>");
  EXPECT_EQ(stored("Options", 231), "1");
}

TEST_F(SettingsStoreTest, ResetSaveLeavesTheLowerNumbersToTheirDefaults) {
  SettingsArrays settings = load();
  // 99 and 100 lie on either side of the reset's first number: the changed 99 must not reach the
  // store, the changed 100 must.
  settings.EinstWerte[1][99] = "99";
  settings.EinstWerte[1][100] = "100";
  writeSettings(settings, 100);

  EXPECT_EQ(stored("Werte", 99), "<none>");
  EXPECT_EQ(stored("Werte", 100), "100");
  EXPECT_EQ(stored("Check", 99), "<none>");
  EXPECT_EQ(stored("Check", 100), "0");
  // The full count shows that the statistics are written from 0 even though the save starts at
  // 100.
  EXPECT_EQ(Registry::WerteAuflisten(HKEY_CURRENT_USER, kProgramKey + "\\SWerte").size(),
            kSWerteUpperBound + 1);
}

TEST_F(SettingsStoreTest, ASaveBeforeTheFirstLoadingKeepsTheStoredSettings) {
  store("Werte", 200, "123456");
  store("Farben", 0, "255");
  store("Check", 200, "1");
  store("Options", 17, "1");
  store("SWerte", 5, "42");

  // Neither defaults nor loading have run, so the arrays are still empty and writeSettings skips
  // each of them, for a normal save as well as for a reset.
  SettingsArrays unloaded;
  writeSettings(unloaded, 0);
  writeSettings(unloaded, 100);

  EXPECT_EQ(stored("Werte", 200), "123456");
  // The absent neighbour is the real proof: a save that went through the array would have created
  // this value.
  EXPECT_EQ(stored("Werte", 201), "<none>");
  EXPECT_EQ(stored("Farben", 0), "255");
  EXPECT_EQ(stored("Check", 200), "1");
  EXPECT_EQ(stored("Options", 17), "1");
  EXPECT_EQ(stored("SWerte", 5), "42");
  EXPECT_EQ(stored("SWerte", 6), "<none>");
}

TEST_F(SettingsStoreTest, CheckMenuIsRewrittenWithTheTickedItemsOnly) {
  writeCheckMenu({{CheckMenu::MLog, 3}, {CheckMenu::MEinst, 9}, {CheckMenu::MExtra, 2}});
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramKey + "\\CheckMenu", "53"), "1");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramKey + "\\CheckMenu", "409"), "1");
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramKey + "\\CheckMenu", "502"), "1");

  // The second list shares no item with the first, so the three earlier values must vanish; the
  // count of 1 shows that nothing else is left under the key.
  writeCheckMenu({{CheckMenu::MEinst, 12}});
  EXPECT_FALSE(checkMenuItemStored(CheckMenu::MLog, 3));
  EXPECT_FALSE(checkMenuItemStored(CheckMenu::MEinst, 9));
  EXPECT_TRUE(checkMenuItemStored(CheckMenu::MEinst, 12));
  EXPECT_EQ(Registry::WerteAuflisten(HKEY_CURRENT_USER, kProgramKey + "\\CheckMenu").size(), 1);
}

// "2.88beta" shows that reading stops at the first character outside the number, while "ERROR" and
// empty text give 0.
TEST_F(SettingsStoreTest, StoredVersionIsReadAsANumber) {
  const std::pair<const char*, double> cases[] = {
      {"2.96", 2.96}, {"2.7", 2.7}, {"2.712", 2.712}, {"2.88beta", 2.88}, {"ERROR", 0}, {"", 0}};
  for (const auto& [text, number] : cases) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, "Version", text);
    EXPECT_DOUBLE_EQ(storedProgramVersion(), number) << text;
  }
  writeProgramVersion({2, 9, 6});
  EXPECT_EQ(Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, "Version"), "2.96");
  // The last two parts are joined behind a single point without a separator, so 7 and 12 become
  // "712".
  EXPECT_EQ(storedVersionText({2, 7, 12}), "2.712");
}

}  // namespace
}  // namespace korvian
