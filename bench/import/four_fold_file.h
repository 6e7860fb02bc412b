#pragma once

#include <QString>

// Writes an OSM file four times the size of an extract (any well-formed OSM XML): four copies,
// shifted 0 to 3 degrees east, ids offset per copy; nodes first, then ways, then relations; one
// bounds element covering all. False when a file cannot be read or written.
bool writeFourFoldFile(const QString& plainExtract, const QString& output);
