// Damaged and hostile GPX files: the import neither crashes nor stalls, fetches or expands
// nothing, and what it stores and reports stays sane.
#include "common/testing/byte_mutations.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/xml_attacks.h"
#include "tracks/gpx_table_name.h"
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <cmath>

namespace korvian {
namespace {

using testing::ByteMutator;

const QString kGpxDir = testing::sharedDataPath(QStringLiteral("gpx"));
constexpr int kVariantsPerFile = 16;

// Each test feeds files through importChecked, which holds the rules true of any input, however
// damaged. What one special file must give beyond that is checked in its own test.
class GpxImportRobustnessTest : public testing::TrackStoreTest {
 protected:
  // Each call gives a new store on the same database file, so what a second one loads was really
  // written and is not left over in the memory of the importing one.
  std::unique_ptr<TrackPoint> importer() const {
    auto store = makeStore();
    store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
    store->Clear();
    store->setReadOnly(true);
    return store;
  }

  // Writing under a name used before replaces the file. The table is named after the file, so the
  // variants of "damaged.gpx" all go into one table, and importChecked rereads the points of
  // earlier variants too.
  QString write(const QString& name, const QByteArray& body) const {
    const QString path = folder_.filePath(name);
    EXPECT_TRUE(testing::writeFile(path, body));
    return path;
  }

  // Imports the file and checks what the import reports and stores; returns the report.
  QString importChecked(const QString& path, const QByteArray& body) const {
    auto store = importer();
    const qint32 imported = store->ImportGPX(path);
    const QString report = store->LastError();
    // Every counted point is an element of the file.
    EXPECT_GE(imported, 0);
    // An element starts with '<', so their number is an upper limit that can be taken from the raw
    // bytes even when the file does not parse.
    EXPECT_LE(imported, body.count('<'));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Import from ")) || report.startsWith(QStringLiteral("Error")))
        << report.toStdString();
    // The colon matters: "Error:" means the file was not read at all, while "Error while Import:"
    // can come with points stored, so only the first demands a count of 0.
    if (report.startsWith(QStringLiteral("Error:"))) {
      EXPECT_EQ(imported, 0) << "a file that does not parse stores nothing";
    }
    auto stored = importer();
    // A failed load is accepted, since a refused file may have left no table.
    if (stored->LoadTrackPoints(gpxTableName(path), 0, 0)) {
      for (qint32 i = 1; i <= stored->Count(); ++i) {
        const col_TrackPoints& point = *stored->Item(i);
        EXPECT_TRUE(std::isfinite(point.X()) && std::isfinite(point.Y()))
            << "point " << i << ": " << point.X() << ", " << point.Y();
      }
    }
    return report;
  }

  // The name of the first way point stored with the track (-1: without one).
  QString wayPointName(const QString& path, qint16 trackNr = -1) const {
    // An empty answer means no table, no way point or an empty name alike, so a test that needs
    // the point must compare with the name itself.
    auto stored = importer();
    if (!stored->LoadWayPoints(gpxTableName(path), trackNr, 10) || stored->Count() == 0) return {};
    return stored->Item(1)->Name();
  }

  static QByteArray gpx(const QByteArray& content) {
    return "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">" + content + "</gpx>";
  }
};

TEST_F(GpxImportRobustnessTest, DamagedFilesAreImportedOrRefusedWithAnError) {
  // Sorting by name gives the mutator, built with a constant, the files in the same order on each
  // run.
  const QStringList names = QDir(kGpxDir).entryList({QStringLiteral("*.gpx")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "GPX files in " << kGpxDir.toStdString();
  ByteMutator random(4711);
  for (const QString& name : names) {
    QFile file(kGpxDir + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray real = file.readAll();
    for (int variant = 0; variant < kVariantsPerFile; ++variant) {
      const QByteArray damaged = random.mutate(real);
      SCOPED_TRACE(name.toStdString() + " variant " + std::to_string(variant));
      importChecked(write(QStringLiteral("damaged.gpx"), damaged), damaged);
    }
  }
}

TEST_F(GpxImportRobustnessTest, HostileNumbersAndTimesStoreSanePoints) {
  // "3.5e38" is finite as a double but beyond the largest float, about 3.4e38, while "1e38" still
  // fits. The minus with 60 nines and ",5" is 63 bytes, just inside the 64 that plainDecimal
  // takes; 400 nines are not.
  const QByteArray values[] = {"1e999", "-1e400", "1e38", "3.5e38", "nan", "inf", "-inf", "0x1p2000",
                               QByteArray(400, '9'), "-" + QByteArray(60, '9') + ",5", "", "\xFF\xFE",
                               "9999-99-99T99:99:99Z", "2014-02-30T25:61:61Z"};
  for (const QByteArray& value : values) {
    SCOPED_TRACE(value.toStdString());
    const QByteArray children = "<ele>" + value + "</ele><speed>" + value + "</speed><sat>" + value +
                                "</sat><geoidheight>" + value + "</geoidheight><time>" + value + "</time>";
    // The second point pairs the value with a good latitude, so a bad longitude is also tried
    // alone.
    const QByteArray body = gpx("<trk><trkseg><trkpt lat=\"" + value + "\" lon=\"" + value + "\">" + children +
                                "</trkpt><trkpt lat=\"1\" lon=\"" + value + "\"/></trkseg></trk><wpt lat=\"" +
                                value + "\" lon=\"2\">" + children + "</wpt>");
    importChecked(write(QStringLiteral("werte.gpx"), body), body);
  }
}

TEST_F(GpxImportRobustnessTest, DeepNestingIsReadWithoutExhaustingTheStack) {
  const QByteArray deep = testing::deeplyNested(testing::kDeepNesting);
  const QByteArray body = gpx("<metadata><name>" + deep + "</name><desc>d</desc></metadata><trk><name>" + deep +
                              "</name><trkseg><trkpt lat=\"1\" lon=\"2\"><name>" + deep +
                              "</name></trkpt></trkseg></trk><wpt lat=\"1\" lon=\"2\"><name>" + deep + "</name></wpt>");
  const QString path = write(QStringLiteral("tief.gpx"), body);
  EXPECT_TRUE(importChecked(path, body).startsWith(QStringLiteral("Import from ")));
  // The way point takes the number of the file's only track, 1, and its name is the text at the
  // bottom of the nesting.
  EXPECT_EQ(wayPointName(path, 1), QStringLiteral("x"));
}

TEST_F(GpxImportRobustnessTest, DeeplyNestedContainersAreWalkedOnce) {
  // Every level is a track, a route or a metadata block of its own, and none holds a point.
  const auto nested = [](const QByteArray& element) {
    const int depth = testing::kDeepNesting;
    // All start tags come first, then all end tags, so each element is the child of the one
    // before. A walk that began anew at each level would take steps by the square of the depth.
    return ("<" + element + ">").repeated(depth) + ("</" + element + ">").repeated(depth);
  };
  const QByteArray body = gpx(nested("trk") + nested("rte") + nested("metadata") + "<wpt lat=\"1\" lon=\"2\"/>");
  // The exact text shows that tracks and routes without a point are not counted: only the way
  // point is reported.
  EXPECT_EQ(importChecked(write(QStringLiteral("verschachtelt.gpx"), body), body),
            QStringLiteral("Import from verschachtelt.gpx :\r/ 1 WayPoints"));
}

TEST_F(GpxImportRobustnessTest, ExternalEntitiesAreNeitherFetchedNorExpanded) {
  // The file exists and can be read, so an expanded entity would bring its text into the name.
  const QString secret = write(QStringLiteral("geheim.txt"), "GEHEIMER-INHALT");
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  const QByteArray dtdUrl = "http://127.0.0.1:" + QByteArray::number(listener.serverPort()) + "/gpx.dtd";
  const QByteArray body = testing::externalEntityDocument(
      "gpx", "<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"><name>", "</name></wpt></gpx>",
      "file://" + secret.toUtf8(), dtdUrl);
  const QString path = write(QStringLiteral("fremd.gpx"), body);
  importChecked(path, body);
  EXPECT_FALSE(wayPointName(path).contains(QStringLiteral("GEHEIM")));
  // A connection tried during the import would already be queued at the listening socket, so no
  // waiting time is needed.
  EXPECT_FALSE(listener.waitForNewConnection(0)) << "the document type was fetched";
}

TEST_F(GpxImportRobustnessTest, EntityBombIsNotExpanded) {
  const QByteArray body = testing::billionLaughsDocument(
      "gpx", "<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"><name>", "</name></wpt></gpx>");
  const QString path = write(QStringLiteral("bombe.gpx"), body);
  importChecked(path, body);
  // Unexpanded, the name comes out of the file's own text and cannot be longer than the file.
  EXPECT_LE(wayPointName(path).size(), body.size());
}

}  // namespace
}  // namespace korvian
