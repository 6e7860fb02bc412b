#pragma once

#include "main/mapwindow/view/zoom_steuerung.h"

#include <QPointF>

#include <optional>

namespace korvian {

// The map's pointer state (Mauszustand) between mouse and key events.
enum class Mauszustand : quint8 {
  Ruhe = 0,       // idle
  Gedrueckt = 1,  // a button went down
  Ziehen = 2,     // the map is being dragged
  Umschalt = 10,  // Shift was held at the last key press: the next double click zooms out
};

// What a handled key asks of the map: the view centre moved by (dx, dy) pixels and the zoom
// level changed by `stufe` (-1 wider, +1 closer; kept within 0..15 by the caller's level).
struct TastenSchritt {
  double dx = 0;
  double dy = 0;
  int stufe = 0;
};

// The press and reference points of the map picture box and its pointer state. The reference
// point is set at a press (Y rounded) and follows the pointer while it hovers without a button;
// a drag begins once the pointer is more than kZiehSchwelle pixels away from it on either axis.
class KartenMaus {
 public:
  static constexpr double kZiehSchwelle = 5;

  // A button went down at `punkt`; a right button (the context menu follows) leaves the state idle.
  void MouseDown(QPointF punkt, bool rechts);
  // Answers true while a drag is under way (the state becomes Ziehen). Without a button down a
  // changed position moves the reference point along and `hover` is set.
  bool MouseMove(QPointF punkt, bool* hover = nullptr);
  // The button went up: after a drag the window pixel that becomes the new centre of a view of
  // `breite` x `hoehe` pixels; the state is idle afterwards.
  std::optional<QPointF> MouseUp(QPointF punkt, double breite, double hoehe);
  // Key codes are the virtual key codes (33 Page Up, 34 Page Down, 37..40 arrows); shift 1
  // marks the Shift key. The step for a handled key; other keys ask nothing.
  std::optional<TastenSchritt> KeyDown(int keyCode, int shift, double breite, double hoehe);
  void KeyUp();
  // Ends a double click: the state is idle.
  void DblClickEnde() { zustand_ = Mauszustand::Ruhe; }
  // Shift is held (a key press with Shift, also one that the pointer event reports).
  void umschalt() { zustand_ = Mauszustand::Umschalt; }

  Mauszustand zustand() const { return zustand_; }
  QPointF druckpunkt() const { return druck_; }
  QPointF bezugspunkt() const { return bezug_; }
  // The offset of the pointer from the reference point while dragging.
  QPointF versatz(QPointF punkt) const { return punkt - bezug_; }

 private:
  Mauszustand zustand_ = Mauszustand::Ruhe;
  QPointF druck_;
  QPointF bezug_;
};

// The three boxes of the automatic behaviour.
enum class FolgeBox { SKarte, ZoomAuto, SDrehen };

// The MouseUp of a box, `an` its tick: the state takes it; "Karte scrollen" and "Autozoom" left
// unticked stop their restore timers, so that the user's choice is not undone; "drehen" keeps
// the choice in its Tag ("AN", "AUS").
void folgeBoxGeklickt(FolgeSchalter& schalter, FolgeBox box, bool an);

// Following stops for a while: "Karte scrollen" unticked and its restore timer counting anew
// (with `auchZoom` also "Autozoom"). Answers which timers must restart their count.
struct NeuerTimerStart {
  bool fokus = false;
  bool zoom = false;
};
NeuerTimerStart folgenAnhalten(FolgeSchalter& schalter, bool auchZoom);

}  // namespace korvian
