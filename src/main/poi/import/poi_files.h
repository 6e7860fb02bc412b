#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvian {

// The file of that name in its folder, its name matched without regard to case (the exact
// spelling first); empty when there is none.
QString findFileAnyCase(const QString& path);

// The lines of a text file (UTF-8 when valid, else Windows-1252), without line ends.
QStringList readTextLines(const QString& path);
// The same one line at a time: `line` gets each of them in order (a long file need not be held
// as lines).
void forEachTextLine(const QString& path, const std::function<void(const QString&)>& line);
// The lines of a text file's bytes as forEachTextLine gives them (the lines of decodeText,
// ended by CR LF, LF or CR): the whole text decides the encoding, but each line is decoded only
// when its turn comes, so `line` sees the first ones at once, also in a long file.
void forEachDecodedLine(const QByteArray& bytes, const std::function<void(const QString&)>& line);

// Writes the lines as UTF-8 with "\r\n" line ends; false when the file cannot be written.
bool writeTextLines(const QString& path, const QStringList& lines);

}  // namespace korvian
