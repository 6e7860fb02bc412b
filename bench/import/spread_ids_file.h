#pragma once

#include <QString>

// Writes a plain extract again with its ids spread as in a real country extract: the i-th of the
// n node ids (in ascending order) becomes about i x kSpreadNodeIds / n, keeping their order, and
// likewise the ids of ways and relations; every reference (way points, relation members) follows
// its object. Reads any well-formed OSM XML. False when a file cannot be read or written.
bool writeSpreadIdsFile(const QString& plainExtract, const QString& output);

// The ranges the ids are spread over, as far as the ids of current extracts reach (way ids stay
// within 32 bits).
inline constexpr double kSpreadNodeIds = 12e9;
inline constexpr double kSpreadWayIds = 1.2e9;
inline constexpr double kSpreadRelationIds = 1.8e7;
