#pragma once

#include <QString>

// Writes a plain extract again with its node ids spread as in a real country extract: the i-th of
// n node ids (in ascending order) becomes about i x kSpreadIdRange / n, keeping their order, and
// every reference to a node (way points, relation members) follows. Ways and relations keep their
// ids. One element per line, as exports write them. False when a file cannot be read or written.
bool writeSpreadIdsFile(const QString& plainExtract, const QString& output);

// The range the node ids are spread over: 60 blocks of 40 million ids, as the ids of real country
// extracts fill 33 to 62 such blocks.
inline constexpr double kSpreadIdRange = 2.4e9;
