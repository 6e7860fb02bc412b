#pragma once

#include "main/gps/ui/gauges.h"

#include <QPixmap>
#include <QPoint>

namespace korvian {

class DesignHost;
class GPSWindow;

// Editing the speedometer's scale by mouse: the format popup's "Einteilung ändern" switches the
// mode; while it is on, a left press on the speedometer of a locked design and the drag after
// it turn the scale (200 twips right: one position) and change its divisor (200 twips down: one).
class ScaleEditing {
 public:
  ScaleEditing(GPSWindow& window, DesignHost& host, TachoSkala& geometry);

  bool ScaleEditMode() const { return editing_; }
  // `MTMaus_Click(1)`: enters or leaves the mode.
  void switchMode();
  // Leaves the mode when it is on (every layout does).
  void leave();
  // Draws the dial with the needle at half the maximum into the speedometer box.
  void TachoDarstellen();
  // The speedometer's press and move in twips of the box; true when the editing took them.
  bool press(Qt::MouseButton button, QPoint at);
  bool move(Qt::MouseButtons buttons, QPoint at);

 private:
  void enter();
  TachoEinstellungen dialSettings() const;

  GPSWindow& window_;
  DesignHost& host_;
  TachoSkala& geometry_;
  bool editing_ = false;
  enum class Paused { No, Loop, Playback } paused_ = Paused::No;
  QPoint grab_;
  double grabVAnf_ = 0;
  double grabVFak_ = 0;
  QPixmap boxPicture_;  // the speedometer's own picture while the dial is shown over it
};

}  // namespace korvian
