#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace korvian {

// A station's programme service name as its four two-character segments arrive (group 0). A
// name counts as whole once every segment of the station came since the last whole one: the
// first whole name of a station shows at once, a later one only when the next round brings it
// again, so that a segment of another station, a damaged one or a name the station changes
// mid-round never shows.
class ProgrammName {
 public:
  // Takes segment `segment` (0..3, two characters high byte first) of the station `pi` (0 when
  // the record carries none); true when it completed a name to be shown.
  bool segment(quint16 pi, int segment, quint16 zeichen);
  void zuruecksetzen();

  // The characters as they came, "_" where none came yet.
  const QByteArray& puffer() const { return puffer_; }
  // The last name to be shown; empty while the station has none.
  const QByteArray& ganz() const { return ganz_; }

 private:
  static constexpr unsigned kAlleSegmente = 0xF;

  QByteArray puffer_ = QByteArray(8, '_');
  QByteArray ganz_;
  QByteArray vorigeRunde_;
  unsigned gesehen_ = 0;  // segments since the last whole name, one bit each
  quint16 pi_ = 0;
};

}  // namespace korvian
