#include "main/shell/gps_values/nmea_checksum.h"

#include <cstdint>
#include <cstring>

namespace korvian::SystemAPI {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of a hexadecimal digit of either case; -1 for any other byte.
int hexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// XOR of `count` bytes, eight at a time: the XOR of the words' bytes is that of all bytes.
quint8 xorOfBytes(const char* bytes, qsizetype count) {
  std::uint64_t words = 0;
  for (; count >= 8; count -= 8, bytes += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    words ^= word;
  }
  words ^= words >> 32;
  words ^= words >> 16;
  words ^= words >> 8;
  auto sum = static_cast<quint8>(words);
  for (; count > 0; --count, ++bytes) {
    sum ^= static_cast<quint8>(*bytes);
  }
  return sum;
}

// The first '*' from `from` on, -1 when there is none.
qsizetype firstStar(QByteArrayView satz, qsizetype from) {
  const auto* star = static_cast<const char*>(std::memchr(satz.data() + from, '*', static_cast<size_t>(satz.size() - from)));
  return star ? star - satz.data() : -1;
}

// The checksum of the bytes from the second up to `star`.
quint8 checksumUpTo(QByteArrayView satz, qsizetype star) { return star > 1 ? xorOfBytes(satz.data() + 1, star - 1) : 0; }

}  // namespace

quint8 nmeaChecksumValue(QByteArrayView satz) {
  if (satz.size() < 2) {
    return 0;
  }
  const qsizetype star = firstStar(satz, 1);
  return checksumUpTo(satz, star < 0 ? satz.size() : star);
}

QString NMEAPruefsumme(QByteArrayView satz) {
  const quint8 sum = nmeaChecksumValue(satz);
  const char digits[2] = {kHexDigits[sum >> 4], kHexDigits[sum & 0x0F]};
  return QString::fromLatin1(digits, 2);
}

bool nmeaChecksumMatches(QByteArrayView satz) {
  if (satz.isEmpty()) {
    return false;
  }
  const qsizetype star = firstStar(satz, 0);
  if (star < 0 || star + 2 >= satz.size()) {
    return false;
  }
  const int high = hexDigitValue(satz[star + 1]);
  const int low = hexDigitValue(satz[star + 2]);
  // The sum starts at the second byte: a '*' as the first byte does not end it.
  const quint8 sum = star == 0 ? nmeaChecksumValue(satz) : checksumUpTo(satz, star);
  return high >= 0 && low >= 0 && (high << 4 | low) == sum;
}

QByteArray nmeaSentence(QByteArrayView body) {
  const quint8 sum = nmeaChecksumValue(body);
  QByteArray sentence;
  sentence.reserve(body.size() + 5);
  sentence.append(body);
  sentence.append('*');
  sentence.append(kHexDigits[sum >> 4]);
  sentence.append(kHexDigits[sum & 0x0F]);
  sentence.append("\r\n");
  return sentence;
}

}  // namespace korvian::SystemAPI
