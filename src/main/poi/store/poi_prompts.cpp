#include "main/poi/store/poi_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace korvian {

namespace {

// "Name (*.a;*.b)|*.a;*.b|..." as Qt's ";;"-separated filter list.
QString qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    entries.append(parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
                   patterns.replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace

bool WidgetPoiPrompts::askOkCancel(const QString& title, const QString& text) {
  return QMessageBox::warning(parent_, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool WidgetPoiPrompts::askYesNo(const QString& title, const QString& question) {
  return QMessageBox::question(parent_, title, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QStringList WidgetPoiPrompts::chooseFiles(const QString& filter, const QString& startPath, bool multiple) {
  if (multiple) return QFileDialog::getOpenFileNames(parent_, {}, startPath, qtFilter(filter));
  const QString file = QFileDialog::getOpenFileName(parent_, {}, startPath, qtFilter(filter));
  return file.isEmpty() ? QStringList{} : QStringList{file};
}

}  // namespace korvian
