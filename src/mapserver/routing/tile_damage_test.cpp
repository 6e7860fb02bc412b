// A tile of the imported Liechtenstein extract (the whole country lies in TL100947) whose pages
// after its first are damaged: until an import writes it anew the server says that the map is
// damaged (at the opening of an object, after a display-cache pass, as the end of a route); the
// next import sets the file aside, writes the tile anew and routes there are found again. A tile
// that another process holds is not set aside.
#include "common/testing/core_application.h"
#include "common/testing/prepared_folder.h"
#include "common/testing/shared_data.h"
#include "mapserver/cache/display_cache.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/routing/testing/route_runner.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::mapserver::routing {
namespace {

const char kLiechtensteinExtract[] = "osm/liechtenstein-2013-08-03.osm.bz2";
const QString kTile = QStringLiteral("TL100947");
const QString kDamagedText = QStringLiteral("Map damaged: TL100947 cannot be read");

// Vaduz to Schaan, and the centre of Vaduz for the display cache.
constexpr qint32 kVaduzLon = 952150, kVaduzLat = 4713950, kSchaanLon = 950850, kSchaanLat = 4716500;
constexpr qint32 kViewWest = 951000, kViewNorth = 4715500, kViewEast = 953500, kViewSouth = 4713000;

// Overwrites every page of the database file after its first with bytes that are no page, as the
// engine's and the track store's tests damage a file: the pages overwritten.
int damagePagesAfterTheFirst(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return 0;
  const QByteArray header = file.read(100);
  if (header.size() < 18) return 0;
  // The page size stands big-endian at offset 16 of the header.
  const qint64 pageSize = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
  const qint64 pages = pageSize > 0 ? file.size() / pageSize - 1 : 0;
  if (pages <= 0 || !file.seek(pageSize)) return 0;
  return file.write(QByteArray(pages * pageSize, 'x')) == pages * pageSize ? static_cast<int>(pages) : 0;
}

// A process of its own holding the engine's lock beside a database file, shared (as a reader
// holds it) or exclusive, until this object goes.
class LockHolder {
 public:
  LockHolder(const QString& databaseFile, bool exclusive) {
    const QByteArray lockFile = QFile::encodeName(databaseFile + QStringLiteral(".lock"));
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      const char held = fd >= 0 && ::flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0 ? 'y' : 'n';
      if (::write(ready[1], &held, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 'n';
    held_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  bool held_ = false;
};

// Liechtenstein imported once for the program; each test damages the tile in a copy of its own.
class DamagedTileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    korvian::testing::coreApplication();
    import_.import(osm());
  }
  static void TearDownTestSuite() { import_.release(); }

  void SetUp() override {
    if (!import_.folder()) KORVIAN_MISSING_SHARED_DATA() << kLiechtensteinExtract;
    ASSERT_TRUE(import_.error().isEmpty()) << import_.error().toStdString();
    ASSERT_TRUE(korvian::testing::copyFolder(import_.folder()->path(), folder_.path()));
    QFile::remove(QDir(maps()).filePath(QStringLiteral("OSMCache.tmp")));
    ASSERT_GT(damagePagesAfterTheFirst(tile()), 10);
  }

  static QString osm() { return korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtensteinExtract)); }
  QString maps() const { return folder_.filePath(QStringLiteral("Maps/OSM")); }
  QString tile() const { return QDir(maps()).filePath(kTile + QStringLiteral(".mdb")); }
  QString aside() const { return QDir(maps()).filePath(kTile + QStringLiteral(".damaged")); }
  // The file's bytes by their hash (a failure prints the hash, not the file).
  static QByteArray hashOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                                          : QByteArray();
  }
  QByteArray tileBytes() const { return hashOf(tile()); }
  // The extract imported again: the import's LastError, empty when it succeeded.
  QString reimport() const {
    OSMData::setImportJobFactory(&makeImportRun);
    OSMData server;
    server.setAktDir(folder_.path());
    if (server.ImportOSM(osm())) return {};
    return server.LastError().isEmpty() ? QStringLiteral("import failed") : server.LastError();
  }
  // LastError of a new object on the folder.
  QString openingError() const { return testing::NewRouteServer(folder_.path())->LastError(); }
  testing::RouteEvents vaduzToSchaan() const {
    const std::unique_ptr<OSMData> server = testing::NewRouteServer(folder_.path());
    return testing::RunRoute(*server, kVaduzLon, kVaduzLat, kSchaanLon, kSchaanLat);
  }
  // LastError after a display-cache pass over Vaduz, and whether the pass cached ways there.
  std::pair<QString, bool> cachePass() const {
    OSMData server;
    server.setAktDir(folder_.path());
    server.setReadOnly(true);
    DisplayCache cache(server);
    server.setDisplayCache(&cache);
    server.SetZielBild(kViewWest, kViewNorth, kViewEast, kViewSouth, 12);
    server.StartCache(1);
    const QString error = server.LastError();
    bool ways = false;
    if (server.OSMCacheOpen() == 1) {
      dao::Recordset rows = server.CacheDB().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Level_07"), dao::dbOpenForwardOnly);
      ways = rows.Fields(0).toInt() > 0;
      rows.Close();
    }
    server.setDisplayCache(nullptr);
    return {error, ways};
  }

  static inline mapserver::testing::SuiteImport import_;
  QTemporaryDir folder_;
};

TEST_F(DamagedTileTest, TheServerSaysTheMapIsDamagedUntilAnImportSetsTheTileAsideAndWritesItAnew) {
  // Met by a display-cache pass and a route, which say so; from then on every object says so
  // when it opens the folder.
  const auto [cacheError, cachedWays] = cachePass();
  EXPECT_TRUE(cacheError.startsWith(kDamagedText)) << cacheError.toStdString();
  EXPECT_FALSE(cachedWays);
  const testing::RouteEvents failed = vaduzToSchaan();
  ASSERT_EQ(failed.last(), 5);
  EXPECT_TRUE(failed.events.back().second.startsWith(kDamagedText)) << failed.events.back().second.toStdString();
  EXPECT_TRUE(openingError().startsWith(kDamagedText)) << openingError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(aside())) << "only an import sets a tile aside";

  const QByteArray damaged = tileBytes();
  EXPECT_EQ(reimport(), QString());
  EXPECT_EQ(hashOf(aside()), damaged) << "the damaged file is kept as it was";
  EXPECT_EQ(DamagedTiles(maps()), QStringList());
  EXPECT_EQ(InterruptedImports(maps()), QStringList());

  EXPECT_EQ(openingError(), QString());
  const testing::RouteEvents found = vaduzToSchaan();
  EXPECT_EQ(found.last(), 3) << found.events.back().second.toStdString();
  const auto [error, ways] = cachePass();
  EXPECT_EQ(error, QString());
  EXPECT_TRUE(ways);
}

// A kill between setting the file aside and writing the tile leaves the tile listed (and
// missing): the map stays damaged until an import ends without error.
TEST_F(DamagedTileTest, ATileSetAsideButNotYetWrittenLeavesTheMapDamaged) {
  ASSERT_TRUE(SetDamagedTileAside(tile()));
  EXPECT_FALSE(QFileInfo::exists(tile()));
  EXPECT_TRUE(openingError().startsWith(kDamagedText)) << openingError().toStdString();
  const testing::RouteEvents failed = vaduzToSchaan();
  EXPECT_TRUE(failed.events.back().second.startsWith(kDamagedText)) << failed.events.back().second.toStdString();

  EXPECT_EQ(reimport(), QString());
  EXPECT_EQ(openingError(), QString());
  EXPECT_EQ(vaduzToSchaan().last(), 3);
}

// Another process holds the damaged tile, as its only user (exclusively) or as a reader: the
// import fails and leaves the file where it is; once it is let go the next import repairs it.
TEST_F(DamagedTileTest, ATileAnotherProcessHoldsIsNotSetAside) {
  const QByteArray damaged = tileBytes();
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "held exclusively" : "held by a reader");
    LockHolder holder(tile(), exclusive);
    ASSERT_TRUE(holder.held());
    EXPECT_NE(reimport(), QString());
    EXPECT_EQ(tileBytes(), damaged);
    EXPECT_FALSE(QFileInfo::exists(aside()));
  }
  EXPECT_EQ(reimport(), QString());
  EXPECT_TRUE(QFileInfo::exists(aside()));
  EXPECT_EQ(openingError(), QString());
}

}  // namespace
}  // namespace korvian::mapserver::routing
