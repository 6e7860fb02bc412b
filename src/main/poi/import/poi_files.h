#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvian {

// The file of that name in its folder, its name matched without regard to case (the exact
// spelling first); empty when there is none.
QString findFileAnyCase(const QString& path);

// The lines of a text file (UTF-8 when valid, else Windows-1252), without line ends.
QStringList readTextLines(const QString& path);

// Writes the lines as UTF-8 with "\r\n" line ends; false when the file cannot be written.
bool writeTextLines(const QString& path, const QStringList& lines);

}  // namespace korvian
