#include "main/shell/window_prompts.h"

#include <QMessageBox>

namespace korvian {

void WidgetPrompts::message(Icon icon, const QString& title, const QString& text) {
  if (icon == Icon::Critical) {
    QMessageBox::critical(parent_, title, text);
  } else {
    QMessageBox::information(parent_, title, text);
  }
}

bool WidgetPrompts::askYesNo(const QString& title, const QString& question) {
  return QMessageBox::question(parent_, title, question, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace korvian
