#pragma once

#include "main/traffic/reception/rds_uhr.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace korvian {

// Time codes of the optional content (start time label 7, stop time label 8). Codes 0..95 are
// quarter hours of the RDS date, 96..200 hours after midnight of the day after it, 201..231
// "several days", 232..255 the middle or end of a month; all are UTC and shown in the RDS
// local time. Dates of codes 232 and above are written as short dates of `locale`.
struct TmcZeitangabe {
  QString zeitText;                   // built up over the labels
  std::optional<QDateTime> endZeit;   // RDS local time; set by a stop time
};

void tmcStartzeit(int code, const RDSUhr& uhr, const QLocale& locale, TmcZeitangabe& zeit);
void tmcStoppzeit(int code, const RDSUhr& uhr, const QLocale& locale, TmcZeitangabe& zeit);

}  // namespace korvian
