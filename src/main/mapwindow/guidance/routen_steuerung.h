#pragma once

#include "main/shell/program_values/navigation_state.h"
#include "mapserver/core/client/route_result.h"

#include <QString>

namespace korvian {

class NoticeSink;
class TemplateEnvironment;
struct GpsFix;

// What the route request and the WorkEnde handler ask of the map server.
class RoutenServer {
 public:
  virtual ~RoutenServer() = default;
  virtual bool OSMOK() const = 0;
  // Empties StatusTxt and LastError, sends the route choice and toll avoidance, then StartNav
  // (1/100000 degree, course in whole degrees): a new search, or the stop of a running one.
  virtual void StartNav(int routenwahl, bool noMaut, qint32 startLon, qint32 endLon, qint32 startLat,
                        qint32 endLat, qint32 richtung) = 0;
  // Empties StatusTxt and LastError.
  virtual void statusLeeren() = 0;
  virtual RouteResult EndID() const = 0;
};

// What they ask of the map window.
class RoutenFenster {
 public:
  virtual ~RoutenFenster() = default;
  virtual void beschrifteNavigation(const QString& text) = 0;  // caption of CButton 8
  virtual void suchfelderVerlassen() = 0;  // the search boxes lose the focus
  virtual void folgeTimerAn() = 0;         // Timer_ShowMap enabled
  virtual bool vollansicht() const = 0;
  virtual void vollansichtEin() = 0;       // Starten_Click
  virtual void zeichneUmMitte() = 0;       // ShowKarte at the centre, LetMap and Info
  virtual void basiskarteVerwerfen() = 0;  // KartenSignatur = 0
  virtual void ereignisseVerarbeiten() = 0;
  virtual bool karteScrollen() const = 0;  // SKarte ticked
  virtual bool mausAktiv() const = 0;
  // The entries chosen in the city and street lists (#1 and #2 of the route's name).
  virtual QString gewaehlterOrt() const = 0;
  virtual QString gewaehlteStrasse() const = 0;
  virtual void setzeZielText(const QString& text) = 0;  // the window's ZielText
  virtual void routenVersucheLeeren() = 0;               // the counter in CButton 8's Tag
};

// The map window's own route requests (CButton 8 "Navigation") and its reactions to WorkEnde.
class RoutenSteuerung {
 public:
  struct Umgebung {
    NaviStatusRec& navi;
    ZielPunktRec& ziel;
    const GpsFix& fix;
    QString& OSMStatus;
    RoutenServer& server;
    RoutenFenster& fenster;
    NoticeSink& hinweise;
    const TemplateEnvironment& vorlagen;
  };
  explicit RoutenSteuerung(Umgebung u) : u_(u) {}

  // Route choice: slider positions 1 "smart" .. 5 "beste", sent as position - 1.
  static constexpr int kStandardRoutenwahl = 1;
  // The name of a slider position; empty for other positions.
  static QString routenwahlName(int position);
  int routenwahl = kStandardRoutenwahl;
  bool mautVermeiden = false;  // CheckMaut

  // CButton 8: stops guidance, requests a route or cancels a running search.
  void Navigation_Click();
  // StartNavi of other windows (after the window was shown): destination, name, request, and
  // with `autoStart` the full view.
  void StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart);
  void WorkEnde(quint8 ergebnis, const QString& text);
  // The map server was lost: a running search ends (guidance back to 0) with the text on the
  // map; the route being guided stays in the display cache and guidance goes on.
  void serverVerloren(const QString& text);
  // After a switch of the language: the caption it gave CButton 8, in the new language.
  void spracheGewechselt();

 private:
  // CButton 8 captioned with a button text, kept for a switch of the language.
  void beschrifte(int buttonText);
  void starteAnfrage();
  void routeGefunden();
  void restAusEndID();

  Umgebung u_;
  int knopfText_ = 0;  // the button text of CButton 8's caption; 0 while it has the window's own
};

}  // namespace korvian
