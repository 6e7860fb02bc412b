#pragma once

#include <QString>

namespace korvian {

// The target file "target.3na" of RC-Win: "Name:" with the title (line breaks as spaces, so the
// file keeps three lines), "Laenge:" and "Breite:" with "." as decimal point; Windows-1252,
// each line ended by CR LF.
QByteArray RcWinZielInhalt(const QString& titel, double lat, double lon);

// Writes the target file into `ordner`; false when the folder is missing or the file cannot be
// written.
bool RcWinZielSchreiben(const QString& ordner, const QString& titel, double lat, double lon);

}  // namespace korvian
