#pragma once

#include "garmin/img/huge_binary_file.h"

#include <QByteArray>
#include <QString>

namespace korvian::garmin {

// Where a subfile lies in the map file.
struct SubfileExtent {
  qint64 start = 0;
  qint64 size = 0;
  qint64 end() const { return start + size; }
};

// Raises the error for data that a map file does not hold where its own fields point.
[[noreturn]] void failDamaged(const QString& what);

// Bounded little-endian reading of bytes taken from the map file; positions are absolute
// file positions. A read past the end of the bytes is a damaged-file error.
class ByteCursor {
 public:
  ByteCursor(QByteArray bytes, qint64 base) : bytes_(std::move(bytes)), base_(base) {}

  qint64 position() const { return base_ + index_; }
  qint64 end() const { return base_ + bytes_.size(); }
  bool atEnd() const { return index_ >= bytes_.size(); }
  void seek(qint64 position);
  void skip(qint64 count) { seek(position() + count); }

  quint8 u8();
  quint16 u16();
  qint16 s16() { return static_cast<qint16>(u16()); }
  quint32 u24();
  quint32 u32();
  QByteArray take(qint64 count);

 private:
  const char* need(qint64 count);

  QByteArray bytes_;
  qint64 base_;
  qint64 index_ = 0;
};

// The open map file as all readers of one map see it: reads are checked against the file's
// length and unmasked with the container's XOR byte. Readers park their error texts in
// `PendingError` for the caller to report.
class ImgSource {
 public:
  explicit ImgSource(HugeBinaryFile& file);

  const QString& fileName() const { return fileName_; }
  qint64 size() const { return size_; }
  // Exactly `length` bytes at `position`; a range outside the file is a damaged-file error.
  QByteArray read(qint64 position, qint64 length);
  // The bytes of `position`..`position + length` that lie inside `extent`.
  QByteArray readWithin(const SubfileExtent& extent, qint64 position, qint64 length);
  ByteCursor cursor(const SubfileExtent& extent, qint64 position, qint64 length);

  QString PendingError;

 private:
  HugeBinaryFile& file_;
  QString fileName_;
  qint64 size_;
  char xor_ = 0;
};

// A range of a subfile that is read on first use and then kept.
class LazyBytes {
 public:
  const QByteArray& get(ImgSource& source, const SubfileExtent& extent, qint64 position, qint64 length);

 private:
  QByteArray bytes_;
  bool loaded_ = false;
};

}  // namespace korvian::garmin
