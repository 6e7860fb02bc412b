#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvian {

// The day list entry of one row of the track store's table (0 TrackTable, 1 Titel). On the
// import page the title, or the table name when the title is shorter than 2 characters; on the
// own page the day as long date without a title, else the short date, " - " and the title.
QString TageslistenEintrag(const QStringList& zeile, bool importSeite, const QLocale& locale);

// The track list entry of one track's details (0 TrackNr, 1 Start, 2 Ende, 3 Titel): without a
// title "1 - 03.05.2012 / 14:05 - 15:10", with one "1 - Titel - 14:05 - 15:10".
QString TracklistenEintrag(const QStringList& info, const QLocale& locale);

// A date and time as the track store writes it (the locale's short date and long time).
QDateTime gespeicherteZeit(const QString& text, const QLocale& locale);

// The track's duration: "??" above 3000 minutes, whole minutes below 60 ("45 min"), else
// hours with one decimal ("1.5 h").
QString TrackDauerText(double minuten);

// The standing time: "??" above 1400 minutes, else the whole minutes.
QString StandzeitText(double minuten);

// The time zone typed into `WertZeitZone`: a whole number from -12 to 14, else none.
std::optional<qint16> ZeitZoneAusText(const QString& text);

}  // namespace korvian
