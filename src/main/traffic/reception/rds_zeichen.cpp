/*
 * Translates received RDS bytes to display text, one character for each byte, with the upper half
 * going through a table.
 */
#include "main/traffic/reception/rds_zeichen.h"

namespace korvian {

namespace {

// Bytes 0x80..0xFF of the RDS character table; 0xFF is unused.
constexpr char16_t kObereHaelfte[] =
    u"áàéèíìóòúùÑÇŞß¡Ĳ"
    u"âäêëîïôöûüñçşğıĳ"
    u"ªα©‰Ğěňőπ€£$←↑→↓"
    u"º¹²³±İńűµ¿÷°¼½¾§"
    u"ÁÀÉÈÍÌÓÒÚÙŘČŠŽĐĿ"
    u"ÂÄÊËÎÏÔÖÛÜřčšžđŀ"
    u"ÃÅÆŒŷÝÕØÞŊŔĆŚŹŦð"
    u"ãåæœŵýõøþŋŕćśźŧ ";

}  // namespace

QString rdsText(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    // As a signed char 0x97 would be negative; unsigned it gives table index 23, the "ö".
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x80) {
      text += QChar(kObereHaelfte[code - 0x80]);
    } else {
      text += code < 0x20 || code == 0x7F ? QLatin1Char(' ') : QLatin1Char(static_cast<char>(code));
    }
  }
  return text;
}

}  // namespace korvian
