#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvian::SystemAPI {

// The position link of section [GPS_URL] of the program's INI file.
struct PositionsLink {
  QString url;        // template: #1 latitude, #2 longitude, #3 time
  int werte = 1;      // lines kept in the link file
  QString datei;      // the link file, a resolved path
  int intervall = 5;  // minutes between two links (the housekeeping timer's business)
};

// Fills the URL template with latitude, longitude and time as its #1, #2 and #3 (the program's
// template routine).
using UrlVorlageFueller = std::function<QString(const QString& vorlage, const QString& breite,
                                                const QString& laenge, const QString& zeit)>;

// The position URL of a fix: "" when latitude or longitude is 0. Coordinates are written with
// "." as decimal mark, the time as ISO text (yyyy-MM-ddThh:mm:ss). With schreiben the URL becomes
// the first line of the link file: the only line when the file is missing or fewer than 3 lines
// are kept, else followed by the file's newest lines up to link.werte lines in all. The file is
// replaced atomically: when it cannot be written it stays as it was; when it cannot be read it
// is deleted (the next call starts it afresh). The URL is returned either way.
QString PositionsURL(const PositionsLink& link, double breite, double laenge,
                     const QDateTime& zeit, const UrlVorlageFueller& fuellen,
                     bool schreiben = true);

}  // namespace korvian::SystemAPI
