/*
 * Computes the XOR checksum of NMEA sentences, writes it as two upper-case hex digits and checks
 * received ones, with the same loop behind building and checking so that both count the same
 * bytes.
 */
#include "main/gps/nmea_checksum.h"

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

}  // namespace

quint8 nmeaChecksumValue(QByteArrayView satz) {
  quint8 sum = 0;
  // Index 0, the leading '$', is skipped without a look, so it never enters the sum; "$AB*" gives
  // 0x41 ^ 0x42 = 0x03.
  for (qsizetype i = 1; i < satz.size() && satz[i] != '*'; ++i) {
    sum ^= static_cast<quint8>(satz[i]);
  }
  return sum;
}

QString NMEAPruefsumme(QByteArrayView satz) {
  const quint8 sum = nmeaChecksumValue(satz);
  const char digits[2] = {kHexDigits[sum >> 4], kHexDigits[sum & 0x0F]};
  return QString::fromLatin1(digits, 2);
}

bool nmeaChecksumMatches(QByteArrayView satz) {
  const qsizetype star = satz.indexOf('*');
  // Both digits must lie inside the view: with the star at index 3 the size must be at least 6.
  // Whatever follows the digits is ignored.
  if (star < 0 || star + 2 >= satz.size()) {
    return false;
  }
  const int high = hexDigitValue(satz[star + 1]);
  const int low = hexDigitValue(satz[star + 2]);
  return high >= 0 && low >= 0 && (high << 4 | low) == nmeaChecksumValue(satz);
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
