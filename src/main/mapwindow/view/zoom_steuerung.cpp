/*
 * Moves the map's scale and level, by speed or by button. Autozoom turns a speed into a level and
 * brings the scale to it over several ticks. The buttons step through the levels, suspend autozoom
 * and following through unterbrecheAutomatik, and answer how the window has to redraw. The timer
 * ticks later switch the suspended modes on again.
 */
#include "main/mapwindow/view/zoom_steuerung.h"

#include "main/mapwindow/view/zoom_tabelle.h"

#include <array>
#include <cmath>

namespace korvian {
namespace {

constexpr int kNachZoomKnopfMs = 250;
constexpr double kNaeherungsGrenze = 30;

// Speeds (km/h) below which a level applies; 800 and above give level 6.
struct StufeBisGeschwindigkeit {
  double unter;
  int stufe;
};
constexpr std::array<StufeBisGeschwindigkeit, 9> kAutoZoom = {{
    {35, 15}, {60, 14}, {80, 13}, {100, 12}, {130, 11}, {160, 10}, {250, 9}, {500, 8}, {800, 7}}};

// The level of the scale when the scale was changed away from the table.
void stufeAusWert(KartenAnsicht& a) {
  // Scale and level can disagree: ZoomIn multiplies the scale beyond the top level, and autozoom
  // sets the level before the scale arrives. A button step then starts from the scale's own level,
  // e.g. 30 gives level 9.
  if (a.ZoomWert != SelectZoom(a.ZoomStufe, false)) {
    a.ZoomStufe = static_cast<int>(SelectZoom(a.ZoomWert, true));
  }
}

void nachManuellemZoom(FolgeSchalter& s) {
  // Must run before the box is cleared, as it reads ZoomAuto to decide whether the restore timer
  // starts.
  unterbrecheAutomatik(s);
  s.ZoomAuto = false;
  s.ZoomNormalTag = QStringLiteral("OK");
}

}  // namespace

int autoZoomStufe(double kmh) {
  for (const auto& z : kAutoZoom) {
    if (kmh < z.unter) return z.stufe;
  }
  return 6;
}

bool autoZoomSchritt(KartenAnsicht& a, double kmh) {
  a.ZoomStufe = autoZoomStufe(kmh);
  const double ziel = SelectZoom(a.ZoomStufe, false);
  const double d = a.ZoomWert - ziel;
  if (std::abs(d) > kNaeherungsGrenze) {
    // Gives 3 * scale + 0.1, so that a scale of 0 can grow as well. The cap below also does the
    // zooming out: there the tripled scale exceeds the target anyway.
    a.ZoomWert = a.ZoomWert + 2 * (a.ZoomWert + 0.05);
    if (a.ZoomWert > ziel) a.ZoomWert = ziel;
    return true;
  }
  a.ZoomWert = ziel;
  return false;
}

int folgeIntervall(bool naehertSich, int systemMode) {
  if (naehertSich) return 2000;
  return systemMode > 3 ? 1050 : 450;
}

void unterbrecheAutomatik(FolgeSchalter& s) {
  // A running timer counts too, so a further manual zoom starts the wait anew. A mode that is off
  // with no timer running stays off.
  if (s.ZoomAuto || s.Timer_Zoom.an) {
    s.ZoomAuto = false;
    s.Timer_Zoom.starte(s.Timer_Zoom.intervallMs);
  }
  if (s.SKarte || s.Timer_Fokus.an) {
    s.SKarte = false;
    s.Timer_Fokus.starte(s.Timer_Fokus.intervallMs);
  }
}

ZoomFolge ZoomIn(KartenAnsicht& a, FolgeSchalter& s) {
  if (a.ZoomStufe <= 1) {
    a.ZoomWert = a.aktuelleKarte().PixelProHundertstel;
    a.ZoomStufe = static_cast<int>(SelectZoom(a.ZoomWert, true));
  } else if (a.ZoomStufe < kHoechsteZoomStufe) {
    stufeAusWert(a);
    a.ZoomStufe += 1;
    a.ZoomWert = SelectZoom(a.ZoomStufe, false);
  } else {
    a.ZoomWert *= 1.5;
  }
  s.Timer_ShowMap.starte(kNachZoomKnopfMs);
  nachManuellemZoom(s);
  return ZoomFolge::Timer;
}

ZoomFolge ZoomOut(KartenAnsicht& a, FolgeSchalter& s) {
  if (a.ZoomStufe > 1) {
    stufeAusWert(a);
    a.ZoomStufe -= a.ZoomStufe > 5 ? 2 : 1;
    // stufeAusWert may have lowered the level to 1, which the step turns into 0.
    if (a.ZoomStufe < 1) a.ZoomStufe = 1;
    a.ZoomWert = SelectZoom(a.ZoomStufe, false);
  } else if (a.ZoomWert == 0) {
    a.ZoomWert = SelectZoom(a.ZoomStufe, false);
  }
  nachManuellemZoom(s);
  if (a.ZoomStufe > 0 && a.SichtHoehe < a.BildHoehe && a.BildHoehe > a.SichtBreite) {
    s.Timer_ShowMap.starte(kNachZoomKnopfMs);
    return ZoomFolge::Timer;
  }
  return ZoomFolge::NeueKarte;
}

ZoomFolge ZoomNormal(KartenAnsicht& a, FolgeSchalter& s) {
  // On a picture the presses run through own resolution, whole map and following. After a manual
  // zoom the tag is already "OK", so the next press goes straight back to following.
  if (a.AktKarte > 1 && s.ZoomNormalTag != QLatin1String("OK")) {
    const float eigeneAufloesung = a.aktuelleKarte().PixelProHundertstel;
    // Exact comparison works, since the press before stored this very value.
    if (a.ZoomWert == eigeneAufloesung) {
      a.ZoomStufe = 1;
      a.ZoomWert = 0;
      a.SichtX = a.SichtY = 0;
      s.ZoomNormalTag = QStringLiteral("OK");
    } else {
      a.ZoomWert = eigeneAufloesung;
      a.ZoomStufe = static_cast<int>(SelectZoom(a.ZoomWert, true));
    }
    unterbrecheAutomatik(s);
    return ZoomFolge::Neuzeichnen;
  }
  s.ZoomNormalTag.clear();
  s.ZoomAuto = true;
  s.SKarte = true;
  return ZoomFolge::Folgen;
}

void TimerZoomTick(FolgeSchalter& s) {
  // The timer stays on here, so a later tick in the full view can still restore the mode.
  if (!s.Vollansicht) return;
  s.ZoomAuto = true;
  s.Timer_Zoom.an = false;
}

void TimerFokusTick(FolgeSchalter& s) {
  if (!s.Vollansicht) return;
  s.SKarte = true;
  if (s.SDrehenTag != QLatin1String("AUS")) s.SDrehen = true;
  s.Timer_Fokus.an = false;
}

}  // namespace korvian
