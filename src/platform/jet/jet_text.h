#pragma once

#include <QByteArray>
#include <QString>

namespace korvian::jet {

// A Jet 4 text value: UCS-2 little-endian; with compression allowed, a text whose characters
// all lie in 1..255 is stored as the marker FF FE and one byte per character.
//
// Readers take every value that begins with the bytes FF FE for the compressed form, so a text
// beginning with U+FEFF (UCS-2 bytes FF FE) is always stored in that form: the marker, then runs
// of one-byte characters and of UCS-2 characters, each switch marked by a zero byte. Readers
// take a zero byte at the start of a character as a switch also inside a UCS-2 run, so such a
// text cannot hold a character whose low byte is zero (U+0100, U+4E00, ...): VbError 3421 then.
QByteArray jetTextBytes(const QString& text, bool compress);

}  // namespace korvian::jet
