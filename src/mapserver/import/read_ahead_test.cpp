/*
 * Checks the threaded unpacking against a plain CompressedFileReader on the same packed extract.
 * takeAll() drains a ReadAhead until End or Failed, and the tests compare its bytes with those of
 * unpackedDirectly(). Further cases cut the packed file in half, drop the object while data is
 * still to come, and use it without a file.
 */
#include "mapserver/import/read_ahead.h"

#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace korvian::mapserver {
namespace {

const QString kPackedExtract = QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2");

// The whole unpacked contents as the plain reader gives them.
QByteArray unpackedDirectly(const QString& path) {
  CompressedFileReader reader;
  if (!reader.open(path)) return {};
  QByteArray all;
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  // A negative result ends the loop just as 0 does, so after a read error the bytes gathered so
  // far are returned.
  for (qint64 n = 0; (n = reader.read(buffer.data(), buffer.size())) > 0;) all.append(buffer.constData(), n);
  return all;
}

struct Taken {
  QByteArray bytes;
  // The result that ended the taking, End or Failed.
  ReadAhead::Take last = ReadAhead::Take::NotYet;
};

// Takes chunks until the end or a failure, as a job's steps would.
Taken takeAll(ReadAhead& ahead) {
  Taken taken;
  QByteArray chunk;
  // NotYet goes round again without adding anything; the wait of up to 50 ms keeps the loop from
  // spinning.
  while ((taken.last = ahead.take(chunk, 50)) == ReadAhead::Take::Data || taken.last == ReadAhead::Take::NotYet) {
    if (taken.last == ReadAhead::Take::Data) taken.bytes += chunk;
  }
  return taken;
}

TEST(ReadAheadTest, GivesThePackedFileUnpackedWholeAndInOrder) {
  const QString path = korvian::testing::sharedDataPath(kPackedExtract);
  if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();
  ReadAhead ahead;
  ASSERT_TRUE(ahead.open(path));
  const Taken taken = takeAll(ahead);
  EXPECT_EQ(taken.last, ReadAhead::Take::End);
  const QByteArray expected = unpackedDirectly(path);
  // The queue holds 16,384 * 64 = 1,048,576 bytes. A smaller file could fit in it whole and would
  // not show that unpacking goes on once chunks are taken.
  ASSERT_GT(expected.size(), ReadAhead::kChunk * static_cast<qint64>(ReadAhead::kAhead)) << "more than the queue holds";
  EXPECT_EQ(taken.bytes.size(), expected.size());
  // Comparing digests keeps the message of a mismatch short; the contents run to more than a
  // megabyte.
  EXPECT_EQ(QCryptographicHash::hash(taken.bytes, QCryptographicHash::Sha256),
            QCryptographicHash::hash(expected, QCryptographicHash::Sha256));
  EXPECT_EQ(ahead.packedPosition(), ahead.packedSize());
  QByteArray chunk;
  EXPECT_EQ(ahead.take(chunk, 0), ReadAhead::Take::End) << "the end stays the end";
}

TEST(ReadAheadTest, ACutPackedFileFailsAfterWhatCouldBeUnpacked) {
  const QString path = korvian::testing::sharedDataPath(kPackedExtract);
  if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();
  QFile whole(path);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QTemporaryDir dir;
  const QString cut = dir.filePath(QStringLiteral("cut.osm.bz2"));
  // Only the first half of the packed bytes is written, so the file opens normally and fails
  // later, while being read.
  ASSERT_TRUE(korvian::testing::writeFile(cut, whole.read(whole.size() / 2)));
  ReadAhead ahead;
  ASSERT_TRUE(ahead.open(cut));
  const Taken taken = takeAll(ahead);
  EXPECT_EQ(taken.last, ReadAhead::Take::Failed);
  EXPECT_FALSE(ahead.errorText().isEmpty());
  EXPECT_GT(taken.bytes.size(), 0) << "the blocks before the cut are delivered first";
  // What was delivered must be an exact prefix of the full contents. An empty array would pass
  // this too, which is why the size is checked first.
  EXPECT_TRUE(unpackedDirectly(path).startsWith(taken.bytes));
}

TEST(ReadAheadTest, EndsItsThreadWhenLeftMidFileAndRefusesWithoutAFile) {
  const QString path = korvian::testing::sharedDataPath(kPackedExtract);
  if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();
  {
    ReadAhead ahead;
    ASSERT_TRUE(ahead.open(path));
    QByteArray chunk;
    // Ends with the first chunk, which proves that the thread is running before the object goes
    // out of scope.
    while (ahead.take(chunk, 50) == ReadAhead::Take::NotYet) {
    }
    // the thread fills its queue and waits for room: the destructor must end it
  }
  ReadAhead unopened;
  QByteArray chunk;
  EXPECT_EQ(unopened.take(chunk, 0), ReadAhead::Take::Failed);
  EXPECT_FALSE(unopened.open(QStringLiteral("/nonexistent/x.osm")));
  // open() clears the text left by the take() above, so this message comes from the failed open
  // itself.
  EXPECT_FALSE(unopened.errorText().isEmpty());
}

}  // namespace
}  // namespace korvian::mapserver
