#pragma once

#include <QString>

namespace korvian {

class MeldungsListe;
class PicList;
class TempBild;
class TmcDatenbank;

// What the traffic layer and the built-in road map draw from outside the map window: the
// message table, the entry the POI warning window shows, the traffic window's pictures and the
// traffic location database.
class VerkehrsQuellen {
 public:
  virtual ~VerkehrsQuellen() = default;
  virtual const MeldungsListe& meldungen() const = 0;
  // The entry shown in the POI warning window; 0 when none.
  virtual int WarnMeldung() const = 0;
  // The traffic window's pictures and its scratch picture; null while that window is not loaded.
  virtual const PicList* picList() const = 0;
  virtual TempBild* tempBild() = 0;
  // `SystemAPI.TMCDatenbank` with its state.
  virtual TmcDatenbank& datenbank() = 0;
};

// The program values both layers read at each redraw.
struct VerkehrsZeichenLage {
  int GrafikModus = 0;  // 10: plain drawing
  int SystemMode = 0;   // pause in ms before every hundredth row of the road map
  QString schriftName;  // the map picture's font
};

inline constexpr int kSchlichtesZeichnen = 10;

}  // namespace korvian
