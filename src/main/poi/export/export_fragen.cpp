#include "main/poi/export/export_fragen.h"

#include <QMessageBox>

namespace korvian {

void WidgetPoiExportFragen::meldung(const QString& titel, const QString& text) {
  QMessageBox::information(parent_, titel, text);
}

bool WidgetPoiExportFragen::frage(const QString& titel, const QString& text) {
  return QMessageBox::question(parent_, titel, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool WidgetPoiExportFragen::okAbbrechen(const QString& titel, const QString& text) {
  return QMessageBox::question(parent_, titel, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// The file dialog matches names without regard to case.
QString WidgetPoiExportFragen::dateiWaehlen(const QString& startOrdner, const QString& filter) {
  const QStringList dateien = prompts_.chooseFiles(filter, startOrdner, false);
  return dateien.isEmpty() ? QString() : dateien.first();
}

}  // namespace korvian
