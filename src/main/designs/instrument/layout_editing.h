#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

namespace korvian {

class DesignEditingHost;
class FormatMenu;
class GPSWindow;
class InstrumentDesign;
class WindowControl;

// Editing the instrument window by mouse or touch: on an unlocked design the labels and boxes
// move with the left button and change their size with the right one, and a release records
// their layout ratios; a locked design opens the format popup, drags the window by its
// background and `GPS_Daten`, and opens the quick start or touch menu. The window's pointer
// hides after a pause (`Maustimer`). Positions are twips of the pressed object.
class LayoutEditing : public QObject {
 public:
  // `editControl` is the program's shared `EditControl`.
  LayoutEditing(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host, FormatMenu& format,
                QPointer<QWidget>& editControl);

  // `GPSWindow.LabelMouseDown`: the shared press of the single-line labels and `Nav_Data`.
  void LabelMouseDown(Qt::MouseButton button, QPoint at);
  // The Timer event of `Maustimer`.
  void Maustimer_Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { SingleLine, MultiLine, Box, None };
  static Kind kindOf(const WindowControl& control);

  void press(WindowControl& control, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys);
  void move(WindowControl& control, Qt::MouseButtons buttons, QPoint at, Qt::KeyboardModifiers keys);
  void release();
  void doubleClick(const WindowControl& control);

  void multiLinePress(WindowControl& label, Qt::MouseButton button, QPoint at);
  void multiLineMove(WindowControl& label, Qt::MouseButtons buttons, QPoint at);
  void boxPress(WindowControl& box, Qt::MouseButton button, QPoint at, bool shift);
  bool boxFormatPopup(WindowControl& box, Qt::MouseButton button);
  void boxMove(WindowControl& box, Qt::MouseButtons buttons, QPoint at, bool shift);
  void moveBy(WindowControl& control, QPoint at);

  void backgroundPress(Qt::MouseButton button, QPoint at);
  void backgroundMove(Qt::MouseButtons buttons, QPoint at);
  void backgroundDoubleClick();

  // Step 6 of a box press: the quick start menu or the touch menu by the half of the window.
  void startOrTouchMenu(int topInArea, bool touchMenuOnly);
  void dragWindow(QPoint at);
  bool windowDraggable() const;
  void popupDesignMenu();

  bool locked() const;
  bool check(int number) const;
  bool touchOperation() const;
  int editPointer() const;

  GPSWindow& window_;
  InstrumentDesign& design_;
  DesignEditingHost& host_;
  FormatMenu& format_;
  QPointer<QWidget>& EditControl;
  QPoint grab_;      // `GrabX`, `GrabY`
  QPoint grabSize_;  // `GrabWidth`, `GrabHeight`
};

}  // namespace korvian
