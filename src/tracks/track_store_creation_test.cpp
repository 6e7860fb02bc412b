// A track store made whole or not at all: the first use of a store cut off at any moment of its
// creation (kill -9, or a power cut that loses or tears what was not synced), or a store that an earlier version left half made (empty, without its
// tables, without Tracks while an import wrote its points), gives the next import stored whole
// and listed, with what the store held kept; an import that cannot reach its store says so.

#include "common/testing/test_files.h"
#include "platform/dao/testing/creation_power_cut.h"
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace korvian {
namespace {

using testing::TrackStoreTest;

class TrackStoreCreationTest : public TrackStoreTest {
 protected:
  // A store on the import database, as the track page's import uses it.
  std::unique_ptr<TrackPoint> importStore() const {
    auto store = makeStore();
    store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
    store->setReadOnly(true);
    return store;
  }

  // A file of two tracks, three and two points, as "<name>.gpx".
  QString twoTracks(const QString& name) const {
    const QString path = folder_.filePath(name + QStringLiteral(".gpx"));
    EXPECT_TRUE(testing::writeFile(
        path, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">"
              "<trk><name>Hin</name><trkseg>"
              "<trkpt lat=\"47.1\" lon=\"9.5\"><time>2025-06-01T08:00:00Z</time></trkpt>"
              "<trkpt lat=\"47.2\" lon=\"9.5\"><time>2025-06-01T08:01:00Z</time></trkpt>"
              "<trkpt lat=\"47.3\" lon=\"9.5\"><time>2025-06-01T08:02:00Z</time></trkpt>"
              "</trkseg></trk><trk><name>Her</name><trkseg>"
              "<trkpt lat=\"47.3\" lon=\"9.6\"><time>2025-06-01T09:00:00Z</time></trkpt>"
              "<trkpt lat=\"47.1\" lon=\"9.6\"><time>2025-06-01T09:01:00Z</time></trkpt>"
              "</trkseg></trk></gpx>\n"));
    return path;
  }

  // The point tables the import store lists (newest name first), each with its stored track numbers:
  // "<table>:<number>,<number>".
  QStringList listed() const {
    auto store = importStore();
    QStringList found;
    const QList<QStringList> rows = store->GiveDBTable();
    for (qsizetype i = 1; i < rows.size(); ++i) {  // after the heading row
      const QString table = rows[i].value(0);
      found << table + QLatin1Char(':') + store->StoredTrackNumbers(table).join(QLatin1Char(','));
    }
    return found;
  }

  // Imports the file into the import store: the points stored and the result line.
  std::pair<int, QString> importInto(const QString& file) const {
    auto store = importStore();
    store->Clear();
    store->setTr_K(-1);
    const int stored = store->ImportGPX(file);
    return {stored, store->LastError()};
  }

  void removeImportStore() const {
    for (const char* side : {"", "-wal", "-shm", ".creating", ".creating-wal", ".creating-shm"}) {
      QFile::remove(trackingPath(QStringLiteral("Track_Import.res") + QLatin1String(side)));
    }
  }
};

TEST_F(TrackStoreCreationTest, AStoreWhoseCreationIsKilledAtAnyMomentTakesTheNextImportWholeAndListsIt) {
  const QString file = twoTracks(QStringLiteral("fahrt"));
  const QString store = trackingPath(QStringLiteral("Track_Import.res"));
  for (const dao::testing::CreationCut& cut : dao::testing::everyCreationCut(QFileInfo(store).absolutePath())) {
    SCOPED_TRACE(cut.name);
    removeImportStore();
    ASSERT_TRUE(cut.at([&] { importStore()->TrackDatabase(true); }))
        << "the creation never got there";
    EXPECT_EQ(dao::testing::brokenDatabasesIn(QFileInfo(store).absolutePath()), "");
    if (cut.afterItReturned) {
      EXPECT_TRUE(QFile::exists(store)) << "the finished creation was lost";
    }
    const auto [stored, line] = importInto(file);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(line.toStdString(), "Import from fahrt.gpx :\r5 TrackPoints ");
    EXPECT_EQ(listed(), QStringList{QStringLiteral("fahrt:1,2")});
  }
}

TEST_F(TrackStoreCreationTest, AStoreLeftHalfMadeIsMadeWholeKeepingWhatItHolds) {
  const QString password = QStringLiteral(";PWD=") + trackDatabasePassword();
  const QString path = trackingPath(QStringLiteral("Track_Import.res"));
  // What a creation of an earlier version, cut off at its moments, left.
  const auto layEmpty = [&] { ASSERT_TRUE(testing::writeFile(path, QByteArray())); };
  const auto layWithoutTables = [&] {
    dao::DBEngine::instance().CreateDatabase(path, QString::fromLatin1(dao::dbLangGeneral) + password).Close();
  };
  // Tracks missing, and an import met that: its points stored without their Tracks row.
  const auto layWithoutTracks = [&] {
    {
      auto store = importStore();
      store->TrackDatabase(true);
    }
    dao::Database db = dao::DBEngine::instance().OpenDatabase(path, true, false, password);
    db.TableDefs().Delete(QStringLiteral("Tracks"));
    db.Close();
    importInto(twoTracks(QStringLiteral("frueher")));
    db = dao::DBEngine::instance().OpenDatabase(path, true, false, password);
    db.TableDefs().Delete(QStringLiteral("Tracks"));  // made again by the open
    db.Close();
  };
  struct Case {
    const char* what;
    std::function<void()> lay;
    QStringList kept;
  };
  const Case cases[] = {
      {"empty", layEmpty, {}},
      {"without a table", layWithoutTables, {}},
      {"without Tracks, with an import's points", layWithoutTracks, {QStringLiteral("frueher:1,2")}},
  };
  const QString file = twoTracks(QStringLiteral("fahrt"));
  for (const Case& found : cases) {
    SCOPED_TRACE(found.what);
    removeImportStore();
    found.lay();
    const auto [stored, line] = importInto(file);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(line.toStdString(), "Import from fahrt.gpx :\r5 TrackPoints ");
    EXPECT_EQ(listed(), found.kept + QStringList{QStringLiteral("fahrt:1,2")});
  }
}

TEST_F(TrackStoreCreationTest, AnImportThatCannotReachItsStoreSaysSoAndStoresNothing) {
  ASSERT_TRUE(testing::writeFile(trackingPath(QStringLiteral("Track_Import.res")), QByteArray(8192, 'x')));
  const auto [stored, line] = importInto(twoTracks(QStringLiteral("fahrt")));
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(line.startsWith(QStringLiteral("Error while Import: Tracking-Database Error: 3343/"))) << line.toStdString();
}

}  // namespace
}  // namespace korvian
