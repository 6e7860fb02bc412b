#pragma once

#include <QString>

// Writes a small OSM file cut from an extract (any well-formed OSM XML with a bounds element):
// the nodes in a box of 0.02 x 0.014 degrees round the centre of the extract's bounds,
// the ways all of whose nodes lie in it and the relations all of whose members were kept. It
// shows an import's fixed cost. False when a file cannot be read or written.
bool writeSmallExtractFile(const QString& plainExtract, const QString& output);
