/*
 * Checks the bounds, the category list and the saving of pictures against real files in temporary
 * folders. The tests write through INISchreiben or SavePOISetting, then read the keys and picture
 * bytes back. The last one also simulates a power cut after the save.
 */
#include "main/poi/store/poi_settings.h"

#include "common/files/ini_file.h"
#include "common/files/testing/power_cut_disk.h"
#include "common/testing/test_files.h"
#include "main/poi/store/poi_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

TEST(PoiSettingBoundsTest, TypedValuesKeepTheirBounds) {
  // Holds a plain function pointer, so that one table can run all three rules.
  struct Case {
    QString (*rule)(const QString&);
    QString typed;
    QString kept;
  };
  // Each rule is tried at 0 and beyond its maximum. The limits 3600 and 180 themselves must stay,
  // and "1,5" must keep its comma.
  const std::vector<Case> cases = {
      {&boundedTime, "abc", "30"},   {&boundedTime, "4000", "30"},   {&boundedTime, "0", "30"},
      {&boundedTime, "", ""},        {&boundedTime, "3600", "3600"}, {&boundedAngle, "200", "10"},
      {&boundedAngle, "180", "180"}, {&boundedAngle, "0", "10"},     {&boundedRadius, "0", "1000"},
      {&boundedRadius, "", ""},      {&boundedRadius, "100001", "1000"}, {&boundedRadius, "1,5", "1,5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.typed), c.kept) << c.typed.toStdString();
}

TEST(PoiCategoryTest, KeysUpToTenAreAlwaysReadThenUntilAGap) {
  QTemporaryDir folder;
  const QString ini = folder.filePath("POI_Settings.ini");
  // The gaps at 1 and 3 to 9 lie in the range that is read regardless; the one at 12 ends the
  // reading, so c13 must not appear.
  for (const char* key : {"0", "2", "10", "11", "13"}) INISchreiben(ini, "Category", key, QString("c") + key);
  EXPECT_EQ(readPoiCategories(ini, "Alle"), QStringList({"Alle", "c0", "c2", "c10", "c11"}));
  QStringList entries = {"Alle", "Essen"};
  EXPECT_EQ(sortPoiCategory(entries, "Essen"), 1);
  // Differs from "Essen" only in case, so it counts as new and lands behind the two entries, at
  // position 2.
  EXPECT_EQ(sortPoiCategory(entries, "essen"), 2);
  EXPECT_EQ(entries.last(), "essen");
  EXPECT_EQ(sortPoiCategory(entries, ""), -1);
}

TEST(PoiSaveSettingTest, PicturesAreCopiedUnlessTheyAreTheTarget) {
  QTemporaryDir folder;
  const PoiPfade pfade(folder.path());
  const QString target = pfade.inFolder("Kiosk.bmp");
  testing::writeFile(target, "BM own");
  PoiFormWerte werte;
  werte.displayName = "Kiosk";
  // The source is the target itself and "delete after" is on: the save must neither copy nor
  // delete it.
  werte.bildDatei = target;
  werte.delAfter = true;
  werte.category = 1;
  werte.categoryText = "Essen";
  SavePOISetting(pfade, "Kiosk", werte, QDate(2026, 5, 4));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "Picture"), target);
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Category", "1"), "Essen");
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "DelPOIinTab"), "0");

  // The same file name in another folder is a different file, so this save copies it over the old
  // picture and, with delAfter still set, removes the source.
  const QString beside = folder.filePath("in/Kiosk.bmp");
  testing::writeFile(beside, "BM new");
  werte.bildDatei = beside;
  // A warning picture that does not exist must not raise an error, only leave its entry empty.
  werte.warnBildDatei = folder.filePath("in/missing.bmp");
  SavePOISetting(pfade, "Kiosk", werte, QDate(2026, 5, 4));
  EXPECT_EQ(testing::readAll(target), "BM new");
  EXPECT_FALSE(QFile::exists(beside));
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "WarnPicture"), "");
}

// A power cut right after the settings were saved, whatever the disk lost or tore of what was not
// synced, finds each picture whole in the POI folder: with "delete after" its source is gone.
TEST(PoiSaveSettingTest, APowerCutAfterTheSaveFindsThePicturesWhole) {
  // Longer than a sector, so that a torn picture shows.
  const QByteArray picture = "BM" + QByteArray(1500, 'p');
  // Another letter and length than the group picture, so that a mix-up of the two shows as well.
  const QByteArray warnPicture = "BM" + QByteArray(900, 'w');
  const struct {
    const char* what;
    bool oldPictures;
  } cases[] = {{"old pictures replaced", true}, {"new pictures", false}};
  for (const auto& c : cases) {
    for (const testing::PowerCutDisk::Outcome outcome : testing::kEveryPowerCutOutcome) {
      SCOPED_TRACE(std::string(c.what) + ", " + testing::nameOf(outcome));
      // A fresh folder for each round, so that no picture from the round before can pass for a
      // saved one.
      QTemporaryDir folder;
      const PoiPfade pfade(folder.path());
      // Without old pictures nothing else has made the POI folder by the time the power cut is set
      // up on it.
      ASSERT_TRUE(QDir().mkpath(pfade.folder()));
      if (c.oldPictures) {
        ASSERT_TRUE(testing::writeFile(pfade.inFolder("Kiosk.bmp"), "BM old"));
        ASSERT_TRUE(testing::writeFile(pfade.inFolder("Kiosk_2.bmp"), "BM old warning"));
      }
      PoiFormWerte werte;
      werte.displayName = "Kiosk";
      werte.bildDatei = folder.filePath("in/Kiosk.bmp");
      werte.warnBildDatei = folder.filePath("in/Warnung.bmp");
      werte.delAfter = true;
      ASSERT_TRUE(testing::writeFile(werte.bildDatei, picture));
      ASSERT_TRUE(testing::writeFile(werte.warnBildDatei, warnPicture));
      // The cut comes only after SavePOISetting has returned: what is tested is that the pictures
      // are on the disk by then, not a cut in the middle of the save.
      ASSERT_TRUE(testing::cutOffByPowerLoss(pfade.folder(), outcome, [&](testing::PowerCutDisk&, const std::function<void()>& cut) {
        SavePOISetting(pfade, "Kiosk", werte, QDate(2026, 5, 4));
        cut();
      }));
      for (const auto& [name, whole] : {std::pair{"Kiosk.bmp", picture}, std::pair{"Kiosk_2.bmp", warnPicture}}) {
        const QByteArray found = testing::readAll(pfade.inFolder(name));
        // Compared as a bool, so that a failure prints the size and first bytes instead of the
        // whole picture.
        EXPECT_TRUE(found == whole) << name << " is not the picture saved: " << found.size() << " of " << whole.size()
                                    << " bytes, beginning \"" << found.left(12).toStdString() << '"';
      }
      // delAfter concerns the group picture alone; the save leaves the source of the warning
      // picture in place.
      EXPECT_FALSE(QFile::exists(werte.bildDatei));
      EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "Picture"), pfade.inFolder("Kiosk.bmp"));
    }
  }
}

}  // namespace
}  // namespace korvian
