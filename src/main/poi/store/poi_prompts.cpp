/*
 * Asks the user through modal Qt boxes and file dialogs and turns the replies into plain bools and
 * path lists. Each call takes its parent widget from a BoxParent, a named local so that it lives
 * until the dialog has returned. File filters go through qtFilter first.
 */
#include "main/poi/store/poi_prompts.h"

#include "main/shell/notices/window_in_use.h"

#include <QFileDialog>
#include <QMessageBox>

namespace korvian {

namespace {

// "Name (*.a;*.b)|*.a;*.b|..." as Qt's ";;"-separated filter list.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  // Parts go in pairs of name and patterns; a last part without a partner is dropped. "Bild
  // (*.bmp;*.jpg)|*.bmp;*.jpg" becomes "Bild (*.bmp *.jpg)", as Qt separates patterns by spaces.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    entries.append(parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
                   patterns.replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace

// Boxes and dialogs open over the window the user works in, which is in front again after them.
bool WidgetPoiPrompts::askOkCancel(const QString& title, const QString& text) {
  const BoxParent over(parent_);
  return QMessageBox::warning(over.get(), title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool WidgetPoiPrompts::askYesNo(const QString& title, const QString& question) {
  const BoxParent over(parent_);
  return QMessageBox::question(over.get(), title, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QStringList WidgetPoiPrompts::chooseFiles(const QString& filter, const QString& startPath, bool multiple) {
  const BoxParent over(parent_);
  if (multiple) return QFileDialog::getOpenFileNames(over.get(), {}, startPath, qtFilter(filter));
  const QString file = QFileDialog::getOpenFileName(over.get(), {}, startPath, qtFilter(filter));
  // Cancelling gives an empty string; without this test the list would hold one empty path.
  return file.isEmpty() ? QStringList{} : QStringList{file};
}

}  // namespace korvian
