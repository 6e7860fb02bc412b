/*
 * Runs a route request as a state machine on navi.Fuehrung: 0 idle, 1 accepted, 2 interim route, 3
 * guiding. Navigation_Click picks stop, request or cancel from that state, and StartNavi goes
 * through it too. The answers arrive later in WorkEnde, which moves the state on and hands a found
 * route to routeGefunden. Neuberechnung runs beside it and decides, among other things, whether a
 * found route is announced.
 */
#include "main/mapwindow/guidance/routen_steuerung.h"

#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "mapserver/core/client/osm_data_api.h"

#include <cmath>

namespace korvian {
namespace {

constexpr int kTextAbbrechen = 1;
constexpr int kTextStarten = 31;
constexpr int kTextBeenden = 32;
constexpr int kSprachRoute = 14;
constexpr int kSprachDauer = 15;
constexpr int kMeldungGuteFahrt = 143;
constexpr int kKategorieRoute = 107;
constexpr int kHinweisSekunden = 120;
// RestZeit is kept as a fraction of a day, so 30 minutes are 30 / 1440.
constexpr double kMinutenProTag = 24 * 60;

// Rounding keeps a product just below a whole number from losing one unit, as a plain cast would.
qint32 hunderttausendstel(double grad) { return static_cast<qint32>(std::lround(grad * 100000)); }

}  // namespace

QString RoutenSteuerung::routenwahlName(int position) {
  static const char* const kNamen[] = {"smart", "schnelle", "optimale", "gute", "beste"};
  if (position < 1 || position > 5) return {};
  return QString::fromLatin1(kNamen[position - 1]) + QStringLiteral(" Berechnung");
}

void RoutenSteuerung::Navigation_Click() {
  if (!u_.server.OSMOK()) return;
  NaviStatusRec& n = u_.navi;
  if (n.Fuehrung == 3) {
    beschrifte(kTextStarten);
    n.Fuehrung = 0;
    n.Punkt = 0;
    n.AnweisungPunkt = 0;
    n.Anweisung.clear();
    u_.fenster.zeichneUmMitte();
    // With 2 the next route found is taken over without an announcement.
    if (n.Neuberechnung == 3) n.Neuberechnung = 2;
  } else if (n.Fuehrung == 0 || n.Fuehrung > 2) {
    // Fuehrung stays as it is here; only WorkEnde code 6 sets it to 1, so a press before that
    // sends another request instead of cancelling.
    u_.fenster.suchfelderVerlassen();
    u_.fenster.folgeTimerAn();
    beschrifte(kTextAbbrechen);
    n.Punkt = 0;
    n.AnweisungPunkt = 0;
    n.ZielLon = u_.ziel.Laenge;
    n.ZielLat = u_.ziel.Breite.toFloat();
    if (!u_.fenster.vollansicht()) {
      // Outside the full view the request counts as new and its route is announced; inside it an
      // earlier 2 survives.
      n.Neuberechnung = 0;
      u_.fenster.vollansichtEin();
    }
    starteAnfrage();
  } else {
    beschrifte(kTextStarten);
    n.Fuehrung = 0;
    n.AnweisungPunkt = 0;
    n.Anweisung.clear();
    n.Punkt = 0;
    // Fuehrung 1 or 2: the same StartNav call stops the running search.
    starteAnfrage();
  }
}

void RoutenSteuerung::beschrifte(int buttonText) {
  knopfText_ = buttonText;
  u_.fenster.beschrifteNavigation(u_.vorlagen.texts().ButtonTexte[static_cast<std::size_t>(buttonText)]);
}

void RoutenSteuerung::spracheGewechselt() {
  if (knopfText_ != 0) beschrifte(knopfText_);
}

void RoutenSteuerung::starteAnfrage() {
  const double zielLat = u_.ziel.Breite.toDouble();
  // Slider positions 1 to 5 go out as 0 to 4, and both longitudes come before both latitudes. A
  // course of 271.6 is sent as 272.
  u_.server.StartNav(routenwahl - 1, mautVermeiden, hunderttausendstel(u_.fix.Laenge), hunderttausendstel(u_.ziel.Laenge),
                     hunderttausendstel(u_.fix.Breite), hunderttausendstel(zielLat),
                     u_.fix.kursGueltig() ? CLng(u_.fix.Richtung) : kKeinKurs);
}

void RoutenSteuerung::StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart) {
  u_.ziel.Laenge = static_cast<float>(lon);
  u_.ziel.Breite = lat;
  if (!zielTxt.isEmpty()) u_.fenster.setzeZielText(zielTxt);
  // Without this a press during guidance or a search would stop it instead of requesting the new
  // destination.
  u_.navi.Fuehrung = 0;
  Navigation_Click();
  // Matters when Navigation_Click returned early for want of a server; otherwise it has already
  // asked for the full view.
  if (autoStart && !u_.fenster.vollansicht()) u_.fenster.vollansichtEin();
}

void RoutenSteuerung::restAusEndID() {
  const RouteResult end = u_.server.EndID();
  u_.navi.NeueDaten = -1;
  // KostenGesamt is in hours: 25.5 gives 1530 minutes, stored as 1.0625 days.
  u_.navi.RestZeit = CInt(60 * end.KostenGesamt) / kMinutenProTag;
  u_.navi.RestKm = static_cast<float>(end.EntfSeitStart);
}

void RoutenSteuerung::routeGefunden() {
  NaviStatusRec& n = u_.navi;
  u_.fenster.routenVersucheLeeren();
  // After a cancel (Fuehrung 0) or with Verbindung set, the route is not taken over and only the
  // clean-up below runs.
  if (n.Verbindung == 0 && n.Fuehrung != 0) {
    n.Fuehrung = 3;
    const TemplateEnvironment& v = u_.vorlagen;
    beschrifte(kTextBeenden);
    if (n.Neuberechnung != 2) {
      // Strasse is itself a template: "#1 / Landstrasse" with the chosen city Schaan becomes
      // "Schaan / Landstrasse".
      n.ZielText = SystemAPI::TextVorlage(v, u_.server.EndID().Strasse, u_.fenster.gewaehlterOrt(),
                                          u_.fenster.gewaehlteStrasse());
      n.Strasse.clear();
      restAusEndID();
      // RestZeit holds the whole duration: hours beyond a day are counted too.
      const qint64 minuten = std::llround(n.RestZeit * kMinutenProTag);
      const QString dauer = SystemAPI::TextVorlage(v, v.texts().text(kSprachDauer, kSpokenColumn),
                                                   QString::number(minuten / 60), QString::number(minuten % 60));
      // The arrival shows no date: 10:00 plus 1530 minutes reads 11:30.
      const QString ankunft = v.now().addSecs(minuten * 60).toString(QStringLiteral("hh:mm"));
      const QString route = SystemAPI::TextVorlage(v, v.texts().text(kSprachRoute, kSpokenColumn), n.ZielText,
                                                   Format(n.RestKm, QStringLiteral("0.0")) + QStringLiteral(" #kmtxt"),
                                                   dauer, ankunft);
      u_.hinweise.Hinweis(route + QStringLiteral(". ") + v.texts().text(kMeldungGuteFahrt, kMessageColumn),
                          kKategorieRoute, true, kHinweisSekunden);
      u_.fenster.setzeZielText(n.ZielText);
    }
  }
  // Must follow the test for 2 above, which it overwrites.
  n.Neuberechnung = 1;
  n.Abstand = 1000;
  u_.server.statusLeeren();
  u_.OSMStatus.clear();
  u_.fenster.ereignisseVerarbeiten();
  u_.fenster.basiskarteVerwerfen();
  u_.fenster.folgeTimerAn();
}

void RoutenSteuerung::WorkEnde(quint8 ergebnis, const QString& text) {
  // Events of a server that was lost meanwhile come too late to count.
  if (!u_.server.OSMOK()) return;
  NaviStatusRec& n = u_.navi;
  switch (ergebnis) {
    case 1:
      u_.fenster.basiskarteVerwerfen();
      if (!u_.fenster.mausAktiv()) {
        if (u_.fenster.karteScrollen()) {
          u_.fenster.folgeTimerAn();
        } else {
          u_.fenster.zeichneUmMitte();
        }
      }
      break;
    case 3:
      routeGefunden();
      break;
    case 4:
      u_.OSMStatus = text;
      n.Fuehrung = 2;
      restAusEndID();
      n.Abstand = 0;
      u_.fenster.basiskarteVerwerfen();
      u_.fenster.folgeTimerAn();
      break;
    case 5:
      u_.OSMStatus = text;
      // A failed search after the route was left keeps the button's caption and only marks the
      // re-route.
      if (n.Neuberechnung == 3 && n.Fuehrung == 0 && u_.fenster.vollansicht()) {
        n.Neuberechnung = 2;
        break;
      }
      n.Fuehrung = 0;
      n.Anweisung.clear();
      beschrifte(kTextStarten);
      // In the full view the failure text stays on display; outside it the text is cleared at
      // once.
      if (u_.fenster.vollansicht()) {
        n.Neuberechnung = 2;
      } else {
        u_.server.statusLeeren();
        u_.OSMStatus.clear();
      }
      break;
    case 6:
      n.Fuehrung = 1;
      break;
    case 7:
      u_.OSMStatus = text;
      break;
    default:
      break;
  }
}

void RoutenSteuerung::serverVerloren(const QString& text) {
  // In other states the text is dropped too, and OSMStatus keeps its content.
  if (u_.navi.Fuehrung != 1 && u_.navi.Fuehrung != 2) return;
  u_.navi.Fuehrung = 0;
  u_.navi.Anweisung.clear();
  u_.OSMStatus = text;
  beschrifte(kTextStarten);
}

}  // namespace korvian
