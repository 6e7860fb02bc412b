#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvian {

// Text files of the program and of outside programs: UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252. A leading UTF-8 byte-order mark is dropped.
QString decodeText(const QByteArray& bytes);
// The same line by line, for files that a line written by another tool may have mixed: each
// line between '\n' is UTF-8 when valid, otherwise Windows-1252.
QStringList decodeLines(const QByteArray& bytes);

// Files that Windows tools save as "Unicode" (registry exports): the UTF-16LE byte-order mark
// and an even number of bytes.
bool isUtf16Le(const QByteArray& bytes);
// The text after the byte-order mark, code unit by code unit (lone surrogates are kept, so
// encodeUtf16Le gives the same bytes back).
QString decodeUtf16Le(const QByteArray& bytes);
// The byte-order mark and the text's code units in little-endian order.
QByteArray encodeUtf16Le(const QString& text);

// Windows-1252 conversions for formats that fix that encoding. Characters without a
// Windows-1252 code become '?'.
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

bool isValidUtf8(const QByteArray& bytes);

}  // namespace korvian
