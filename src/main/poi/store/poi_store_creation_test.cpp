// The POI store made on first use is whole or not there, whenever its creation is cut off (kill
// -9, or a power cut that loses or tears what was not synced), and there once made, and an empty one (an earlier version's cut creation) is made anew: the next use
// makes it and opens it with its password.

#include "main/poi/store/poi_store.h"

#include "platform/dao/testing/creation_power_cut.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

TEST(PoiStoreCreation, AStoreCutOffWhileMadeIsMadeWholeByItsNextUse) {
  QTemporaryDir folder;
  const Registry::ScopedStoreFolder settings(folder.filePath(QStringLiteral("config")));
  const PoiPfade pfade(folder.filePath(QStringLiteral("Programm")));
  const auto remove = [&] {
    QDir poi(pfade.folder());
    for (const QString& name : poi.entryList(QDir::Files | QDir::Hidden)) poi.remove(name);
  };
  // The next use: the store made when needed, opened with its password, a group table written.
  const auto nextUse = [&] {
    ensurePoiStore(pfade);
    PoiStoreHandle store(pfade);
    createPoiGroupTable(store.database(), QStringLiteral("Gruppe"), PoiTabellenArt::Einfach);
    EXPECT_TRUE(store.database().TableDefs().Contains(QStringLiteral("Gruppe")));
  };
  for (const dao::testing::CreationCut& cut : dao::testing::everyCreationCut(pfade.folder())) {
    SCOPED_TRACE(cut.name);
    remove();
    ASSERT_TRUE(cut.at([&] { ensurePoiStore(pfade); })) << "the creation never got there";
    EXPECT_EQ(dao::testing::brokenDatabasesIn(pfade.folder()), "");
    if (cut.afterItReturned) {
      EXPECT_TRUE(QFile::exists(pfade.store())) << "the finished creation was lost";
    }
    nextUse();
  }
  SCOPED_TRACE("empty");
  remove();
  QFile empty(pfade.store());
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_TRUE(ensurePoiStore(pfade));
  nextUse();
}

}  // namespace
}  // namespace korvian
