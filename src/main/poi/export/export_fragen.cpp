#include "main/poi/export/export_fragen.h"

#include "main/shell/notices/window_in_use.h"

#include <QMessageBox>

namespace korvian {

// Boxes and dialogs open over the window the user works in, which is in front again after them.
void WidgetPoiExportFragen::meldung(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  QMessageBox::information(over.get(), titel, text);
}

bool WidgetPoiExportFragen::frage(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  return QMessageBox::question(over.get(), titel, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool WidgetPoiExportFragen::okAbbrechen(const QString& titel, const QString& text) {
  const BoxParent over(parent_);
  return QMessageBox::question(over.get(), titel, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// The file dialog matches names without regard to case.
QString WidgetPoiExportFragen::dateiWaehlen(const QString& startOrdner, const QString& filter) {
  const QStringList dateien = prompts_.chooseFiles(filter, startOrdner, false);
  return dateien.isEmpty() ? QString() : dateien.first();
}

}  // namespace korvian
