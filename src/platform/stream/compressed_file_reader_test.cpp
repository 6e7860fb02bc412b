/*
 * Checks that CompressedFileReader gives back the original bytes whatever the packing, the file
 * name or the read size, and that broken packed files and unopenable paths end in an error. The
 * packed inputs are made in memory with zlib and libbz2, written to a temporary directory and read
 * back through readThrough, which tells an error apart from the normal end. Each file is read by a
 * fresh reader, opened before its first read.
 */
#include "platform/stream/compressed_file_reader.h"

#include "common/testing/test_files.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QTemporaryDir>

namespace korvian {
namespace {

QByteArray sampleText() {
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "<node id=\"" + QByteArray::number(i * 7919) + "\"/>\n";
  return text;
}

QByteArray gzipped(const QByteArray& plain) {
  z_stream z{};
  // Window bits 15 plus 16 make zlib write a gzip header and trailer instead of its own zlib
  // wrapper.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is the worst-case packed size, so a single deflate call with Z_FINISH has room to
  // reach Z_STREAM_END.
  QByteArray packed(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(plain.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.truncate(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return packed;
}

QByteArray bzipped(const QByteArray& plain) {
  QByteArray packed(plain.size() + plain.size() / 100 + 1000, '\0');
  // On entry length is the room in packed; the call replaces it with the packed size, which
  // truncate then uses.
  auto length = static_cast<unsigned int>(packed.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &length, const_cast<char*>(plain.constData()),
                                     static_cast<unsigned int>(plain.size()), 9, 0, 0),
            BZ_OK);
  packed.truncate(length);
  return packed;
}

// Reads the whole file in reads of `chunk` bytes; an error ends it with errorText set.
QByteArray readThrough(CompressedFileReader& reader, qint64 chunk, bool& failed) {
  QByteArray all;
  QByteArray buffer(chunk, '\0');
  failed = false;
  for (;;) {
    const qint64 n = reader.read(buffer.data(), chunk);
    if (n < 0) {
      failed = true;
      return all;
    }
    if (n == 0) return all;
    // A read may fill less than the buffer, so only its first n bytes count.
    all += buffer.left(n);
  }
}

struct PackingCase {
  const char* fileName;  // the name does not decide the packing
  QByteArray bytes;
  QByteArray contents;
  FileCompression compression;
};

TEST(CompressedFileReaderTest, UnpacksByContentInReadsOfAnySize) {
  const QByteArray text = sampleText();
  // The members cases join two complete streams, so an unpacker that stopped at the end of the
  // first would return only half the text.
  const QByteArray half = text.left(text.size() / 2);
  const QByteArray rest = text.mid(half.size());
  const PackingCase cases[] = {
      {"plain.osm.bz2", text, text, FileCompression::Plain},
      {"packed.osm", gzipped(text), text, FileCompression::Gzip},
      {"packed.osm.gz", bzipped(text), text, FileCompression::Bzip2},
      {"members.osm.gz", gzipped(half) + gzipped(rest), text, FileCompression::Gzip},
      {"members.osm.bz2", bzipped(half) + bzipped(rest), text, FileCompression::Bzip2},
      {"empty.osm", QByteArray(), QByteArray(), FileCompression::Plain},
  };
  QTemporaryDir dir;
  for (const PackingCase& item : cases) {
    const QString path = dir.filePath(QString::fromLatin1(item.fileName));
    ASSERT_TRUE(testing::writeFile(path, item.bytes));
    for (const qint64 chunk : {1, 7, 4096, 1 << 20}) {
      // One-byte reads are kept to contents of up to 100000 bytes; the sample text has 20000 lines
      // of at least 15 bytes, so its reads start at 7.
      if (chunk == 1 && item.contents.size() > 100000) continue;
      CompressedFileReader reader;
      ASSERT_TRUE(reader.open(path));
      EXPECT_EQ(reader.compression(), item.compression) << item.fileName;
      bool failed = false;
      EXPECT_EQ(readThrough(reader, chunk, failed), item.contents) << item.fileName << " in reads of " << chunk;
      EXPECT_FALSE(failed) << item.fileName << ": " << reader.errorText().toStdString();
      EXPECT_EQ(reader.packedPosition(), reader.packedSize()) << item.fileName;
    }
  }
}

TEST(CompressedFileReaderTest, CutOrDamagedPackedFilesEndWithAnError) {
  const QByteArray text = sampleText();
  QByteArray flippedBzip = bzipped(text);
  flippedBzip[flippedBzip.size() / 2] = static_cast<char>(flippedBzip[flippedBzip.size() / 2] ^ 0x55);
  QByteArray flippedGzip = gzipped(text);
  // The gzip trailer is four CRC bytes and then four length bytes, so size - 6 is the third CRC
  // byte; the data before it still unpacks whole.
  flippedGzip[flippedGzip.size() - 6] = static_cast<char>(flippedGzip[flippedGzip.size() - 6] ^ 0x01);  // CRC
  const QByteArray damaged[] = {
      gzipped(text).chopped(20), bzipped(text).chopped(20), flippedBzip, flippedGzip,
      gzipped(text) + "trailing garbage", QByteArray("\x1f\x8b"), QByteArray("BZh9"),
  };
  QTemporaryDir dir;
  int index = 0;
  for (const QByteArray& bytes : damaged) {
    const QString path = dir.filePath(QStringLiteral("damaged%1.osm").arg(index++));
    ASSERT_TRUE(testing::writeFile(path, bytes));
    CompressedFileReader reader;
    ASSERT_TRUE(reader.open(path));
    bool failed = false;
    readThrough(reader, 4096, failed);
    EXPECT_TRUE(failed) << "case " << index - 1;
    EXPECT_FALSE(reader.errorText().isEmpty()) << "case " << index - 1;
    char byte = 0;
    EXPECT_EQ(reader.read(&byte, 1), -1) << "an error stays";
  }
}

TEST(CompressedFileReaderTest, MissingFileIsRefusedWithItsName) {
  CompressedFileReader reader;
  EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/none.osm.bz2")));
  EXPECT_TRUE(reader.errorText().contains(QStringLiteral("none.osm.bz2")));
  // After a failed open a read answers -1, not the 0 that an empty file gives.
  char byte = 0;
  EXPECT_EQ(reader.read(&byte, 1), -1);
}

}  // namespace
}  // namespace korvian
