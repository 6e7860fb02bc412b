#pragma once

#include "main/mapwindow/search/ziel_suche.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <map>

namespace korvian::testing {

// The map window as the destination search sees it: settable state, recorded effects. Language
// texts come back as "T<n>" ([Text]) and "M<n>" ([Messages]) after `sprache`; the timer holds the last interval
// it was started with, 0 when stopped.
class SuchFensterFake final : public SuchFenster {
 public:
  bool vollansicht() const override { return voll; }
  bool tastaturSichtbar() const override { return tastatur; }
  int leistungsKlasse() const override { return klasse; }
  bool garminBevorzugt() const override { return garminVorzug; }
  bool osmServerDa() const override { return osmServer; }
  bool garminServerDa() const override { return garminServer; }
  QString sprachText(int nummer, bool meldung) const override {
    return sprache + QStringLiteral("%1%2").arg(meldung ? QStringLiteral("M") : QStringLiteral("T")).arg(nummer);
  }
  void suchTimerStarten(int ms) override { timer = ms; }
  void suchTimerStoppen() override { timer = 0; }
  void hausnummerTimerStarten() override { ++hausnummerTimer; }
  double zoomWert() const override { return zoom; }
  void setzeZoomWert(double wert) override { zoom = wert; }
  int zoomStufe() const override { return stufe; }
  void zoomSchritt(int richtung) override { stufe += richtung; }
  SuchBoxGrenzen sichtBox() const override { return sicht; }
  void zeigeKarte(double lon, double lat) override { karten.append({lon, lat}); }
  void zeigeOrt(const OrtsLage& ort) override {
    orte.append({ort.lon, ort.lat});
    texte.append(ort.text);
  }
  void zeigeZiel(const OrtsLage& ziel) override {
    ziele.append({ziel.lon, ziel.lat});
    texte.append(ziel.text);
  }
  void cacheSofortAnfordern() override { ++cacheAnfragen; }
  void garminSuchen(bool zielBild) override { garminAnfragen += zielBild ? 1 : 0; }
  void garminFreigeben() override { garminFrei = true; }
  void bieteBuchstabenAn(const QString& feld, const QString& buchstaben) override { angeboten[feld] = buchstaben; }

  QString sprache;
  bool voll = false, tastatur = false, garminVorzug = false, osmServer = true, garminServer = false;
  int klasse = 1;
  int timer = -1;
  int hausnummerTimer = 0;
  double zoom = 300;
  SuchBoxGrenzen sicht{900000, 910000, 4700000, 4710000};
  int stufe = 9;
  QList<QPair<double, double>> karten, orte, ziele;
  QStringList texte;  // the destination texts shown with the places and destinations, in turn
  int cacheAnfragen = 0, garminAnfragen = 0;
  bool garminFrei = false;
  std::map<QString, QString> angeboten;
};

}  // namespace korvian::testing
