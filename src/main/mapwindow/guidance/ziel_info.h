#pragma once

#include "common/geo/arrival_time.h"

#include <QString>
#include <QTime>

#include <chrono>

namespace korvian {

class TemplateEnvironment;
struct NaviStatusRec;
struct SettingsArrays;

// The day's driving so far from the stored day values: slot 20 the kilometres (empty: no data),
// slot 19 the driving time.
Navigation::Tagesleistung tagesleistung(const SettingsArrays& settings);

// The destination line: text 139 (column 2) filled with the distance "0.0 km", the travel time
// and the arrival clock.
QString ZielInfoText(const TemplateEnvironment& vorlagen, double km, std::chrono::minutes dauer,
                     const QTime& jetzt);

// The route line of the map: the destination line with the remaining kilometres and time of the
// own guidance while a route is accepted or guided; empty without one.
QString RoutenInfoText(const TemplateEnvironment& vorlagen, const NaviStatusRec& navi, const QTime& jetzt);

// The line of a position shown from another window: text 139 with the distance and the travel
// time at the day's average speed plus a fifth ("0.0 h" above one hour, else whole minutes);
// "?" without kilometres of the day.
QString ExternInfoText(const TemplateEnvironment& vorlagen, double km, const Navigation::Tagesleistung& tag);

}  // namespace korvian
