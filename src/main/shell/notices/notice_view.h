#pragma once

#include <QString>

namespace korvian {

// What the notice channel needs of the main window.
class NoticeView {
 public:
  virtual ~NoticeView() = default;
  // Whether the GPS loop timer (`AblaufTimer`) runs; its next tick then shows the info text.
  virtual bool ablaufTimerLaeuft() const = 0;
  // Shows the info text in the label `GPS_Daten` at once.
  virtual void infoTextZeigen(const QString& text) = 0;
  // The plain-controls mode, in which the drawing engine does not redraw the window.
  virtual bool einfacheSteuerelemente() const = 0;
  // `GPSWindow.GDIZeichnen`: redraws the drawn parts of the window at once.
  virtual void GDIZeichnen() = 0;
  // `GPSWindow.Pause`: waits while events run.
  virtual void Pause(int ms) = 0;
};

}  // namespace korvian
