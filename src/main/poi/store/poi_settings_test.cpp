#include "main/poi/store/poi_settings.h"

#include "common/files/ini_file.h"
#include "common/testing/test_files.h"
#include "main/poi/store/poi_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

TEST(PoiSettingBoundsTest, TypedValuesKeepTheirBounds) {
  struct Case {
    QString (*rule)(const QString&);
    QString typed;
    QString kept;
  };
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
  for (const char* key : {"0", "2", "10", "11", "13"}) INISchreiben(ini, "Category", key, QString("c") + key);
  EXPECT_EQ(readPoiCategories(ini, "Alle"), QStringList({"Alle", "c0", "c2", "c10", "c11"}));
  QStringList entries = {"Alle", "Essen"};
  EXPECT_EQ(sortPoiCategory(entries, "Essen"), 1);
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
  werte.bildDatei = target;
  werte.delAfter = true;
  werte.category = 1;
  werte.categoryText = "Essen";
  SavePOISetting(pfade, "Kiosk", werte, QDate(2026, 5, 4));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "Picture"), target);
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Category", "1"), "Essen");
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "DelPOIinTab"), "0");

  const QString beside = folder.filePath("in/Kiosk.bmp");
  testing::writeFile(beside, "BM new");
  werte.bildDatei = beside;
  werte.warnBildDatei = folder.filePath("in/missing.bmp");
  SavePOISetting(pfade, "Kiosk", werte, QDate(2026, 5, 4));
  EXPECT_EQ(testing::readAll(target), "BM new");
  EXPECT_FALSE(QFile::exists(beside));
  EXPECT_EQ(SystemAPI::INILesen(pfade.settings(), "Kiosk", "WarnPicture"), "");
}

}  // namespace
}  // namespace korvian
