/*
 * Exercises the file reader on small temporary files: little-endian numbers, reads past the end,
 * error numbers and offsets above four gigabytes. Every test gets its own fixture, so position,
 * end flag and open state start fresh. Within a test they carry over from call to call, which is
 * why the order of the reads matters.
 */
#include "garmin/img/huge_binary_file.h"

#include "common/vb/vb_error.h"
#include "garmin/img/testing/built_map.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

class HugeBinaryFileTest : public ::testing::Test {
 protected:
  // Opens a file holding `bytes`.
  void openWith(const QByteArray& bytes) { file_.OpenFile(testing::writeMapFile(dir_, bytes)); }

  // Returns the number of the VbError that `call` raises, or 0 when it raises none; other
  // exceptions pass through and fail the test.
  int errorNumber(const std::function<void()>& call) {
    try {
      call();
    } catch (const VbError& e) {
      EXPECT_EQ(e.source(), QStringLiteral("HugeBinaryFile"));
      return e.number();
    }
    return 0;
  }

  QTemporaryDir dir_;
  HugeBinaryFile file_;
};

TEST_F(HugeBinaryFileTest, LittleEndianReadersWithAndWithoutSign) {
  openWith(QByteArray::fromHex("0080FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(Read2Bytes(file_, 0, true), -32768);
  // An offset of 0 means the current position, so this reads bytes 2 and 3, not the start again.
  EXPECT_EQ(Read2Bytes(file_, 0, true), -1);        // continues at the next byte
  EXPECT_EQ(Read2Bytes(file_, 2, false), 65535);
  EXPECT_EQ(Read3Bytes(file_, 2), 16777215);
  EXPECT_EQ(Read4Bytes(file_, 4, true), -1);
  EXPECT_EQ(Read4Bytes(file_, 4, false), 4294967295LL);
  // Since offset 0 cannot address the first byte, going back to it takes a seek.
  file_.SeekAbsolute(0);
  EXPECT_EQ(Read2Bytes(file_, 0, false), 32768);
  EXPECT_EQ(file_.Offset(), 2);
}

TEST_F(HugeBinaryFileTest, ReadsPastTheEndGiveZerosAndAStickyEndFlag) {
  openWith(QByteArray::fromHex("0102"));
  // One byte, 02, is delivered and the other three count as 0; a partly filled read does not set
  // the end flag.
  EXPECT_EQ(Read4Bytes(file_, 1, false), 0x02);
  EXPECT_FALSE(file_.AtEof());
  QByteArray buffer("xy");
  EXPECT_EQ(file_.ReadBytes(buffer), 0);
  EXPECT_EQ(buffer, QByteArray("xy"));
  EXPECT_TRUE(file_.AtEof());
  file_.SeekAbsolute(0);
  EXPECT_EQ(Read2Bytes(file_, 0, false), 0x0201);
  EXPECT_TRUE(file_.AtEof());
  EXPECT_EQ(file_.ReadAt(1, 100), QByteArray::fromHex("02"));
  EXPECT_EQ(file_.FileLen(), 2);
}

TEST_F(HugeBinaryFileTest, ErrorsCarryTheirNumbersAndCloseTheFile) {
  EXPECT_EQ(errorNumber([&] { file_.FileLen(); }), 45607);
  EXPECT_EQ(errorNumber([&] { file_.SeekAbsolute(0); }), 45607);
  EXPECT_EQ(errorNumber([&] { file_.CloseFile(); }), 45607);
  EXPECT_EQ(file_.Offset(), 0);
  EXPECT_FALSE(file_.IsOpen());

  // A missing file is never created: map files are opened read-only.
  const QString missing = dir_.filePath(QStringLiteral("missing.img"));
  try {
    file_.OpenFile(missing);
    ADD_FAILURE() << "opened a missing file";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 45602);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error opening file.\r\nError 2\r\n")))
        << e.description().toStdString();
  }
  EXPECT_FALSE(QFile::exists(missing));

  openWith(QByteArray("abc"));
  // The failed second open also closes the first file, so openWith can follow without a CloseFile.
  EXPECT_EQ(errorNumber([&] { file_.OpenFile(missing); }), 45601);
  EXPECT_FALSE(file_.IsOpen());

  openWith(QByteArray("abc"));
  EXPECT_EQ(errorNumber([&] { file_.SeekAbsolute(-1); }), 45603);
  EXPECT_FALSE(file_.IsOpen());
}

TEST_F(HugeBinaryFileTest, PositionsBeyondFourGigabytes) {
  openWith(QByteArray("abc"));
  // 5 * 2^30 = 5368709120, which does not fit in 32 bits; seeking there succeeds although the file
  // has three bytes.
  const qint64 far = qint64{5} << 30;
  file_.SeekAbsolute(far);
  file_.SeekRelative(-1);
  EXPECT_EQ(file_.Offset(), far - 1);
  EXPECT_TRUE(file_.ReadAt(far, 4).isEmpty());
}

}  // namespace
}  // namespace korvian::garmin
