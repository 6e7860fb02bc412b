#include "platform/jet/convert/jet_property_block.h"

#include <cstdint>

namespace korvian::jet {
namespace {

// A part of the block as libmdb sees it: offsets are checked before each read.
class Bytes {
public:
  Bytes(const char *data, std::int64_t size) : data_(data), size_(size) {}

  std::int64_t size() const { return size_; }
  bool holds(std::int64_t offset, std::int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size_ &&
           length <= size_ - offset;
  }
  std::uint32_t word(std::int64_t offset) const {
    return byteAt(offset) | std::uint32_t(byteAt(offset + 1)) << 8;
  }
  std::uint32_t doubleWord(std::int64_t offset) const {
    return word(offset) | word(offset + 2) << 16;
  }
  Bytes part(std::int64_t offset, std::int64_t length) const {
    return {data_ + offset, length};
  }

private:
  std::uint32_t byteAt(std::int64_t offset) const {
    return std::uint8_t(data_[offset]);
  }

  const char *data_;
  std::int64_t size_;
};

constexpr std::int64_t kChunkHeader = 6; // length (4 bytes), kind (2 bytes)
constexpr std::int64_t kValueHeader =
    8; // length, 1 byte unknown, type, name number, value size
constexpr std::int64_t kValuesHeader =
    6; // length (4 bytes), name length (2 bytes)
constexpr std::uint32_t kNamesChunk = 0x80;
constexpr std::uint32_t kLastValuesChunk = 0x02;

// The names chunk: a 2-byte length before each name. Returns how many names, or
// -1.
std::int64_t nameCount(const Bytes &names) {
  std::int64_t count = 0;
  for (std::int64_t at = 0; at < names.size(); ++count) {
    if (!names.holds(at, 2))
      return -1;
    const std::int64_t length = names.word(at);
    at += 2;
    if (!names.holds(at, length))
      return -1;
    at += length;
  }
  return count;
}

// A values chunk: its own name, then one record per value. libmdb stops at a
// value whose name number or size does not fit, as it does here.
bool valuesAreWhole(const Bytes &values, std::int64_t names) {
  if (!values.holds(0, kValuesHeader))
    return false;
  std::int64_t at = kValuesHeader + values.word(4);
  if (!values.holds(0, at))
    return false;
  while (at < values.size()) {
    if (!values.holds(at, kValueHeader))
      return false;
    const std::int64_t length = values.word(at);
    if (values.word(at + 4) >= names ||
        !values.holds(at + kValueHeader, values.word(at + 6)))
      return true;
    if (length < kValueHeader)
      return false;
    at += length;
  }
  return true;
}

} // namespace

bool propertyBlockIsWhole(const QByteArray &block) {
  const Bytes bytes(block.constData(), block.size());
  // libmdb compares the start with "KKD" and "MR2" as strings: anything else it
  // leaves alone.
  if (!block.startsWith(QByteArrayLiteral("KKD\0")) &&
      !block.startsWith(QByteArrayLiteral("MR2\0")))
    return true;
  std::int64_t names = -1;
  for (std::int64_t at = 4; at < bytes.size();) {
    if (!bytes.holds(at, kChunkHeader))
      return false;
    const std::int64_t length = bytes.doubleWord(at);
    if (length == 0)
      return false;
    const std::uint32_t kind = bytes.word(at + 4);
    // libmdb reads the body of names and of values that follow names; other
    // chunks it steps over.
    const bool read =
        kind == kNamesChunk || (kind <= kLastValuesChunk && names >= 0);
    if (read) {
      if (length < kChunkHeader || !bytes.holds(at, length))
        return false;
      const Bytes body = bytes.part(at + kChunkHeader, length - kChunkHeader);
      if (kind == kNamesChunk) {
        names = nameCount(body);
        if (names < 0)
          return false;
      } else if (!valuesAreWhole(body, names)) {
        return false;
      }
    }
    at += length;
  }
  return true;
}

} // namespace korvian::jet
