#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace korvian {

// Keeps a top-most window of the program (over other programs) from covering the program's own
// windows and dialogs: while one of them is shown and overlaps it, the window gives up its
// top-most state and steps behind it; once none does, it is top-most and in front again. The
// window it belongs to (its parent) and other top-most windows do not count, nor the part of a
// window that its shape cuts out (where it frames another program's window). Follows every
// window's showing, hiding, moving and resizing through an event filter on the application.
class HinterEigenenFenstern : public QObject {
 public:
  explicit HinterEigenenFenstern(QWidget& fenster);

  // True while an own window overlaps the window and it stands behind.
  bool zurueckgetreten() const { return zurueckgetreten_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ueberdeckt() const;
  void pruefen();

  QWidget& fenster_;
  QTimer pruefung_;  // one look after a burst of window events
  bool zurueckgetreten_ = false;
  bool wiederGezeigt_ = false;
};

}  // namespace korvian
