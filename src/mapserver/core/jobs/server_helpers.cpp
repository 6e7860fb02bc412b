/*
 * Encodes single 16-bit codes as UTF-8 by plain arithmetic and builds a counted wait from Pause.
 */
#include "mapserver/core/jobs/server_helpers.h"

#include "common/run/pause.h"

namespace korvian::mapserver {

QByteArray UTF8Char(int codeUnit) {
  const int c = codeUnit < 0 ? codeUnit + 65536 : codeUnit;
  const auto byte = [](int value) { return static_cast<char>(value); };
  // Still negative after the shift, as -70000 is (-4464).
  if (c < 0) return {};
  if (c < 0x80) return QByteArray(1, byte(c));
  // 228 gives 0xC0 + 3 and 0x80 + 36, the bytes C3 A4.
  if (c < 0x800) return QByteArray{} + byte(0xC0 + c / 64) + byte(0x80 + c % 64);
  if (c < 0x10000) return QByteArray{} + byte(0xE0 + c / 4096) + byte(0x80 + (c / 64) % 64) + byte(0x80 + c % 64);
  return {};
}

void WaitLoop(int n) {
  for (int i = 0; i < n; ++i) Pause(1);
}

}  // namespace korvian::mapserver
