#pragma once

#include <QByteArray>
#include <QString>

namespace korvian::garmin {

// Label encodings of an LBL subfile.
enum class LabelEncoding { SixBit = 6, EightBit = 8, Utf8 = 10 };

// The encoding byte of an LBL header: 6 and 10 as they are, anything else 8-bit.
LabelEncoding labelEncodingFromHeader(quint8 value);

// Decodes the label that starts at `start` of `data` (the label data of an LBL subfile); a
// label without its end code ends with the data, and none runs beyond 1024 bytes.
//  - 6-bit: letters, digits, the symbol set after code 28 and the lower-case set after code
//    27; code 29 (country abbreviation follows) ends the name; 30 and 31 are markers.
//  - 8-bit (Windows-1252) and UTF-8: 0 and 29 end the label; 30 and 31 are markers.
// A highway shield (6-bit codes 42 to 47, bytes 1 to 6) marks a road number, which ends at
// the first space after its second character: "|" name "|" number "|", or "||" number "|".
// In 6-bit and 8-bit labels, which are stored in capitals, a letter is upper case at the start,
// after a space, "(" or "-", and lower case elsewhere.
QString decodeLabel(const QByteArray& data, qsizetype start, LabelEncoding encoding);

}  // namespace korvian::garmin
