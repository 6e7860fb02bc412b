#pragma once

#include <QByteArray>

namespace korvian::mapserver {

// The UTF-8 bytes of one 16-bit character code; a negative code counts as code + 65536, and each
// half of a surrogate pair is encoded by itself. Empty for a code beyond 16 bits.
QByteArray UTF8Char(int codeUnit);

// n rounds of a 1 ms pause that lets pending events run (Pause); nothing for n <= 0. Long loops
// pass a value derived from SystemMode to stay responsive.
void WaitLoop(int n);

}  // namespace korvian::mapserver
