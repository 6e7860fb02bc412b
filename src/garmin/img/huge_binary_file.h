#pragma once

#include <QByteArray>
#include <QString>

namespace korvian::garmin {

// Random-access reading of one large file with 64-bit offsets. The object keeps its own
// current position; reads go through pread, so the position costs no system call. Errors are
// raised as VbError (source "HugeBinaryFile", numbers 45601..45607) after the file is closed.
// The file is opened read-only: map files are never written.
class HugeBinaryFile {
 public:
  HugeBinaryFile() = default;
  ~HugeBinaryFile();
  HugeBinaryFile(const HugeBinaryFile&) = delete;
  HugeBinaryFile& operator=(const HugeBinaryFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // 45601 when a file is open already; 45602 when the system refuses the file.
  void OpenFile(const QString& fileName);
  void CloseFile();
  const QString& FileName() const;
  qint64 FileLen();
  // Set once a read delivered no byte; cleared only by CloseFile.
  bool AtEof() const;
  qint64 Offset() const { return position_; }

  // Reads buffer.size() bytes at the current position; bytes the file does not deliver keep
  // the buffer's contents. Returns the number of bytes read and advances by it.
  qint32 ReadBytes(QByteArray& buffer);
  // Up to `length` bytes at `position` (fewer at the end of the file); the current position
  // stays where it is.
  QByteArray ReadAt(qint64 position, qint64 length);
  void SeekAbsolute(qint64 position);
  void SeekRelative(qint32 distance);

 private:
  [[noreturn]] void fail(int number, int systemError = 0);
  void requireOpen() const;

  int fd_ = -1;
  QString fileName_;
  bool eof_ = false;
  qint64 position_ = 0;
};

// Little-endian numbers at `offset` (> 0) or at the current position (offset <= 0); bytes
// beyond the end of the file read as 0. The 3-byte reader never applies a sign.
qint32 Read2Bytes(HugeBinaryFile& file, qint64 offset, bool isSigned);
qint32 Read3Bytes(HugeBinaryFile& file, qint64 offset);
qint64 Read4Bytes(HugeBinaryFile& file, qint64 offset, bool isSigned);

}  // namespace korvian::garmin
