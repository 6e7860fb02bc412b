#pragma once

#include "main/shell/gps_values/measurement_texts.h"
#include "main/gps/statistics/profile_buffers.h"
#include "main/gps/ui/instrument_box.h"

#include <QImage>

namespace korvian {

class TemplateEnvironment;

// Settings of the profile box.
struct ProfilEinstellungen {
  bool hoehenprofil = true;        // check 0
  bool hoehenMaximum = true;       // check 1
  bool tempoprofil = true;         // check 2
  bool tempoMaximum = true;        // check 3
  bool schriftWieLinie = false;    // check 4
  bool fuellen = true;             // check 5
  bool meilen = false;             // check 204
  bool messungGross = true;        // check 235
  ProfilModus modus = ProfilModus::Streckenbezogen;
  int hoehenLinienbreite = 2;      // value 0
  int tempoLinienbreite = 2;       // value 1
  double faktor = 1;               // value 2
  double messSekunden = 10;        // value 218
  qint32 hoehenFarbe = 0x008000;   // colour 0, a Windows colour value
  qint32 tempoFarbe = 0xFFFFFF;    // colour 1
};


// `Anzeigen.Hoehenprofil` and `Anzeigen.Tempoprofil`: the running altitude profile as a filled
// area with the speed line over it, their maxima, the write position and the text of the last
// measurement, drawn into an image of the box's size in pixels.
class Profilanzeige {
 public:
  Profilanzeige(const TemplateEnvironment& environment, Profilzustand& zustand)
      : environment_(environment), zustand_(zustand) {}

  // Draws both profiles of the current state into the box `Anzeige_Hoehe`; `tick` decides whether the measurement text
  // still shows.
  QImage zeichnen(const Instrumentkasten& box, const ProfilEinstellungen& einstellungen,
                  const MessErgebnis& messung, qint64 tick);

  // The text of the label `Hoehenwerte`: highest, lowest and mean altitude.
  QString hoehenwerteText() const;

 private:
  const TemplateEnvironment& environment_;
  Profilzustand& zustand_;
};

}  // namespace korvian
