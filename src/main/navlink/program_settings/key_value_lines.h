#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace korvian {

// Settings files of "key=value" lines without sections. The key is what stands before the first
// "=", blanks around ignored, compared case-insensitively; the first line with it wins.
std::optional<QString> schluesselWert(const QByteArray& inhalt, const QString& schluessel);

// The same file with the values of the given keys replaced (key as written, "=", value); every
// other line and all line ends stay byte for byte.
QByteArray schluesselWerteErsetzen(const QByteArray& inhalt, const QHash<QString, QString>& werte);

}  // namespace korvian
