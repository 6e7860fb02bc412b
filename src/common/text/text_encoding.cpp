/*
 * Decodes bytes into text and encodes text back for Windows-1252 and UTF-16LE, and recognizes
 * UTF-8. decodeText strips a UTF-8 mark, then lets isValidUtf8 choose between QString's decoder
 * and the Windows-1252 one; decodeLines makes that choice anew for each line. The functions share
 * only the constant table kHighControls, which serves both Windows-1252 directions.
 */
#include "common/text/text_encoding.h"

#include <QtEndian>

#include <array>

namespace korvian {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes, which
// map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t windows1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    const char16_t mapped = kHighControls[byte - 0x80];
    return mapped != 0 ? mapped : byte;
  }
  return byte;
}

}  // namespace

bool isValidUtf8(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  qsizetype i = 0;
  while (i < size) {
    const unsigned char lead = data[i];
    int continuation = 0;
    // The smallest code point that needs this length; a lower value is an overlong form, as C0 80
    // is for 0.
    char32_t minimum = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      continuation = 1;
      minimum = 0x80;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      continuation = 2;
      minimum = 0x800;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      continuation = 3;
      minimum = 0x10000;
      value = lead & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= continuation; ++k) {
      // The bounds test comes first, so a sequence cut off at the end is not read past the data.
      if (i + k >= size || (data[i + k] & 0xC0) != 0x80) {
        return false;
      }
      value = (value << 6) | (data[i + k] & 0x3F);
    }
    // ED A0 80 has well-formed bytes but yields 0xD800, a surrogate, which UTF-8 does not allow.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += continuation + 1;
  }
  return true;
}

QString decodeWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    text.append(QChar(windows1252ToUnicode(static_cast<unsigned char>(c))));
  }
  return text;
}

QByteArray encodeWindows1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    // In these two ranges the Windows-1252 byte equals the code point.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      bytes.append(static_cast<char>(code));
      continue;
    }
    char encoded = '?';
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
      // The same fallback as in decoding, so byte 0x81 survives a round trip. U+0080 matches no
      // entry, as its byte stands for U+20AC, and becomes '?'.
      const char16_t mapped = kHighControls[k] != 0 ? kHighControls[k] : char16_t(0x80 + k);
      if (mapped == code) {
        encoded = static_cast<char>(0x80 + k);
        break;
      }
    }
    bytes.append(encoded);
  }
  return bytes;
}

bool isUtf16Le(const QByteArray& bytes) {
  return bytes.startsWith("\xFF\xFE") && bytes.size() % 2 == 0;
}

QString decodeUtf16Le(const QByteArray& bytes) {
  // Expects bytes that passed isUtf16Le: one unit is the mark, so 6 bytes hold 2 units of text.
  const qsizetype units = bytes.size() / 2 - 1;
  QString text(units, Qt::Uninitialized);
  for (qsizetype i = 0; i < units; ++i) {
    text[i] = QChar(qFromLittleEndian<char16_t>(bytes.constData() + 2 * (i + 1)));
  }
  return text;
}

QByteArray encodeUtf16Le(const QString& text) {
  QByteArray bytes("\xFF\xFE");
  // Resizing keeps the two mark bytes, and the loop fills the rest from offset 2.
  bytes.resize(2 + 2 * text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<char16_t>(text.at(i).unicode(), bytes.data() + 2 * (i + 1));
  }
  return bytes;
}

QString decodeText(const QByteArray& bytes) {
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) {
    body.remove(0, 3);
  }
  // A single invalid byte sends the whole body to Windows-1252.
  return isValidUtf8(body) ? QString::fromUtf8(body) : decodeWindows1252(body);
}

QStringList decodeLines(const QByteArray& bytes) {
  QStringList lines;
  // Splitting before decoding works because byte 0x0A never occurs inside a multi-byte UTF-8
  // sequence. A '\r' stays at its line's end, and a final '\n' yields a last empty line.
  for (const QByteArray& line : bytes.split('\n')) lines.append(decodeText(line));
  return lines;
}

}  // namespace korvian
