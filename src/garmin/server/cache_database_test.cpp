/*
 * Checks how the cache reacts to a damaged file, using junk files in temporary folders: which
 * error numbers count as damage, that such a file is deleted and then created anew, and that a
 * hold prevents the deletion.
 */
#include "garmin/server/cache_database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

const QString kCachePassword = QStringLiteral("Probe7");

TEST(CacheDatabaseDamage, TheErrorsThatDeleteTheCache) {
  // The numbers expected to be false must leave the cache alone, 3356 among them, where another
  // process has the file open.
  const struct {
    int number;
    bool deletes;
  } kCases[] = {{3049, true},  {3197, true},  {3343, true},  {3346, true},
                {3356, false}, {3024, false}, {3031, false}, {3044, false}, {3043, false}};
  for (const auto& c : kCases) EXPECT_EQ(damagedCacheError(c.number), c.deletes) << c.number;
}

// The file is closed when the QFile goes out of scope, so the opening that follows sees all 4096
// bytes.
void writeJunk(const QString& path) {
  QFile junk(path);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, '\x5a'));
}

TEST(CacheDatabaseDamage, ACacheThatIsNoDatabaseIsDeletedAndTheNextOpeningCreatesIt) {
  QTemporaryDir dir;
  const QString path = cacheDatabasePath(dir.path());
  writeJunk(path);
  // The first opening only reports and deletes; creation is left to the second.
  CacheOpening failed = openCacheDatabase(dir.path(), kCachePassword);
  EXPECT_FALSE(failed.db.has_value());
  EXPECT_TRUE(failed.error.startsWith(QStringLiteral("OSM-Database 2 Error: 3343/"))) << failed.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  CacheOpening next = openCacheDatabase(dir.path(), kCachePassword);
  ASSERT_TRUE(next.db.has_value());
  EXPECT_TRUE(next.error.isEmpty());
  next.db->Close();
}

TEST(CacheDatabaseDamage, ADamagedCacheAnotherObjectHoldsStays) {
  QTemporaryDir dir;
  const QString path = cacheDatabasePath(dir.path());
  writeJunk(path);
  // The hold must outlive the opening below, since its destructor would release the path.
  const CacheHold otherObject(path);
  EXPECT_FALSE(openCacheDatabase(dir.path(), kCachePassword).db.has_value());
  EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace korvian::garmin
