#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace korvian::dao::detail {

// Dates are stored as ISO text "YYYY-MM-DD HH:MM:SS": the wall-clock date and time of the
// value as given, no zone. They read back as that wall clock with the time spec Qt::UTC, so a
// value round-trips under every local zone, also inside a daylight-saving gap.
QString storedDateText(const QDateTime& value);

// The stored text of a date in the years 1 to 9999 as characters, "YYYY-MM-DD HH:MM:SS";
// nullopt for other dates (storedDateText writes those).
using StoredDateChars = std::array<char, 19>;
std::optional<StoredDateChars> storedDateChars(const QDateTime& value);

// The date and time (Qt::UTC) of text in exactly the stored form; nullopt for any other text.
std::optional<QDateTime> fixedFormDate(QByteArrayView utf8);
std::optional<QDateTime> fixedFormDate(QStringView text);

// A date and time of day without zone, as every stored date reads.
QDateTime zonelessDateTime(const QDate& date, const QTime& time);

// Date text as the engine takes it in SQL and at assignment, without zone: a date
// ("2014-08-03", "8/3/2014", "2014/8/3", "03.08.2014") optionally followed by a blank and a time
// of day ("14:05", "14:05:06", "2:05:06 PM"); nullopt for anything else.
std::optional<QDateTime> dateFromText(QStringView text);

}  // namespace korvian::dao::detail
