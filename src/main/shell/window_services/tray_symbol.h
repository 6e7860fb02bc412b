#pragma once

#include "main/shell/window_services/window_service_targets.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace korvian {

// The main window's tray icon (SystemAPI.TrayIcon): the picture of TrayBild with the window's
// caption as its tip. A double click reaches TrayBild_MouseMove with X = 7725, a context press
// with X = 7740 (the window messages of those mouse events, in twips).
class TraySymbol : public QObject {
 public:
  static constexpr int kDoubleClick = 7725;
  static constexpr int kContextPress = 7740;
  static constexpr int kTipLength = 64;

  explicit TraySymbol(const WindowServiceTargets& targets);

  // Puts up the icon; false when the desktop has no tray (then the window must not hide).
  bool TrayIcon();
  // Takes the picture and the caption again (while the window is minimised).
  void refresh();
  // Takes the icon down.
  void remove();
  bool shown() const { return icon_.isVisible(); }
  // Where the tray shows the icon (screen pixels); empty while it is not shown.
  QRect geometry() const { return icon_.geometry(); }
  QString toolTip() const { return icon_.toolTip(); }

 private:
  void activated(QSystemTrayIcon::ActivationReason reason);

  const WindowServiceTargets& targets_;
  QSystemTrayIcon icon_;
};

}  // namespace korvian
