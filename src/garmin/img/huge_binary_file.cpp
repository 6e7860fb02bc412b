/*
 * Gives read-only access to a file through a descriptor, with the read position kept in the object
 * rather than in the descriptor. OpenFile comes first; the reading, seeking and size calls raise
 * an error on a closed file. ReadBytes moves the position, ReadAt does not. Read2Bytes, Read3Bytes
 * and Read4Bytes build little-endian numbers on top of SeekAbsolute and ReadBytes.
 */
#include "garmin/img/huge_binary_file.h"

#include "common/vb/vb_error.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvian::garmin {
namespace {

constexpr int kAlreadyOpen = 45601;
constexpr int kOpenFailed = 45602;
constexpr int kSeekFailed = 45603;
constexpr int kSizeFailed = 45604;
constexpr int kReadFailed = 45605;
constexpr int kNotOpen = 45607;

QString baseText(int number) {
  switch (number) {
    case kAlreadyOpen: return QStringLiteral("File already open.");
    case kOpenFailed: return QStringLiteral("Error opening file.");
    case kSeekFailed: return QStringLiteral("Seek Error.");
    case kSizeFailed: return QStringLiteral("GetFileSize Error.");
    case kReadFailed: return QStringLiteral("Read failure.");
    case kNotOpen: return QStringLiteral("File must be open for this operation.");
    default: return QStringLiteral("Unknown error.");
  }
}

QString describe(int number, int systemError) {
  QString text = baseText(number);
  if (number == kAlreadyOpen || number == kNotOpen || systemError == 0) return text;
  const char* message = std::strerror(systemError);
  text += QStringLiteral("\r\nError %1\r\n").arg(systemError);
  text += message && *message ? QString::fromLocal8Bit(message) : QStringLiteral("Unknown Error.");
  return text;
}

// Reads until `length` bytes arrived or the file ends; -1 with errno on failure.
qint64 readFully(int fd, char* data, qint64 length, qint64 position) {
  qint64 total = 0;
  while (total < length) {
    // pread may deliver less than asked or be interrupted by a signal, so the loop goes on until
    // everything has arrived or a read returns 0.
    const ssize_t n = ::pread(fd, data + total, static_cast<size_t>(length - total), position + total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

}  // namespace

HugeBinaryFile::~HugeBinaryFile() {
  if (IsOpen()) ::close(fd_);
}

// Closes the file before raising, so after a failed seek, size query or read the object has no
// open file. systemError is passed in because closing may change errno.
void HugeBinaryFile::fail(int number, int systemError) {
  if (IsOpen()) CloseFile();
  throw VbError(number, describe(number, systemError), QStringLiteral("HugeBinaryFile"));
}

void HugeBinaryFile::requireOpen() const {
  if (!IsOpen()) throw VbError(kNotOpen, baseText(kNotOpen), QStringLiteral("HugeBinaryFile"));
}

void HugeBinaryFile::OpenFile(const QString& fileName) {
  if (IsOpen()) fail(kAlreadyOpen);
  // O_CLOEXEC keeps the descriptor out of programs this process starts.
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(kOpenFailed, errno);
  fd_ = fd;
  fileName_ = fileName;
  position_ = 0;
}

void HugeBinaryFile::CloseFile() {
  requireOpen();
  ::close(fd_);
  fd_ = -1;
  fileName_.clear();
  eof_ = false;
}

const QString& HugeBinaryFile::FileName() const {
  requireOpen();
  return fileName_;
}

qint64 HugeBinaryFile::FileLen() {
  requireOpen();
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail(kSizeFailed, errno);
  return info.st_size;
}

bool HugeBinaryFile::AtEof() const {
  requireOpen();
  return eof_;
}

// The buffer's size is the number of bytes wanted. A short read leaves the rest of the buffer as
// it was, so callers need the returned count.
qint32 HugeBinaryFile::ReadBytes(QByteArray& buffer) {
  requireOpen();
  const qint64 n = readFully(fd_, buffer.data(), buffer.size(), position_);
  if (n < 0) fail(kReadFailed, errno);
  // Set only when nothing arrives: getting 3 of 4 wanted bytes does not set it, the next read
  // does.
  if (n == 0 && !buffer.isEmpty()) eof_ = true;
  position_ += n;
  return static_cast<qint32>(n);
}

QByteArray HugeBinaryFile::ReadAt(qint64 position, qint64 length) {
  requireOpen();
  if (position < 0 || length < 0) fail(kSeekFailed, EINVAL);
  // In a 100-byte file, position 90 with length 20 gives 10 bytes and a position past the end
  // gives none. This also bounds the allocation.
  const qint64 available = std::max<qint64>(0, std::min(length, FileLen() - position));
  QByteArray bytes(available, Qt::Uninitialized);
  const qint64 n = readFully(fd_, bytes.data(), available, position);
  if (n < 0) fail(kReadFailed, errno);
  // The file can shrink between FileLen and the read.
  bytes.truncate(n);
  return bytes;
}

void HugeBinaryFile::SeekAbsolute(qint64 position) {
  requireOpen();
  if (position < 0) fail(kSeekFailed, EINVAL);
  position_ = position;
}

void HugeBinaryFile::SeekRelative(qint32 distance) {
  SeekAbsolute(position_ + distance);
}

namespace {

// The next `N` bytes as an unsigned little-endian number; missing bytes read as 0.
template <int N>
quint32 readLittleEndian(HugeBinaryFile& file, qint64 offset) {
  // Offset 0 does not rewind: it reads on from the current position.
  if (offset > 0) file.SeekAbsolute(offset);
  QByteArray buffer(N, '\0');
  file.ReadBytes(buffer);
  quint32 value = 0;
  // Starts at the last byte, the most significant: bytes 34 12 become 0x1234.
  for (int i = N - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(buffer[i]);
  return value;
}

}  // namespace

qint32 Read2Bytes(HugeBinaryFile& file, qint64 offset, bool isSigned) {
  const quint32 value = readLittleEndian<2>(file, offset);
  // 0xFFFE gives -2 signed and 65534 unsigned.
  return isSigned ? static_cast<qint16>(value) : static_cast<qint32>(value);
}

qint32 Read3Bytes(HugeBinaryFile& file, qint64 offset) {
  return static_cast<qint32>(readLittleEndian<3>(file, offset));
}

qint64 Read4Bytes(HugeBinaryFile& file, qint64 offset, bool isSigned) {
  const quint32 value = readLittleEndian<4>(file, offset);
  // The step through qint32 extends the sign: 0xFFFFFFFF becomes -1, or 4294967295 when unsigned.
  return isSigned ? static_cast<qint64>(static_cast<qint32>(value)) : static_cast<qint64>(value);
}

}  // namespace korvian::garmin
