#pragma once

#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/view/karten_ebenen.h"
#include "main/shell/program_values/navigation_state.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvian {

class DebugLog;
struct GpsFix;

// One route point of the route table Nav as route following reads it.
struct NavPunkt {
  qint32 Number = 0;
  qint32 Lon = 0;  // 1/100000 degree
  qint32 Lat = 0;
  double NodeID = 0;
  qint32 TypID = 0;
  QString StreetID;
  QString Strasse;
  double PTime = 0;  // hours from the previous point
  double PDist = 0;  // km from the previous point
  qint32 Status = 1;
  qint32 Winkel = 0;
  QString Schild;
  std::optional<QString> Anweisung;
};

// Reads the route points (Status 1 or 2) from Number `abPunkt` on in order and hands each to
// `zeile`; false when the route table cannot be read (no display cache).
using NavLeser = std::function<bool(qint32 abPunkt, const std::function<void(const NavPunkt&)>& zeile)>;
// The reader over Nav of the display cache (program folder/Maps/OSM/OSMCache.tmp), read-only.
NavLeser navTabelle(const QString& programmPfad);

// The road record from a route row: the speed digits of TypID, the street name, the last digit
// of StreetID and the kind of road.
void fuelleAktStrasse(AktStrasseRec& strasse, const NavPunkt& zeile);

// Route following (ShowStandort without the drawing): locates the vehicle on the route,
// keeps the guidance fields of NaviStatus, the current road and the remaining route, and ends
// guidance when the vehicle left the route. AnweisungNodeID tells the manoeuvres apart; the
// destination row has no node, so there it holds the row's Number, negated.
class RoutenFolge {
 public:
  // Farther than this from every segment (1/100000 degree, plane) the vehicle left the route.
  static constexpr float kGrenze = 60;

  RoutenFolge(NaviStatusRec& navi, AktStrasseRec& strasse, NavLeser leser, std::function<void()> navigationDruecken)
      : navi_(navi), strasse_(strasse), leser_(std::move(leser)), druecken_(std::move(navigationDruecken)) {}

  // One look at the position (degrees) and the day's distance counter. True when the table was
  // read in this call.
  bool folge(double lon, double lat, double tageskm);

  // The remaining route in degrees: element 0 the position, then the end of the current
  // segment and every later point.
  const std::vector<QPointF>& RestRoute() const { return restRoute_; }

 private:
  struct Lauf;
  void nimmAnweisung(Lauf& lauf, const NavPunkt& zeile, double entfernung, double tageskm);
  void zeile(Lauf& lauf, const NavPunkt& z, double lon, double lat, double tageskm);

  NaviStatusRec& navi_;
  AktStrasseRec& strasse_;
  NavLeser leser_;
  std::function<void()> druecken_;
  std::vector<QPointF> restRoute_;
};

// The layer of the remaining route and the vehicle symbol (ShowStandort's drawing).
class StandortEbene final : public KartenEbene {
 public:
  struct Lage {
    const GpsFix& fix;
    const NaviStatusRec& navi;
    const QImage& symbol;              // Positionssymbol
    std::function<int()> symbolWert;   // the SlidePfeil value
    std::function<bool()> drehen;      // map rotation on
  };
  StandortEbene(Lage lage, RoutenFolge& folge, const DebugLog& log) : lage_(std::move(lage)), folge_(folge), log_(log) {}
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  void zeichneRoute(KartenMalKontext& k, bool gelesen, QPointF fahrzeug);
  void zeichneFahrzeug(KartenMalKontext& k, QPointF fahrzeug);

  Lage lage_;
  RoutenFolge& folge_;
  const DebugLog& log_;
};

}  // namespace korvian
