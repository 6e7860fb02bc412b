#pragma once

#include <QWidget>

namespace korvian {

// Centres a dialog's frame over its main window's client area, unless that is minimised; once
// shown, when the frame is known.
inline void ueberHauptfensterZentrieren(QWidget& dialog) {
  const QWidget* haupt = dialog.parentWidget();
  if (haupt == nullptr || haupt->isMinimized()) return;
  dialog.move(haupt->geometry().center() - (dialog.frameGeometry().center() - dialog.pos()));
}

}  // namespace korvian
