/*
 * Runs ReadGarminHead on small maps built in memory and checks what the map then holds: header
 * texts, directory, readers, box and errors. Most cases start from one tile with a TRE, an RGN and
 * an LBL subfile and then patch single bytes or add subfiles. Container faults must make the open
 * fail with LastError, whereas faults of single subfiles must leave it successful and appear in
 * setupErrors.
 */
#include "garmin/img/img_map.h"

#include "garmin/img/testing/built_map.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::BuiltMap;
using testing::Bytes;
using testing::ImgBuilder;

// A TRE subfile with one level and one subdivision. The bounds are north, east, south and west in
// units of 360/2^24 degrees: 0x228000 is 48.515625 and 0x050000 is 7.03125 degrees.
QByteArray oneLevelTre() {
  const QByteArray record = testing::subDivisionRecord(0, 0, 0x060000, 0x220000, 0x8010, 0x10);
  return testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000, {{0, 24, 1}}, record);
}

// The three subfiles share the name 00000001, which is how the map's readers are brought together
// as one tile.
ImgBuilder oneTile() {
  ImgBuilder builder;
  builder.add("00000001", "TRE", oneLevelTre());
  builder.add("00000001", "RGN", testing::rgnSubfile(QByteArray(4, '\0')));
  builder.add("00000001", "LBL", testing::lblSubfile(QByteArray(1, '\0'), QByteArray()));
  return builder;
}

TEST(ImgMapSetUp, HeaderFacts) {
  BuiltMap built(oneTile().build());
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
  EXPECT_EQ(map.header.TxtUpdate, QStringLiteral("3.2010"));
  EXPECT_EQ(map.header.TxtCreate, QStringLiteral("09.05.2010"));
  EXPECT_EQ(map.header.TxtDescription, QStringLiteral("MyMap"));
  EXPECT_EQ(map.header.BlockSize, 512);
  EXPECT_EQ(map.header.TxtInfo, QStringLiteral("Offset First SubFile: 0xE00 / Block: 512"));
  // The directory runs from 0x600 to 0xE00, which is 2048 bytes or four slots: three used and one
  // free.
  ASSERT_EQ(map.SubFileList.size(), 4U);
  EXPECT_TRUE(map.SubFileList[3].isFree());
  EXPECT_EQ(map.SubFileList[0].SubSize, 512);
  EXPECT_EQ(map.TREReaders.size(), 1U);
  EXPECT_EQ(map.RGNReaders.size(), 1U);
  EXPECT_EQ(map.LBLReaders.size(), 1U);
  EXPECT_TRUE(map.setupErrors.isEmpty()) << map.setupErrors.join(u'\n').toStdString();
  EXPECT_TRUE(map.LevelUsed[0]);
  EXPECT_FALSE(map.LevelUsed[1]);
}

TEST(ImgMapSetUp, MaskedFilesAreUnmaskedWithTheirXorByte) {
  QByteArray masked = oneTile().build();
  // Masks container and subfiles alike, so the description checks the unmasking of the header and
  // the TRE type text that of a subfile.
  for (char& c : masked) c = static_cast<char>(c ^ 0x5A);
  BuiltMap built(masked);
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
  EXPECT_TRUE(map.setupErrors.isEmpty()) << map.setupErrors.join(u'\n').toStdString();
  EXPECT_EQ(map.header.TxtDescription, QStringLiteral("MyMap"));
  EXPECT_EQ(map.TREReaders.begin()->second.FileName, QStringLiteral("GARMIN TRE"));
}

TEST(ImgMapSetUp, UpdateYearsAndBlockSize) {
  struct Case {
    int yearByte;
    const char* update;
  };
  // The two sides of the century limit: byte 99 is the first counted from 1900, 98 the last
  // counted from 2000.
  for (const Case& c : {Case{99, "3.1999"}, Case{98, "3.2098"}}) {
    Bytes bytes{oneTile().build()};
    bytes.put(0x0B, c.yearByte, 1);
    BuiltMap built(bytes.data);
    ASSERT_TRUE(built.map().ReadGarminHead());
    EXPECT_EQ(built.map().header.TxtUpdate, QString::fromLatin1(c.update));
  }
  Bytes bigBlocks{oneTile().build()};
  bigBlocks.put(0x61, 9, 1).put(0x62, 22, 1);  // 2^31 does not fit
  BuiltMap overflow(bigBlocks.data);
  EXPECT_FALSE(overflow.map().ReadGarminHead());
  // The error is raised in readImgHeader; ReadContainer puts its own text and the file name around
  // the description.
  EXPECT_TRUE(overflow.map().LastError.startsWith(QStringLiteral("GarminMap: Error Overflow")));
  EXPECT_TRUE(overflow.map().LastError.endsWith(QStringLiteral(" / read Header from: map.img")));
}

TEST(ImgMapSetUp, SecondDirectoryPlaceAndWrongHeaders) {
  // With 0 at 0x40C the first subfile offset comes from 0x100C; the directory then starts at
  // 0x1200, where this file holds no used slot.
  Bytes moved{oneTile().build()};
  const qint64 firstSub = 0xE00;
  // The first subfile offset becomes 0xE00 + 0x1200 = 0x2000, so the directory has (0x2000 -
  // 0x1200) / 512 = 7 slots.
  moved.put(0x40C, 0, 4).put(0x100C, firstSub + 0x1200, 4);
  // An offset beyond the end of the file is refused, so the file has to reach at least 0x2000;
  // this byte lies at 0x2200.
  moved.put(firstSub + 0x1200 + 512, 0, 1);
  BuiltMap second(moved.data);
  ASSERT_TRUE(second.map().ReadGarminHead());
  EXPECT_EQ(second.map().header.DirectoryStart, 0x1200);
  EXPECT_TRUE(second.map().TREReaders.empty());

  Bytes empty{oneTile().build()};
  empty.put(0x40C, 0, 4);
  BuiltMap wrong(empty.data);
  EXPECT_FALSE(wrong.map().ReadGarminHead());
  // Nothing was raised here: ReadContainer itself rejects the header, so no description stands
  // between "Error" and the slash.
  EXPECT_EQ(wrong.map().LastError, QStringLiteral("GarminMap: Error  / wrong Header format: map.img"));
  EXPECT_TRUE(wrong.map().SubFileList.empty());
}

TEST(ImgMapSetUp, SubfilesAreFoundByTheirBlocksAfterAnMpsSubfile) {
  ImgBuilder builder;
  // 1500 bytes need three blocks of 512, which moves the tile's subfiles back. They are found only
  // if their block numbers are used, and the MPS subfile itself gets no reader.
  builder.add("MAKEGMAP", "MPS", QByteArray(1500, 'M'));
  for (const ImgBuilder::Subfile& sub : oneTile().subfiles) builder.subfiles.push_back(sub);
  BuiltMap built(builder.build());
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  EXPECT_TRUE(map.setupErrors.isEmpty()) << map.setupErrors.join(u'\n').toStdString();
  ASSERT_EQ(map.TREReaders.size(), 1U);
  const Garmin_TRE& tre = map.TREReaders.begin()->second;
  EXPECT_EQ(tre.FileName, QStringLiteral("GARMIN TRE"));
  EXPECT_EQ(map.RGNReaders.begin()->second.FileName, QStringLiteral("GARMIN RGN"));
  EXPECT_NEAR(map.LeftLon, 0x050000 * 360.0 / 16777216, 1e-4);
  EXPECT_NEAR(map.TopLat, 0x228000 * 360.0 / 16777216, 1e-4);
}

TEST(ImgMapSetUp, SubfilesOfMoreThan255SlotsAreReadWhole) {
  // One block per slot: the RGN subfile fills 300 slots, whose one-byte part numbers start
  // again at 0 after 255. Its only subdivision holds one point in its last bytes.
  constexpr qint64 kObjects = 300 * 512 - 0x7D;
  const QByteArray point = Bytes().u8(0x2C).u24(0).u16(0).u16(0).data;
  // The point takes the last 8 bytes, so an extent that stopped at the part number's restart would
  // not contain it.
  const QByteArray objects = QByteArray(kObjects - point.size(), '\0') + point;
  const QByteArray record = testing::subDivisionRecord(kObjects - point.size(), 0x10, 0x060000, 0x220000, 0x8010, 0x10);
  ImgBuilder builder;
  builder.add("00000001", "TRE", testing::treSubfile(0x228000, 0x070000, 0x218000, 0x050000, {{0, 24, 1}}, record));
  builder.add("00000001", "RGN", testing::rgnSubfile(objects), 1);
  builder.add("00000001", "LBL", testing::lblSubfile(QByteArray(1, '\0'), QByteArray()));
  BuiltMap built(builder.build());
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
  // 300 slots for RGN, one each for TRE and LBL, and a free one at the end.
  EXPECT_EQ(map.SubFileList.size(), 303U);
  EXPECT_TRUE(map.setupErrors.isEmpty()) << map.setupErrors.join(u'\n').toStdString();
  ASSERT_EQ(map.RGNReaders.size(), 1U);
  // LBL begins right after the 300 blocks of RGN, 153600 bytes further on.
  EXPECT_EQ(map.LBLReaders.begin()->second.Offset, map.RGNReaders.begin()->second.Offset + 300 * 512);

  Garmin_TRE& tre = map.TREReaders.begin()->second;
  tre.ReadSubDivs(nullptr);
  const DecodedSubdivision decoded = map.rgnOf(tre.SubFileName)->CacheRGN(tre.SubDivs().at(0), map.labelsOf(tre.SubFileName), {});
  EXPECT_TRUE(decoded.Cached) << decoded.PendingError.toStdString();
  EXPECT_EQ(decoded.nodes.size(), 1U);
}

TEST(ImgMapSetUp, BrokenSubfilesAreReportedAndTheRestIsRead) {
  ImgBuilder builder = oneTile();
  builder.add("00000001", "TRE", oneLevelTre());                         // same name again
  // The length is given because the text holds a 0 byte, at which a plain C string would end.
  builder.add("00000002", "TRE", QByteArray("\xBC\0GARMIN XXX", 12));   // wrong type text
  builder.add("00000003", "NET", QByteArray(4, '\0'));                  // cut short
  BuiltMap built(builder.build());
  ImgMap& map = built.map();
  ASSERT_TRUE(map.ReadGarminHead());
  EXPECT_TRUE(map.setupErrors.contains(QStringLiteral(
      "GarminMap: Error This key is already associated with an element of this collection / read Subs from: map.img")))
      << map.setupErrors.join(u'\n').toStdString();
  // This text lacks the "read Subs from" ending, so it was not thrown but left pending in the
  // source and collected by reportPending.
  EXPECT_TRUE(map.setupErrors.contains(QStringLiteral("GarminMap: Error / SubFile-FAT-Name")));
  EXPECT_EQ(map.setupErrors.size(), 3);
  // The first TRE of 00000001 and that of 00000002, which was filed before its header proved
  // wrong; the duplicate added no reader.
  EXPECT_EQ(map.TREReaders.size(), 2U);
  // The box comes only from the TRE subfile that could be read.
  EXPECT_NEAR(map.RightLon, 0x070000 * 360.0 / 16777216, 1e-4);
}

}  // namespace
}  // namespace korvian::garmin
