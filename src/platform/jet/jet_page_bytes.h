#pragma once

// Page sizes and the little-endian byte helpers of the Jet 4 writer.

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace korvian::jet {

inline constexpr int kJet4PageSize = 4096;

// Page types (first byte of a page).
inline constexpr char kDataPageType = 0x01;
inline constexpr char kTableDefPageType = 0x02;
inline constexpr char kUsageMapPageType = 0x05;

// Writes a little-endian integer of sizeof(T) bytes at offset.
template <typename T>
void putLittleEndian(QByteArray& bytes, int offset, T value) {
  auto raw = static_cast<quint64>(value);
  for (int i = 0; i < int(sizeof(T)); ++i, raw >>= 8) bytes[offset + i] = char(raw & 0xff);
}

// Appends a little-endian integer of sizeof(T) bytes.
template <typename T>
void appendLittleEndian(QByteArray& bytes, T value) {
  const int at = int(bytes.size());
  bytes.resize(at + int(sizeof(T)));
  putLittleEndian(bytes, at, value);
}

inline void appendDouble(QByteArray& bytes, double value) {
  quint64 raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  appendLittleEndian(bytes, raw);
}

}  // namespace korvian::jet
