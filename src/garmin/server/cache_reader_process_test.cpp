// A reader in another process, as the map window is, sees the cache only in whole subdivisions.

#include "common/testing/suite_time.h"
#include "garmin/img/testing/img_test_data.h"
#include "garmin/server/cache_store.h"
#include "garmin/server/garmin_schema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace korvian::garmin {
namespace {

constexpr char kReaderVariable[] = "KORVIAN_GARMIN_CACHE_READER";
const char* const kLevelTables[] = {"Nodes_00", "POIData_00", "Streets_00", "Paths_00", "Buildings_00"};

long long countOf(dao::Database& db, const QString& sql) {
  return db.OpenRecordset(sql, dao::dbOpenForwardOnly).Fields(0).toLongLong();
}

// The subdivisions SubLevelCache lists, and the rows they bring.
struct Listing {
  int subdivisions = 0;
  long long rows = 0;
};

Listing listingOf(dao::Database& cache, std::map<QString, long long>& expected) {
  Listing listing;
  for (dao::Recordset subs = cache.OpenRecordset(QStringLiteral("SELECT Name, Offset FROM SubLevelCache"), dao::dbOpenForwardOnly);
       !subs.Eof(); subs.MoveNext()) {
    listing.rows += expected[subs.Fields(0).toString() + u';' + QString::number(subs.Fields(1).toLongLong())];
    ++listing.subdivisions;
  }
  return listing;
}

// Started with KORVIAN_GARMIN_CACHE_READER="<cache>|<expected rows per subdivision>|<stop file>":
// reads the cache until the stop file appears: the listing, the level tables, the listing again.
// The cache only grows, so when both listings agree nothing was committed in between and the
// tables must hold exactly the listed subdivisions' rows. Exits 1 when they do not, else 0,
// printing how many such reads met a partly filled cache.
const int kReaderRun = [] {
  const char* setting = std::getenv(kReaderVariable);
  if (!setting) return 0;
  const QStringList parts = QString::fromUtf8(setting).split(u'|');
  std::map<QString, long long> expected;
  QFile list(parts.value(1));
  if (!list.open(QIODevice::ReadOnly)) std::_Exit(3);
  QTextStream in(&list);
  for (QString line; in.readLineInto(&line);) expected[line.section(u';', 0, 1)] = line.section(u';', 2, 2).toLongLong();
  const std::size_t all = expected.size();
  dao::Database cache = dao::DBEngine::instance().OpenDatabase(parts.value(0), false, true);
  int partial = 0;
  for (;;) {
    const bool last = QFile::exists(parts.value(2));
    const Listing before = listingOf(cache, expected);
    long long rows = 0;
    for (const char* table : kLevelTables) rows += countOf(cache, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    const Listing after = listingOf(cache, expected);
    if (before.subdivisions == after.subdivisions) {
      if (rows != before.rows) {
        std::fprintf(stderr, "%d subdivisions listed with %lld rows, %lld rows in the tables\n", before.subdivisions,
                     before.rows, rows);
        std::_Exit(1);
      }
      if (before.subdivisions > 0 && static_cast<std::size_t>(before.subdivisions) < all) ++partial;
    }
    if (last) break;
  }
  std::printf("%d\n", partial);
  std::fflush(stdout);
  std::_Exit(0);
}();

TEST(CacheReaderProcess, SeesOnlyWholeSubdivisions) {
  KORVIAN_OPEN_SHARED_MAP(opened, "liechtenstein-cp1252.img");
  ImgMap& map = *opened->map;
  ASSERT_TRUE(map.ReadGarminHead());
  QTemporaryDir dir;
  // The rows each subdivision of level 0 brings.
  QFile list(dir.filePath(QStringLiteral("expected.txt")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  for (auto& [name, tre] : map.TREReaders) {
    tre.ReadSubDivs(nullptr);
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      if (sub.Level != 0) continue;
      const DecodedSubdivision objects = map.rgnOf(name)->CacheRGN(sub, map.labelsOf(name), {});
      long long rows = static_cast<long long>(objects.nodes.size() + objects.pois.size());
      for (const GarminShape& shape : objects.shapes) rows += static_cast<long long>(shape.points.size());
      list.write(QStringLiteral("%1;%2;%3\n").arg(name).arg(sub.OffsetRGN).arg(rows).toUtf8());
    }
    tre.Reset();
  }
  list.close();

  const QString cachePath = dir.filePath(QStringLiteral("GarminCache.tmp"));
  dao::Database cache = dao::DBEngine::instance().CreateDatabase(cachePath);
  QString lastError;
  MakeTable(SchemaPart::CacheDatabase, cache, lastError, QDateTime::currentDateTimeUtc());
  dao::DBEngine::instance().Idle();
  const QString stopFile = dir.filePath(QStringLiteral("stop"));
  QProcess reader;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kReaderVariable), cachePath + u'|' + list.fileName() + u'|' + stopFile);
  reader.setProcessEnvironment(environment);
  reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  reader.start(QStringLiteral("/proc/self/exe"), {});
  ASSERT_TRUE(reader.waitForStarted(korvian::testing::eventWaitMs()));

  CacheStore store(cache, QStringLiteral("map.img"), systemClock(), [] { return false; });
  const ViewBox wholeWorld{180, 90, -180, -90};
  for (auto& [name, tre] : map.TREReaders) tre.ShowGarmin(0, wholeWorld, map.rgnOf(name), map.labelsOf(name), store);
  EXPECT_EQ(store.lastError(), QString());
  QFile(stopFile).open(QIODevice::WriteOnly);
  ASSERT_TRUE(reader.waitForFinished(korvian::testing::eventWaitMs()));
  EXPECT_EQ(reader.exitCode(), 0);
  std::printf("reads of a partly filled cache: %s", reader.readAllStandardOutput().constData());
}

}  // namespace
}  // namespace korvian::garmin
