#pragma once

#include <QPointF>
#include <QString>

#include <vector>

namespace korvian {

struct Meldung;

// How an entry of the message table appears on the map.
enum class MeldungsArt { Verkehr, Wegpunkt, Poi };
MeldungsArt meldungsArt(const Meldung& m);

// Icon size in pixels at symbol scale s; 0 when the entry is not drawn at that scale.
float meldungsSymbolGroesse(float s, MeldungsArt art);

// The course of a traffic message's extent as points (x longitude, y latitude, degrees); each
// two neighbours make one arrowed segment. Empty when it has none: no coordinate list, no
// second point, an event code of 0 or below, or a list that does not read as numbers. A list of
// fewer than four numbers gives the one segment from the message's place to its second point;
// otherwise the pairs (latitude, longitude in 1/100000 degree) in order, then the second point.
std::vector<QPointF> ausdehnungsVerlauf(const Meldung& m);

// The text beside a way point at symbol scale s: its title from the 12th character on, cut to
// s characters followed by ".." when the rest is longer.
QString wegpunktText(const QString& titel, float s);

// The text below a traffic message: the first 20 characters followed by "..".
QString verkehrsText(const QString& text);

}  // namespace korvian
