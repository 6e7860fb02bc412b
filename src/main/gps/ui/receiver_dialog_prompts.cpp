#include "main/gps/ui/receiver_dialog_prompts.h"

#include <QMessageBox>

namespace korvian {

void WidgetEmpfaengerFragen::fehler(const QString& titel, const QString& text) {
  QMessageBox::critical(parent_, titel, text);
}

bool WidgetEmpfaengerFragen::okAbbrechen(const QString& titel, const QString& text) {
  return QMessageBox::critical(parent_, titel, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool WidgetEmpfaengerFragen::jaNein(const QString& titel, const QString& text) {
  return QMessageBox::question(parent_, titel, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace korvian
