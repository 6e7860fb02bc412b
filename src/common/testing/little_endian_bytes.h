#pragma once

// Little-endian byte writing for hand-made binary files in tests.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace korvian::testing {

struct Bytes {
  Bytes& u8(qint64 v) {
    data.append(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& u16(qint64 v) { return u8(v).u8(v >> 8); }
  Bytes& u24(qint64 v) { return u16(v).u8(v >> 16); }
  Bytes& u32(qint64 v) { return u16(v).u16(v >> 16); }
  Bytes& raw(const QByteArray& bytes) {
    data.append(bytes);
    return *this;
  }
  // The text's UTF-16 code units and a closing 0.
  Bytes& utf16z(const QString& text) {
    for (const QChar c : text) u16(c.unicode());
    return u16(0);
  }
  // Zero bytes up to the next multiple of grid.
  Bytes& align(qsizetype grid) {
    while (data.size() % grid != 0) data.append('\0');
    return *this;
  }
  // Zero bytes up to offset.
  Bytes& padTo(qsizetype offset) {
    if (data.size() < offset) data.resize(offset, '\0');
    return *this;
  }
  // Writes `value` of `width` bytes at `position`.
  Bytes& put(qsizetype position, qint64 value, int width) {
    if (data.size() < position + width) data.resize(position + width, '\0');
    for (int i = 0; i < width; ++i) data[position + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& putText(qsizetype position, const QByteArray& text) {
    if (data.size() < position + text.size()) data.resize(position + text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) data[position + i] = text[i];
    return *this;
  }

  QByteArray data;
};

// Each value as 4 little-endian bytes, as a record's Long fields hold them.
inline QByteArray longs(std::initializer_list<qint32> values) {
  QByteArray bytes;
  for (const qint32 value : values) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
  }
  return bytes;
}

// The value's 4 little-endian bytes, as a record's Single field holds them.
inline QByteArray single(float value) {
  quint32 bits;
  std::memcpy(&bits, &value, 4);
  char raw[4];
  qToLittleEndian(bits, raw);
  return QByteArray(raw, 4);
}

}  // namespace korvian::testing
