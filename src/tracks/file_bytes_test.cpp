#include "common/testing/test_files.h"
#include "tracks/file_bytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <thread>

namespace korvian {
namespace {

QByteArray bytesOf(FileBytes& bytes) { return {bytes.data(), static_cast<qsizetype>(bytes.size())}; }

// Bytes of every value, long enough to span several huge pages where asked.
QByteArray content(qsizetype size) {
  QByteArray text(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919) % 256);
  return text;
}

TEST(FileBytesTest, HoldsTheFileFromItsPositionToItsEnd) {
  const QTemporaryDir folder;
  for (const qsizetype size : {qsizetype{0}, qsizetype{1}, qsizetype{4097}, qsizetype{5 << 20}}) {
    const QString path = folder.filePath(QStringLiteral("f%1").arg(size));
    ASSERT_TRUE(testing::writeFile(path, content(size)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    FileBytes whole(file);
    EXPECT_EQ(bytesOf(whole), content(size)) << size;
    if (size < 2) continue;
    ASSERT_TRUE(file.seek(size / 2));
    FileBytes rest(file);
    EXPECT_EQ(bytesOf(rest), content(size).mid(size / 2)) << size;
  }
}

// A long file is read in pieces, asking before each whether to go on: a stop keeps what was
// read before it, and a file read to its end was asked about once per piece.
TEST(FileBytesTest, ALongFileAsksBeforeEachPieceAndStopsWhereItIsTold) {
  const QTemporaryDir folder;
  const qsizetype size = qsizetype{9} << 20;
  const QString path = folder.filePath(QStringLiteral("long"));
  ASSERT_TRUE(testing::writeFile(path, content(size)));
  for (const int stopAt : {1, 2, 4}) {
    SCOPED_TRACE(stopAt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int asked = 0;
    FileBytes bytes(file, [&] { return ++asked < stopAt; });
    EXPECT_EQ(asked, std::min(stopAt, 3));
    const qsizetype read = stopAt == 4 ? size : qsizetype{stopAt - 1} << 22;
    EXPECT_EQ(bytesOf(bytes), content(size).left(read));
  }
}

TEST(FileBytesTest, FileWithoutASizeIsReadToItsEnd) {
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const QByteArray sent = content(100000);
  std::thread writer([&] { testing::writeFile(path, sent); });
  bool opened = false;
  QByteArray received;
  {
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly);
    if (opened) {
      EXPECT_TRUE(file.isSequential());
      FileBytes bytes(file);
      received = bytesOf(bytes);
    }
  }  // closed before the writer is awaited: a writer still writing then fails instead of waiting
  writer.join();
  ASSERT_TRUE(opened);
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace korvian
