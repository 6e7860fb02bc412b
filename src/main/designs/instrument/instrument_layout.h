#pragma once

#include <QObject>

#include <functional>

namespace korvian {

class DesignHost;
class GPSWindow;
class WindowControl;

// Places the instrument window's labels and boxes from their layout ratios whenever the window's
// size, design or mode changes (`OrdneControls`), records the ratios of one control
// (`SaveSize`), reacts to the window's size and state changes, and switches the docked view of
// embedded operation (`EmbView`). Lengths are twips.
class InstrumentLayout : public QObject {
 public:
  InstrumentLayout(GPSWindow& window, DesignHost& host);

  // Called at the start of every layout (scale editing ends) and after a resize's layout while
  // the anti-aliased drawing is on (`GDIZeichnen`).
  void setLayoutStartHook(std::function<void()> hook) { layoutStart_ = std::move(hook); }
  void setDrawHook(std::function<void()> draw) { draw_ = std::move(draw); }

  // Lays out every label and picture box. Events run meanwhile; a layout asked for then runs
  // once after this one.
  void OrdneControls();
  // Records rows 1 to 4, 6 and 7 of the control's ratios from its place and size.
  void SaveSize(const WindowControl& editControl);
  // The window's Resize event (also after a change of its state).
  void Resize();
  void EmbView(bool status);

  // While set, a resize lays nothing out.
  bool LayoutBusy = false;
  // 1 when a resize asks for a layout; cleared by every layout.
  int LayoutPending = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOutOnce();
  void placeControl(WindowControl& control, double heightFactor, double widthFactor);
  void setLayoutMenus(bool enabled);

  GPSWindow& window_;
  DesignHost& host_;
  std::function<void()> layoutStart_;
  std::function<void()> draw_;
  bool layoutRunning_ = false;
  bool layoutAskedAgain_ = false;
};

}  // namespace korvian
