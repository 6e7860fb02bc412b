#pragma once

#include "main/mapwindow/view/fenster_timer.h"
#include "main/mapwindow/view/karten_ebenen.h"
#include "main/mapwindow/view/karten_wahl.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

class DebugLog;
class Kartenbild;

// Whether the two map servers are alive.
class KartenServerLage {
 public:
  virtual ~KartenServerLage() = default;
  virtual bool GarminOK() const = 0;
  virtual bool OSMOK() const = 0;
};

// What the window tells the compositor before a redraw.
struct KompositorLage {
  int Zeichenmodus = 0;  // 10: plain drawing without the base-map copy and overlays
  bool Check3D = false;
  bool ziehen = false;  // the map is being dragged: no overlays
  bool Vollansicht = false;
  bool SKarte = true;
  bool MapKalib = false;
  bool trackAktiv = false;       // the track store is ready
  bool zielLinie = false;        // setting 115: draw the destination line
  bool garminBevorzugt = false;  // setting 118: prefer Garmin maps
  float kurs = 0;                // GPS course, degrees
  float zielLon = 0;
  float zielLat = 0;
  QString ZielText;
  int MeldungsAnzahl = 0;
  int WarnMeldung = 0;
  QString quelleTag;  // the data source of the destination search ("OSM", "Garmin", "")
};

// The map compositor (ShowKarte): stacks the layers in their fixed order into the base map,
// reused while its signature and centre stay, and draws the moving overlays on a copy that
// becomes the window's picture. A redraw asked for during a redraw is dropped; an unload asked
// for during a redraw waits until the redraw has returned.
class Kompositor {
 public:
  Kompositor(KartenAnsicht& ansicht, KartenWahl& wahl, const Kartenbild& kartenbild,
             KartenEbenen& ebenen, const KartenServerLage& server, const DebugLog& log)
      : ansicht_(ansicht), wahl_(wahl), kartenbild_(kartenbild), ebenen_(ebenen), server_(server),
        log_(log) {}

  KompositorLage lage;

  void ShowKarte(float kx, float ky, bool letMap, bool info);

  // Forces the next redraw to rebuild the base map (KartenSignatur = 0).
  void basiskarteVerwerfen() { signatur_.reset(); }
  // Frees the pictures; during a redraw only once it has returned, then `nachher` runs.
  void entladen(std::function<void()> nachher = {});

  bool Zeichnet() const { return zeichnet_; }
  const QImage& fensterBild() const { return fensterBild_; }
  const QImage& Basiskarte() const { return basiskarte_; }
  const DatenBoxRec& DatenBox() const { return datenBox_; }
  float SymbolMass() const { return symbolMass_; }
  // How often the base map was built.
  int basiskarteGebaut() const { return basisGebaut_; }

  // Display-cache refresh request: the timer and its Tag ("", "Fast", "WAIT").
  FensterTimer Timer_LoadOSMCache{false, 50};
  QString cacheTag;
  QString LabelDaten;
  quint8 KartenQuelle = 0;  // 0 vector data drawn, 1 Garmin for missing OSM data, 2 OSM refill

 private:
  // What the base map depends on, compared part by part.
  struct Signatur {
    float feldBreite, feldHoehe;
    double zoomWert;
    int aktKarte, meldungen, warnMeldung;
    bool drehen;
    bool operator==(const Signatur&) const = default;
  };

  void zeichne(float kx, float ky, bool letMap, bool info);
  bool mitteVerschoben(float kx, float ky) const;
  void setzeSichtbereich(BildPunkt mitte);
  void baueBasiskarte(float kx, float ky, bool letMap, QImage& ziel);
  void zeichneBild(QPainter& maler);
  void vektorkarte(KartenMalKontext& kontext, bool letMap);
  void zeichneUeberlagerung(bool info);
  // Runs one step; a failure is logged and the drawing goes on.
  void gefangen(const std::function<void()>& schritt) const;
  void gibFrei();

  KartenAnsicht& ansicht_;
  KartenWahl& wahl_;
  const Kartenbild& kartenbild_;
  KartenEbenen& ebenen_;
  const KartenServerLage& server_;
  const DebugLog& log_;

  bool zeichnet_ = false;
  bool entladenAngefordert_ = false;
  std::function<void()> nachEntladen_;
  std::optional<Signatur> signatur_;
  QImage basiskarte_;
  QImage fensterBild_;
  DatenBoxRec datenBox_;
  qint32 zehntelGradPixel_ = 0;
  float symbolMass_ = 1;
  int basisGebaut_ = 0;
};

}  // namespace korvian
