#include "main/gps/ui/receiver_dialog_prompts.h"

#include "main/shell/notices/window_in_use.h"

#include <QMessageBox>

namespace korvian {

// Boxes and dialogs open over the window the user works in, which is in front again after them.
void WidgetEmpfaengerFragen::fehler(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  QMessageBox::critical(over.get(), titel, text);
}

bool WidgetEmpfaengerFragen::okAbbrechen(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  return QMessageBox::critical(over.get(), titel, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool WidgetEmpfaengerFragen::jaNein(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  return QMessageBox::question(over.get(), titel, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace korvian
