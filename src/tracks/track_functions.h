#pragma once

#include "common/files/file_functions.h"  // IWYU pragma: export (DateiExistiert)

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korvian {

// Track times are calendar values without a time zone, as the recording receives them: they
// are held in Qt::UTC so that arithmetic never meets a daylight-saving gap.

// The same date and time of day, as a zone-less calendar value.
QDateTime calendarTime(const QDateTime& moment);
// The calendar value moved by whole hours, across midnight and month ends.
QDateTime addHours(const QDateTime& moment, int hours);

// A number read from a text written with "." or "," as decimal separator; Null, "" and texts
// that are no finite number give 0 (the shared locale-independent reading).
double ValLocale(const QVariant& value);

// The GPX time stamp of a calendar value, unchanged: "2014-03-02T17:05:09Z".
QString GPXZeit(const QDateTime& moment);

// A date-time as text in the locale's general form (date, and time unless midnight).
QString localDateTimeText(const QDateTime& moment);

}  // namespace korvian
