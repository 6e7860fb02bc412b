#include "platform/jet/jet_text.h"

#include <algorithm>

namespace korvian::jet {
namespace {

// In the compressed form a zero byte switches to UCS-2, so only 1..255 stay in one byte.
bool compressible(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 0xff; });
}

}  // namespace

QByteArray jetTextBytes(const QString& text, bool compress) {
  QByteArray bytes;
  if (compress && compressible(text)) {
    bytes.reserve(text.size() + 2);
    bytes.append('\xff').append('\xfe');
    for (QChar c : text) bytes.append(char(c.unicode()));
    return bytes;
  }
  bytes.reserve(text.size() * 2);
  for (QChar c : text) bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  return bytes;
}

}  // namespace korvian::jet
