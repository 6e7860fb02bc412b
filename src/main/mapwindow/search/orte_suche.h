#pragma once

#include <QString>

#include <array>
#include <vector>

namespace korvian {

class OrteDatenbank;

// Result of SucheOrte: row 0 column 0 holds the number n of places found (empty when the
// search ended before MinAnzahl places were found); rows 1..n one place each, nearest first:
// NAME, distance in km, LONG, LAT (1/100000 degree), POP.
using OrteTabelle = std::vector<std::array<QString, 5>>;

// The places nearest to (x, y) in 1/100000 degree: a box of half-width 0.01 degree doubled
// until it holds at least minAnzahl places, up to 0.32 degree and 2.5 s.
OrteTabelle SucheOrte(OrteDatenbank& datenbank, double x, double y, int minAnzahl);

}  // namespace korvian
