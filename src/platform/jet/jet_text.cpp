/*
 * Stores a text as plain UCS-2, as the marker with one byte per character, or as the marker with
 * switched runs. jetTextBytes tests for a leading U+FEFF first, because in plain UCS-2 that
 * character has the same bytes as the marker.
 */
#include "platform/jet/jet_text.h"

#include "common/vb/vb_error.h"

#include <algorithm>

namespace korvian::jet {
namespace {

constexpr char16_t kByteOrderMark = 0xfeff;
constexpr int kTypeMismatch = 3421;

// In the compressed form a zero byte switches between one-byte and UCS-2 runs, so only 1..255
// stay in one byte.
bool oneByte(QChar c) { return c.unicode() >= 1 && c.unicode() <= 0xff; }

// The empty text is ruled out by hand, since all_of is true for it and it would become a bare
// marker instead of no bytes.
bool compressible(const QString& text) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), oneByte); }

void appendMarker(QByteArray& bytes) { bytes.append('\xff').append('\xfe'); }

void appendUcs2(QByteArray& bytes, QChar c) { bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8)); }

// The marker and runs; the form starts with a one-byte run.
QByteArray inRuns(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2 + 3);
  appendMarker(bytes);
  bool oneByteRun = true;
  for (QChar c : text) {
    if ((c.unicode() & 0xff) == 0) {
      const QString code = QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
      throw VbError(kTypeMismatch, QStringLiteral("Data type conversion error: the text \"%1\" begins with U+FEFF and "
                                                  "holds U+%2, which a Jet text that begins so cannot hold.")
                                       .arg(text.mid(1, 40), code));
    }
    // The switch byte goes before the character that needs it. U+FEFF followed by A gives FF FE,
    // 00, FF FE, 00, 41: the first zero leaves the opening one-byte run, the second returns to it.
    if (oneByte(c) != oneByteRun) {
      bytes.append('\0');
      oneByteRun = !oneByteRun;
    }
    if (oneByteRun) {
      bytes.append(char(c.unicode()));
    } else {
      appendUcs2(bytes, c);
    }
  }
  return bytes;
}

}  // namespace

QByteArray jetTextBytes(const QString& text, bool compress) {
  if (text.startsWith(QChar(kByteOrderMark))) return inRuns(text);
  QByteArray bytes;
  if (compress && compressible(text)) {
    bytes.reserve(text.size() + 2);
    appendMarker(bytes);
    for (QChar c : text) bytes.append(char(c.unicode()));
    return bytes;
  }
  bytes.reserve(text.size() * 2);
  for (QChar c : text) appendUcs2(bytes, c);
  return bytes;
}

}  // namespace korvian::jet
