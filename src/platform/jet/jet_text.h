#pragma once

#include <QByteArray>
#include <QString>

namespace korvian::jet {

// A Jet 4 text value: UCS-2 little-endian; with compression allowed, a text whose characters
// all lie in 1..255 is stored as the marker FF FE and one byte per character.
QByteArray jetTextBytes(const QString& text, bool compress);

}  // namespace korvian::jet
