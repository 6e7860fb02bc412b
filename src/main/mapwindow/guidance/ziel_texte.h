#pragma once

#include <QString>
#include <QTime>

#include <chrono>

namespace korvian {

// The travel time shown with the destination: from one hour on hours and minutes with " h"
// (whole hours beyond a day keep counting: "25:00 h"), below it the minutes with " min".
QString fahrzeitText(std::chrono::minutes dauer);

// The arrival clock "hh:nn": the time of day plus the travel time.
QString ankunftsUhr(const QTime& jetzt, std::chrono::minutes dauer);

}  // namespace korvian
