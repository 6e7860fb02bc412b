#pragma once

#include "main/traffic/reception/rds_uhr.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvian {

// The sentence on the expected duration and the end time it implies (RDS local time).
struct TmcDauer {
  QString satz;
  QDateTime endZeit;
};

// Duration 1..7 by nature N ("" or "F") and duration type T ("D", "(D)", "L", "(L)"); other
// combinations (a silent message, duration 0) give none. End times count from the RDS clock
// (UTC) and get the local offset; the week phrases end with the RDS date's week (Sunday 24:00)
// or the week after it.
std::optional<TmcDauer> tmcDauer(int duration, const QString& nature, const QString& durationType, const RDSUhr& uhr);

}  // namespace korvian
