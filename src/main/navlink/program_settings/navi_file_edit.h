#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

// A program's settings file edited line by line on its bytes: `ersetzen` sees each line
// without its line end and gives the new line, or nothing to keep it. Line ends and every
// other byte stay. `geaendert` tells whether a line changed.
QByteArray zeilenUmschreiben(const QByteArray& inhalt,
                             const std::function<std::optional<QByteArray>(const QByteArray& zeile)>& ersetzen,
                             bool* geaendert = nullptr);

// The file's bytes; raises error 75 with the path when it cannot be read.
QByteArray dateiInhalt(const QString& datei);

// Replaces a program's file with `neu`: a backup copy of it first when `sicherung` is given,
// then the new content written complete beside it and renamed over it. Raises error 75 with the
// path that failed; the file is then as it was.
void dateiErsetzen(const QString& datei, const QByteArray& neu, const QString& sicherung = {});

}  // namespace korvian
