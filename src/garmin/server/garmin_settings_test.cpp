/*
 * Checks that garminDatabasePassword returns the build's default while nothing is stored, and the
 * stored text afterwards.
 */
#include "garmin/server/garmin_settings.h"

#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

TEST(GarminSettings, ThePasswordComesFromTheSettingWithTheBuildsDefault) {
  QTemporaryDir folder;
  // The folder is new, so no stored value can hide the default. It is declared before the store
  // and therefore outlives it.
  Registry::ScopedStoreFolder store(folder.filePath(QStringLiteral("Korvian")));
  EXPECT_EQ(garminDatabasePassword(), QStringLiteral(KORVIAN_GARMIN_DB_DEFAULT_PASSWORD));
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kGarminSettingsKey),
                                  QStringLiteral("DatabasePassword")),
            QString())
      << "the default is not written into the user's settings";
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kGarminSettingsKey),
                            QStringLiteral("DatabasePassword"), QStringLiteral("Anderes1"));
  EXPECT_EQ(garminDatabasePassword(), QStringLiteral("Anderes1"));
}

}  // namespace
}  // namespace korvian::garmin
