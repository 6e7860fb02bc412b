#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace korvian {

// A place of the place database as the street search compares it; positions in 1/100000 degree.
struct OrtsPunkt {
  qint64 id = 0;
  double lon = 0;
  double lat = 0;
  bool ortsteil = false;  // a suburb: it competes only when it is the chosen place itself
};

// Which streets belong to a chosen place: those whose point lies no farther from it than from
// any other place, and within kGrenze of it. A suburb chosen competes with every place; a place
// that is no suburb competes only with the places that are none either, so the streets of its
// suburbs stay its own.
class OrtsZuordnung {
 public:
  // Farthest a street may lie from its place, in 1/100000 degree of latitude (about 22 km).
  static constexpr double kGrenze = 20000;

  // Nothing when the place is not among the places.
  static std::optional<OrtsZuordnung> fuer(qint64 ortId, const QList<OrtsPunkt>& orte);

  bool gehoertZu(double lon, double lat) const;

 private:
  OrtsZuordnung(const OrtsPunkt& ort, QList<OrtsPunkt> andere) : ort_(ort), andere_(std::move(andere)) {}

  OrtsPunkt ort_;
  QList<OrtsPunkt> andere_;
};

}  // namespace korvian
