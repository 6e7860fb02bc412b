/*
 * Reads checked byte ranges from the open map file, removes their XOR mask and takes little-endian
 * numbers from them. ImgSource::read does the unmasking for readWithin, cursor and LazyBytes,
 * while ByteCursor sends its reads through need, which checks the range and moves on. Ranges that
 * do not fit end in failDamaged, which throws a VbError.
 */
#include "garmin/img/img_source.h"

#include "common/vb/vb_error.h"

#include <QFileInfo>

namespace korvian::garmin {

namespace {
// VB's "Invalid procedure call or argument", raised for fields that point outside the data.
constexpr int kInvalidArgument = 5;
}  // namespace

void failDamaged(const QString& what) {
  throw VbError(kInvalidArgument, what, QStringLiteral("Garmin IMG"));
}

void ByteCursor::seek(qint64 position) {
  // The end itself is allowed, so a cursor may stand behind its last byte.
  if (position < base_ || position > end()) {
    failDamaged(QStringLiteral("Position %1 outside the data %2..%3").arg(position).arg(base_).arg(end()));
  }
  index_ = position - base_;
}

const char* ByteCursor::need(qint64 count) {
  // Comparing with the bytes left avoids a sum that a huge count could overflow.
  if (count < 0 || count > bytes_.size() - index_) {
    failDamaged(QStringLiteral("Data ends at %1, %2 bytes needed at %3").arg(end()).arg(count).arg(position()));
  }
  const char* data = bytes_.constData() + index_;
  index_ += count;
  return data;
}

quint8 ByteCursor::u8() {
  return static_cast<quint8>(*need(1));
}

quint16 ByteCursor::u16() {
  const auto* p = reinterpret_cast<const quint8*>(need(2));
  return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 ByteCursor::u24() {
  const auto* p = reinterpret_cast<const quint8*>(need(3));
  return p[0] | (quint32{p[1]} << 8) | (quint32{p[2]} << 16);
}

quint32 ByteCursor::u32() {
  const auto* p = reinterpret_cast<const quint8*>(need(4));
  return p[0] | (quint32{p[1]} << 8) | (quint32{p[2]} << 16) | (quint32{p[3]} << 24);
}

QByteArray ByteCursor::take(qint64 count) {
  const char* data = need(count);
  return QByteArray(data, count);
}

ImgSource::ImgSource(HugeBinaryFile& file)
    : file_(file), fileName_(QFileInfo(file.FileName()).fileName()), size_(file.FileLen()) {
  // The first byte of the file is the mask itself, read here before unmasking applies. An empty
  // file keeps the mask 0.
  if (size_ > 0) xor_ = file_.ReadAt(0, 1).at(0);
}

QByteArray ImgSource::read(qint64 position, qint64 length) {
  if (position < 0 || length < 0 || position > size_ || length > size_ - position) {
    failDamaged(QStringLiteral("Bytes %1..%2 lie outside the file of %3 bytes")
                    .arg(position).arg(position + length).arg(size_));
  }
  QByteArray bytes = file_.ReadAt(position, length);
  if (bytes.size() != length) failDamaged(QStringLiteral("The file ended early"));
  if (xor_ != 0) {
    for (char& c : bytes) c ^= xor_;
  }
  return bytes;
}

QByteArray ImgSource::readWithin(const SubfileExtent& extent, qint64 position, qint64 length) {
  // Cuts the range to the extent instead of failing: in 1000..1500, 300 bytes at 1400 become the
  // 100 bytes up to 1500.
  const qint64 from = std::clamp(position, extent.start, extent.end());
  const qint64 to = std::clamp(position + std::max<qint64>(length, 0), from, extent.end());
  return read(from, to - from);
}

ByteCursor ImgSource::cursor(const SubfileExtent& extent, qint64 position, qint64 length) {
  // The base is clamped as in readWithin, so positions still match the file.
  return ByteCursor(readWithin(extent, position, length), std::clamp(position, extent.start, extent.end()));
}

const QByteArray& LazyBytes::get(ImgSource& source, const SubfileExtent& extent, qint64 position, qint64 length) {
  // Later calls ignore their range arguments. The flag is set after the read, so a read that
  // throws is tried again.
  if (!loaded_) {
    bytes_ = source.readWithin(extent, position, length);
    loaded_ = true;
  }
  return bytes_;
}

}  // namespace korvian::garmin
