#pragma once

#include <QString>
#include <QTime>

#include <chrono>
#include <optional>

namespace korvian::Navigation {

// A position in degrees.
struct Position {
  double breite = 0;  // latitude
  double laenge = 0;  // longitude
};

// What the day's driving so far says about the average speed: the day's driving time and the
// day's kilometres as stored in the settings (a number text with "," or "." as decimal mark).
struct Tagesleistung {
  QTime fahrzeit;
  QString kilometer;
};

struct Ankunft {
  double entfernungKm = 0;        // the distance the estimate is for
  std::chrono::minutes dauer{0};  // travel time: whole minutes below 180 h, whole hours above
};

// Travel-time estimate for entfernungKm (0: the great-circle distance from fix to ziel) at the
// day's average speed plus an allowance of 20 %. Empty day's kilometres give a duration of 0.
// No estimate (nullopt) when the day has no driving time or no kilometres, or the estimate is
// beyond any sensible duration. Callers under route guidance store the result in the navigation
// state themselves.
std::optional<Ankunft> Ankunftszeit(double entfernungKm, Position fix, Position ziel,
                                    const Tagesleistung& tag);

}  // namespace korvian::Navigation
