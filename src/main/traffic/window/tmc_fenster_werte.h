#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// What the traffic window keeps between runs, in "Software\Korvian\TMCWindow" ("Sortierung",
// "LeftSide") and "Software\Korvian\TMCFilter" ("Value1".."Value15", the filter history
// newest first; reading stops at the first missing value; values beyond the saved history are
// deleted).
struct TmcFensterWerte {
  static constexpr int kHistorieLaenge = 15;

  int sortierung = 1;
  int leftSide = 0;
  QStringList historie;

  static TmcFensterWerte lesen(int leftSideStandard);
  void schreiben() const;
};

}  // namespace korvian
