// Every database the map server makes on first use (the main database, the cache, the side
// databases, a tile) is made whole or not at all: its creation cut off at any moment (kill -9, or
// a power cut that loses or tears what was not synced) leaves nothing or the whole file, and the
// next use gives the same file as one never cut; once made, it stays.

#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/databases/side_databases.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"
#include "platform/dao/testing/creation_power_cut.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <string>

namespace korvian::mapserver {
namespace {

using testing::MapFolderTest;

class MapDatabaseCreationCutTest : public MapFolderTest {
 protected:
  QString mapFolder() const { return dir_.filePath(QStringLiteral("Maps/OSM")); }

  void clearMapFolder() const {
    QDir folder(mapFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
  }

  QStringList databaseNames() const {
    return QDir(mapFolder()).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.tmp")}, QDir::Files);
  }

  // The databases of the map folder, each with its tables and their rows, a line each:
  // "<file> <table>:<rows> ...".
  std::string content() const {
    QStringList found;
    for (const QString& name : databaseNames()) {
      QString line = name;
      dao::Database db = dao::DBEngine::instance().OpenDatabase(QDir(mapFolder()).filePath(name), false, true);
      const dao::TableDefCollection tables = db.TableDefs();
      for (int i = 0; i < tables.Count(); ++i) {
        line += QStringLiteral(" %1:%2").arg(tables.Item(i).Name()).arg(tables.Item(i).RecordCount());
      }
      db.Close();
      found << line;
    }
    return found.join(QLatin1Char('\n')).toStdString();
  }
};

TEST_F(MapDatabaseCreationCutTest, EachDatabaseCutOffWhileMadeIsWholeAfterItsNextUse) {
  struct Store {
    const char* name;
    std::function<void()> use;
  };
  const Store stores[] = {
      {"main database", [&] { newServer()->OSMDBMain(true); }},
      {"cache", [&] { newServer()->OSMDBCache(true); }},
      {"side databases", [&] { EXPECT_EQ(CreateMissingSideDatabases(mapFolder()).toStdString(), ""); }},
      {"tile",
       [&] {
         dao::Database db;
         newServer()->MakeTable(kModeTile, db, mapFile(QStringLiteral("TL100848.mdb")));
         if (db.IsOpen()) db.Close();
       }},
  };
  for (const Store& store : stores) {
    SCOPED_TRACE(store.name);
    clearMapFolder();
    store.use();
    store.use();
    const std::string whole = content();
    const QStringList wholeNames = databaseNames();
    ASSERT_FALSE(whole.empty());
    for (const dao::testing::CreationCut& cut : dao::testing::everyCreationCut(mapFolder())) {
      SCOPED_TRACE(cut.name);
      clearMapFolder();
      ASSERT_TRUE(cut.at(store.use)) << "the creation never got there";
      EXPECT_EQ(dao::testing::brokenDatabasesIn(mapFolder()), "");
      // Made, each file stays; what a use writes into it afterwards is not the creation's concern.
      if (cut.afterItReturned) {
        EXPECT_EQ(databaseNames(), wholeNames);
      }
      store.use();
      store.use();
      EXPECT_EQ(content(), whole);
      EXPECT_EQ(QDir(mapFolder()).entryList({QStringLiteral("*.creating*")}, QDir::Files | QDir::Hidden), QStringList{});
    }
  }
}

}  // namespace
}  // namespace korvian::mapserver
