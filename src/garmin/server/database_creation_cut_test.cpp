// The Garmin reader's databases made on first use (the cache, a map's database) are made whole
// or not at all: a creation cut off at any moment (kill -9, or a power cut that loses or tears
// what was not synced) leaves nothing or the whole file, and the next use gives the same file as
// one never cut; once made, it stays.

#include "garmin/server/cache_database.h"
#include "garmin/server/map_database.h"
#include "platform/dao/handles/dao.h"
#include "platform/dao/testing/creation_power_cut.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvian::garmin {
namespace {

const QString kCutStorePassword = QStringLiteral("Probe7");

// The tables of a database and their rows: "<table>:<rows> ...".
std::string tablesAndRowsOf(const QString& path) {
  QString line;
  dao::Database db = dao::DBEngine::instance().OpenDatabase(path, false, true, QStringLiteral(";PWD=") + kCutStorePassword);
  const dao::TableDefCollection tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    line += QStringLiteral("%1:%2 ").arg(tables.Item(i).Name()).arg(tables.Item(i).RecordCount());
  }
  db.Close();
  return line.toStdString();
}

void removeEveryFileIn(const QString& path) {
  QDir folder(path);
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
}

TEST(GarminDatabaseCreationCut, EachDatabaseCutOffWhileMadeIsWholeAfterItsNextUse) {
  QTemporaryDir dir;
  const QString mapDatabase = mapDatabasePath(dir.path(), QStringLiteral("karte.img"));
  struct Store {
    const char* name;
    QString path;
    std::function<void()> use;
  };
  const Store stores[] = {
      {"cache", cacheDatabasePath(dir.path()),
       [&] {
         CacheOpening opening = openCacheDatabase(dir.path(), kCutStorePassword);
         EXPECT_EQ(opening.error.toStdString(), "");
         if (opening.db) opening.db->Close();
       }},
      // As the reader takes a map's database: a known one opened, else made.
      {"map database", mapDatabase,
       [&] {
         if (QFileInfo::exists(mapDatabase)) {
           std::optional<dao::Database> known = openKnownMapDatabase(mapDatabase, QStringLiteral(";PWD=") + kCutStorePassword);
           EXPECT_TRUE(known.has_value());
           if (known) known->Close();
           return;
         }
         QString errors;
         createMapDatabase(mapDatabase, kCutStorePassword, errors);
         EXPECT_EQ(errors.toStdString(), "");
       }},
  };
  for (const Store& store : stores) {
    SCOPED_TRACE(store.name);
    removeEveryFileIn(dir.path());
    store.use();
    const std::string whole = tablesAndRowsOf(store.path);
    ASSERT_FALSE(whole.empty());
    for (const dao::testing::CreationCut& cut : dao::testing::everyCreationCut(dir.path())) {
      SCOPED_TRACE(cut.name);
      removeEveryFileIn(dir.path());
      ASSERT_TRUE(cut.at(store.use)) << "the creation never got there";
      EXPECT_EQ(dao::testing::brokenDatabasesIn(dir.path()), "");
      if (cut.afterItReturned) {
        EXPECT_EQ(tablesAndRowsOf(store.path), whole);
      }
      store.use();
        EXPECT_EQ(tablesAndRowsOf(store.path), whole);
      }
  }
}

}  // namespace
}  // namespace korvian::garmin
