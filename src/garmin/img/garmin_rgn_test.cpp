/*
 * Tests the RGN decoder on a hand-made map tile small enough to work out the expected values on
 * paper. The fixture prepares the label texts, and decode() wraps a test's object bytes in
 * matching TRE, RGN, LBL and NET subfiles, reads the built map back and decodes its one
 * subdivision. point() and shape() write single records. Positions are then compared with the
 * centre plus the deltas, and ids with objectData_ plus the bytes before them; the last tests
 * cover damaged data and stop requests.
 */
#include "garmin/img/garmin_rgn.h"

#include "garmin/img/map_units.h"
#include "garmin/img/testing/built_map.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::BuiltMap;
using testing::Bytes;
using testing::ImgBuilder;

// The centre lies inside the tile bounds that decode() passes on: longitude between 0x050000 and
// 0x070000, latitude between 0x218000 and 0x228000.
constexpr qint64 kCentreLon = 0x060000;
constexpr qint64 kCentreLat = 0x220000;

// Labels of the hand-made tile, at the offsets the records use.
struct Labels {
  // One zero byte up front keeps offset 0 free for "no label", so the fixture's five texts start
  // at 1, 9, 20, 33 and 38.
  QByteArray data{1, '\0'};
  qint64 add(const char* text) {
    const qint64 offset = data.size();
    data.append(text).append('\0');
    return offset;
  }
};

class GarminRgnTest : public ::testing::Test {
 protected:
  GarminRgnTest() {
    mainSt_ = labels_.add("MAIN ST");
    good_ = labels_.add("(2 - GOOD)");
    viaNet_ = labels_.add("ROAD VIA NET");
    cafe_ = labels_.add("CAFE");
    b96_ = labels_.add("B96");
  }

  // Decodes one subdivision of level 0 with `bits` bits whose object data is `objects`.
  DecodedSubdivision decode(int objTyp, const QByteArray& objects, int bits = 24) {
    const QByteArray record = testing::subDivisionRecord(0, objTyp, kCentreLon, kCentreLat, 0x8010, 0x10);
    ImgBuilder builder;
    builder.add("00000001", "TRE", testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000, {{0, bits, 1}}, record));
    builder.add("00000001", "RGN", testing::rgnSubfile(objects));
    builder.add("00000001", "LBL", testing::lblSubfile(labels_.data, Bytes().u24(cafe_).data));
    // Three bytes of filler, then a road record with one label at 3 and one with two labels at 6.
    // Bit 23 ends a record; 0xC00000 also sets bit 22, which ReadNET has to mask off.
    builder.add("00000001", "NET", testing::netSubfile(
        Bytes().u24(0).u24(0xC00000 | viaNet_).u24(b96_).u24(0x800000 | mainSt_).data));
    // This replaces the map of an earlier call, so rgn_ and objectData_ have to be set again
    // below.
    built_ = std::make_unique<BuiltMap>(builder.build());
    ImgMap& map = built_->map();
    EXPECT_TRUE(map.ReadGarminHead());
    EXPECT_TRUE(map.setupErrors.isEmpty()) << map.setupErrors.join(u'\n').toStdString();
    Garmin_TRE& tre = map.TREReaders.begin()->second;
    tre.ReadSubDivs(nullptr);
    rgn_ = map.rgnOf(tre.SubFileName);
    objectData_ = rgn_->Offset + rgn_->OffsetData;
    return rgn_->CacheRGN(tre.SubDivs().at(0), map.labelsOf(tre.SubFileName), stop_);
  }

  // The subtype byte is written only when given. The caller must then set bit 23 in labelField, or
  // the decoder takes that byte for the type of the next record.
  static QByteArray point(int type, quint32 labelField, int dLon, int dLat, int subtype = -1) {
    Bytes record;
    record.u8(type).u24(labelField).u16(dLon).u16(dLat);
    if (subtype >= 0) record.u8(subtype);
    return record.data;
  }

  // The length is written as one byte, so typeByte must not carry bit 0x80 and the stream must
  // stay below 256 bytes.
  static QByteArray shape(int typeByte, quint32 labelField, int dLon, int dLat, const QByteArray& stream, int info = 0) {
    Bytes record;
    record.u8(typeByte).u24(labelField).u16(dLon).u16(dLat).u8(static_cast<int>(stream.size())).u8(info).raw(stream);
    return record.data;
  }

  Labels labels_;
  qint64 mainSt_, good_, viaNet_, cafe_, b96_;
  std::unique_ptr<BuiltMap> built_;
  Garmin_RGN* rgn_ = nullptr;
  qint64 objectData_ = 0;
  std::function<bool()> stop_;
};

TEST_F(GarminRgnTest, PointsGoToNodesWithTheirPositionAndLevel) {
  const DecodedSubdivision out = decode(0x10, point(0x2C, mainSt_, 0, 4660));
  ASSERT_TRUE(out.Cached) << out.PendingError.toStdString();
  ASSERT_EQ(out.nodes.size(), 1U);
  const GarminNode& node = out.nodes[0];
  EXPECT_EQ(node.Name, QStringLiteral("Main St"));
  EXPECT_EQ(node.TypID, 0x2C00);
  EXPECT_EQ(node.Level, 14);
  // A record without a subtype has 1 + 3 + 2 + 2 = 8 bytes, and the id is the position just behind
  // it.
  EXPECT_EQ(node.NodeID, objectData_ + 8);
  EXPECT_EQ(node.Lat, storedCoordinate(kCentreLat + 4660));
  EXPECT_EQ(node.Lon, storedCoordinate(kCentreLon));
  EXPECT_EQ(out.ShowPoints, 1);
}

TEST_F(GarminRgnTest, IndexedPointsFollowTheirPointerAndPoisTakeTheirKind) {
  // One pointer; plain points at +2, indexed points where the pointer says.
  const QByteArray plain = point(0x0A, 0, 1, 1);
  Bytes objects;
  objects.u16(2 + static_cast<int>(plain.size())).raw(plain);
  objects.raw(point(0x2C, 0xC00000, -1, 0, 0x05));    // POI: subtype, POI record 0
  objects.raw(point(0x2C, 0xC00000, 0, 0, 0x01));     // POI without a kind: not stored
  objects.raw(point(0x04, mainSt_, 0, 0));
  const DecodedSubdivision out = decode(0x30, objects.data);
  ASSERT_TRUE(out.Cached) << out.PendingError.toStdString();
  // All four records count, though the one without a kind is dropped: two nodes and one POI
  // remain.
  EXPECT_EQ(out.ShowPoints, 4);
  ASSERT_EQ(out.nodes.size(), 2U);
  EXPECT_EQ(out.nodes[0].indexNumber, 0);
  EXPECT_EQ(out.nodes[0].TypID, 0x0A00);
  EXPECT_EQ(out.nodes[0].Level, 11);
  // The two POI records before it take the numbers 1 and 2.
  EXPECT_EQ(out.nodes[1].indexNumber, 3);
  EXPECT_EQ(out.nodes[1].Name, QStringLiteral("Main St"));
  ASSERT_EQ(out.pois.size(), 1U);
  EXPECT_EQ(out.pois[0].POIID, 22500);
  EXPECT_EQ(out.pois[0].POIName, QStringLiteral("Cafe"));
  EXPECT_EQ(out.pois[0].Level, 12);
  // 2 bytes of pointer, 8 of the plain point and 9 of the POI record with its subtype.
  EXPECT_EQ(out.pois[0].NodeID, objectData_ + 2 + 8 + 9);
  EXPECT_EQ(out.pois[0].Lon, storedCoordinate(kCentreLon - 1));
}

TEST_F(GarminRgnTest, DeltasAreShiftedToTheLevelGrid) {
  // 18 bits are 6 fewer than 24, so each delta step is worth 2^6 = 64 map units.
  const DecodedSubdivision out = decode(0x10, point(0x2C, 0, -1, 4660), 18);
  ASSERT_EQ(out.nodes.size(), 1U);
  EXPECT_EQ(out.nodes[0].Lat, storedCoordinate(kCentreLat + 4660 * 64));
  EXPECT_EQ(out.nodes[0].Lon, storedCoordinate(kCentreLon - 64));
}

TEST_F(GarminRgnTest, PolylinesSumWholeMapUnits) {
  // Direction flag, line type 6; first deltas +100, -50; one further point +3, -2.
  const DecodedSubdivision out = decode(0x40, shape(0x46, mainSt_, 100, -50, QByteArray::fromHex("D9")));
  ASSERT_TRUE(out.Cached) << out.PendingError.toStdString();
  ASSERT_EQ(out.shapes.size(), 1U);
  const GarminShape& line = out.shapes[0];
  EXPECT_EQ(line.table, ShapeTable::Streets);
  // Class 35 gives 3500000, and the direction flag adds 10000.
  EXPECT_EQ(line.TypID, 3510000);
  EXPECT_EQ(line.Level, 12);
  EXPECT_EQ(line.Name, QStringLiteral("Main St"));
  // Type 1, label 3, deltas 4, length 1 and info 1 make 10 bytes; the id is where the bit stream
  // starts.
  EXPECT_EQ(line.WayID, objectData_ + 10);
  ASSERT_EQ(line.points.size(), 2U);
  EXPECT_EQ(line.points[0].Lon, storedCoordinate(kCentreLon + 100));
  EXPECT_EQ(line.points[0].Lat, storedCoordinate(kCentreLat - 50));
  EXPECT_EQ(line.points[1].Lon, storedCoordinate(kCentreLon + 103));
  EXPECT_EQ(line.points[1].Lat, storedCoordinate(kCentreLat - 52));
  EXPECT_EQ(line.LonIndex, std::lround(100 * (kCentreLon + 100) * kDegreesPerUnit));
  EXPECT_EQ(line.LatIndex, std::lround(100 * (kCentreLat - 50) * kDegreesPerUnit));
}

TEST_F(GarminRgnTest, TracksBuildingsAndSkippedTypes) {
  QByteArray lines = shape(0x47, good_, 0, 0, QByteArray::fromHex("D9"));   // graded track, directed
  lines += shape(0x10, 0, 0, 0, QByteArray::fromHex("D9"));                  // not cached
  // Without bit 23 the field is a direct label offset, although the same text is also reachable
  // through a road record.
  lines += shape(0x0A, viaNet_ | 0, 0, 0, QByteArray::fromHex("D9"));       // ungraded track
  Bytes objects;
  // Each line record takes 11 bytes, so the pointer to the polygons is 2 + 33 = 35.
  objects.u16(2 + static_cast<int>(lines.size())).raw(lines).raw(shape(0x13, 0, 0, 0, QByteArray::fromHex("D9")));
  const DecodedSubdivision out = decode(0xC0, objects.data);
  ASSERT_TRUE(out.Cached) << out.PendingError.toStdString();
  EXPECT_EQ(out.ShowPoints, 4);
  ASSERT_EQ(out.shapes.size(), 3U);
  EXPECT_EQ(out.shapes[0].table, ShapeTable::Paths);
  // 3300000 for the class, 10000 for the direction and 2 * 10 for the grade, which comes from the
  // label text.
  EXPECT_EQ(out.shapes[0].TypID, 3310020);
  EXPECT_EQ(out.shapes[0].Name, QStringLiteral("(2 - Good)"));
  EXPECT_EQ(out.shapes[1].TypID, 3300000);
  EXPECT_TRUE(out.shapes[2].polygon);
  EXPECT_EQ(out.shapes[2].table, ShapeTable::Buildings);
  EXPECT_EQ(out.shapes[2].TypID, 8900000);
  EXPECT_EQ(cacheTableName(out.shapes[2].table, 0), QStringLiteral("Buildings_00"));
}

TEST_F(GarminRgnTest, RoadsTakeEveryLabelOfTheirNetRecord) {
  // Road records at 3 (one label) and 6 (number, then street name).
  const QByteArray lines = shape(0x06, 0x800000 | 3, 0, 0, QByteArray::fromHex("D9")) +
                           shape(0x06, 0x800000 | 6, 0, 0, QByteArray::fromHex("D9")) +
                           shape(0x06, mainSt_, 0, 0, QByteArray::fromHex("D9"));
  const DecodedSubdivision out = decode(0x40, lines);
  ASSERT_TRUE(out.Cached) << out.PendingError.toStdString();
  ASSERT_EQ(out.shapes.size(), 3U);
  EXPECT_EQ(out.shapes[0].Name, QStringLiteral("Road Via Net"));
  EXPECT_TRUE(out.shapes[0].searchNames.isEmpty());
  EXPECT_EQ(out.shapes[1].Name, QStringLiteral("B96"));
  // The first label of the record becomes the name, and only the rest are search names.
  EXPECT_EQ(out.shapes[1].searchNames, QStringList{QStringLiteral("Main St")});
  EXPECT_TRUE(out.shapes[2].searchNames.isEmpty());
}

TEST_F(GarminRgnTest, EmptyAndBrokenSubdivisions) {
  // With ObjTyp 0 CacheRGN returns before it reads any object data, so the point record is
  // ignored.
  DecodedSubdivision out = decode(0x00, point(0x2C, 0, 0, 0));
  EXPECT_FALSE(out.Cached);
  EXPECT_EQ(out.ShowPoints, 0);

  out = decode(0x30, Bytes().u16(2).data);  // the data ends right after the pointer
  EXPECT_TRUE(out.Cached);
  EXPECT_TRUE(out.nodes.empty());

  out = decode(0x40, shape(0x06, 0, 0, 0, QByteArray()));  // a bit stream of length 0
  EXPECT_FALSE(out.Cached);
  EXPECT_TRUE(out.PendingError.startsWith(QStringLiteral("GarminMap: Error by Read Data / ")));

  // The first point is whole and gets decoded; the cut second one then makes CacheRGN drop it
  // again.
  out = decode(0x10, point(0x2C, 0, 0, 0) + point(0x2C, 0, 0, 0).left(5));  // cut short
  EXPECT_FALSE(out.Cached);
  EXPECT_TRUE(out.nodes.empty()) << "nothing of a broken subdivision is kept";
  EXPECT_TRUE(out.PendingError.startsWith(QStringLiteral("GarminMap: Error by Read Data / ")));

  // A bad label costs only the name: the point stays, the subdivision is cached, and the error is
  // reported beside it.
  out = decode(0x10, point(0x2C, 0x3FFFF0, 0, 0));  // label outside the label data
  EXPECT_TRUE(out.Cached);
  ASSERT_EQ(out.nodes.size(), 1U);
  EXPECT_TRUE(out.nodes[0].Name.isEmpty());
  EXPECT_FALSE(out.PendingError.isEmpty());
}

TEST_F(GarminRgnTest, StopRequestReturnsTheSubdivisionUncached) {
  int asked = 0;
  // Answers false before the first object and true before the second, so one point is decoded and
  // counted, then dropped.
  stop_ = [&asked] { return ++asked > 1; };
  const DecodedSubdivision out = decode(0x10, point(0x2C, 0, 0, 0) + point(0x2C, 0, 0, 0));
  EXPECT_FALSE(out.Cached);
  EXPECT_EQ(out.ShowPoints, 1);
  EXPECT_TRUE(out.nodes.empty());
}

}  // namespace
}  // namespace korvian::garmin
