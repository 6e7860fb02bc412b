#include "main/gps/nmea_checksum.h"

namespace korvian::SystemAPI {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

quint8 nmeaChecksumValue(QByteArrayView satz) {
  quint8 sum = 0;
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
  if (star < 0 || star + 2 >= satz.size()) {
    return false;
  }
  const quint8 sum = nmeaChecksumValue(satz);
  return satz[star + 1] == kHexDigits[sum >> 4] && satz[star + 2] == kHexDigits[sum & 0x0F];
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
