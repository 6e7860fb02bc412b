/*
 * Turns pointer and key events into a pointer state and plain results, without touching a widget.
 * A press sets the reference point, moves are measured against it, and a release turns the offset
 * into a new view centre, so the events must arrive in that order. The free functions change the
 * follow switches; the caller has to carry the result over to the real boxes and timers.
 */
#include "main/mapwindow/window/karten_maus.h"

#include <cmath>

namespace korvian {
namespace {

constexpr int kBildAuf = 33;
constexpr int kBildAb = 34;
constexpr int kLinks = 37;
constexpr int kOben = 38;
constexpr int kRechts = 39;
constexpr int kUnten = 40;
constexpr int kShiftMaske = 1;

}  // namespace

void KartenMaus::MouseDown(QPointF punkt, bool rechts) {
  druck_ = punkt;
  // The reference keeps X as given and Y as a whole pixel.
  bezug_ = QPointF(punkt.x(), std::nearbyint(punkt.y()));
  // A Shift mark survives the press, because only the idle state turns into Gedrueckt.
  if (zustand_ == Mauszustand::Ruhe) zustand_ = Mauszustand::Gedrueckt;
  if (rechts) zustand_ = Mauszustand::Ruhe;
}

bool KartenMaus::MouseMove(QPointF punkt, bool* hover) {
  if (hover != nullptr) *hover = false;
  const QPointF weg = punkt - bezug_;
  // The comparison is strict: an offset of exactly 5 is still a click, 5.4 on one axis is a drag.
  if (zustand_ != Mauszustand::Ruhe &&
      (std::abs(weg.x()) > kZiehSchwelle || std::abs(weg.y()) > kZiehSchwelle)) {
    zustand_ = Mauszustand::Ziehen;
    return true;
  }
  if (zustand_ == Mauszustand::Ruhe && punkt != bezug_) {
    bezug_ = punkt;
    if (hover != nullptr) *hover = true;
  }
  return false;
}

std::optional<QPointF> KartenMaus::MouseUp(QPointF punkt, double breite, double hoehe) {
  std::optional<QPointF> mitte;
  if (static_cast<int>(zustand_) > static_cast<int>(Mauszustand::Gedrueckt)) {
    const QPointF weg = punkt - bezug_;
    // The centre moves against the drag: pulling the map 40 right and 30 up in a 400 x 300 view
    // gives (160, 180).
    mitte = QPointF(breite / 2 - weg.x(), hoehe / 2 - weg.y());
  }
  zustand_ = Mauszustand::Ruhe;
  return mitte;
}

std::optional<TastenSchritt> KartenMaus::KeyDown(int keyCode, int shift, double breite, double hoehe) {
  // Tested before the key code, so pressing Shift alone sets the mark although it yields no step.
  if (shift == kShiftMaske) zustand_ = Mauszustand::Umschalt;
  TastenSchritt schritt;
  switch (keyCode) {
    case kOben: schritt.dy = hoehe / 3; break;
    case kUnten: schritt.dy = -hoehe / 3; break;
    case kLinks: schritt.dx = breite / 3; break;
    case kRechts: schritt.dx = -breite / 3; break;
    case kBildAuf: schritt.stufe = -1; break;
    case kBildAb: schritt.stufe = 1; break;
    default: return std::nullopt;
  }
  return schritt;
}

void folgeBoxGeklickt(FolgeSchalter& s, FolgeBox box, bool an) {
  switch (box) {
    case FolgeBox::SKarte:
      s.SKarte = an;
      if (!an) s.Timer_Fokus.an = false;
      break;
    case FolgeBox::ZoomAuto:
      s.ZoomAuto = an;
      if (!an) s.Timer_Zoom.an = false;
      break;
    case FolgeBox::SDrehen:
      s.SDrehen = an;
      s.SDrehenTag = an ? QStringLiteral("AN") : QStringLiteral("AUS");
      break;
  }
}

NeuerTimerStart folgenAnhalten(FolgeSchalter& s, bool auchZoom) {
  NeuerTimerStart neu;
  // A running timer counts anew even when the box is already unticked, so each interaction
  // postpones the restore. With both off nothing starts, and a box the user unticked stays that
  // way.
  if (s.Timer_Fokus.an || s.SKarte) {
    s.SKarte = false;
    s.Timer_Fokus.starte(s.Timer_Fokus.intervallMs);
    neu.fokus = true;
  }
  if (auchZoom && (s.Timer_Zoom.an || s.ZoomAuto)) {
    s.ZoomAuto = false;
    s.Timer_Zoom.starte(s.Timer_Zoom.intervallMs);
    neu.zoom = true;
  }
  return neu;
}

void KartenMaus::KeyUp() {
  // Only the Shift mark ends here; a key released during a drag leaves the drag alone.
  if (zustand_ == Mauszustand::Umschalt) zustand_ = Mauszustand::Ruhe;
}

}  // namespace korvian
