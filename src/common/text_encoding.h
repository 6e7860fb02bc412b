#pragma once

#include <QByteArray>
#include <QString>

namespace korvian {

// Text files of the program and of outside programs: UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252. A leading UTF-8 byte-order mark is dropped.
QString decodeText(const QByteArray& bytes);

// Windows-1252 conversions for formats that fix that encoding. Characters without a
// Windows-1252 code become '?'.
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

bool isValidUtf8(const QByteArray& bytes);

}  // namespace korvian
