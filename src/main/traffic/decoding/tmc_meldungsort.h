#pragma once

#include <QString>

#include <functional>

namespace korvian {

class TmcTabellen;

// Where a message lies: the walk along the location table from its primary location and the
// place texts built from the primary location and the far end.
struct TmcMeldungsort {
  bool primaerGefunden = false;
  bool fernGefunden = false;
  bool einzelpunkt = false;
  bool urban = false;             // "URBAN" of the primary location
  QString artCode;                // "TYPE" and "SUBTYPE" of the location looked up last
  QString artName;                // its "SNATDESC"
  QString P;                      // place (road) text
  QString N1;                     // primary name
  QString N2;                     // far name
  QString A;                      // road end A
  QString B;                      // road end B
  QString R;                      // area text
  QString road;                   // `Road` of a message with two locations
  QString umleitungsListe;        // diversion route numbers, "," joined
  QString umleitungsOrt;          // where the diversion starts
  QString coordList;              // latitude, longitude pairs of the visited locations
  int gebietCode = 0;             // "AREA_REFERENCE" of the primary location
  qint64 breite1 = 0, laenge1 = 0;  // primary coordinates, 1/100000 degree
  qint64 breite2 = 0, laenge2 = 0;  // far-end coordinates
};

// Budgets of the three loops: each answers whether its time after the start tick has run out.
struct TmcOrtBudgets {
  std::function<bool()> lauf;       // the walk along the offsets
  std::function<bool()> position;   // the position fallback through the areas
  std::function<bool()> gebiet;     // the area text
};

// The walk, the names of the primary location and the far end, the position fallback, the
// area text and the road ends (in this order). direction 0 or 1; walkExtent: the received
// extent plus the control-code addition.
TmcMeldungsort tmcMeldungsort(TmcTabellen& tabellen, int location, int direction, int walkExtent,
                              const TmcOrtBudgets& budgets);

// The kind rule: the kind name goes in front of a name that does not hold it ("AS" only at the
// start).
QString tmcArtRegel(const QString& name, const QString& artName);

}  // namespace korvian
