/*
 * Shows the main window's prompts as Qt's modal message boxes and file dialogs. File filters
 * arrive in a "name|patterns" form and are rewritten for Qt before a dialog opens, and an empty
 * path coming back is turned into "no answer".
 */
#include "main/shell/window_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace korvian {

namespace {

// "Log (*.log,*.txt,*.*)|*.log;*.txt;*.*" -> "Log (*.log *.txt *)".
QString qtFilter(const QString& filter) {
  // The name ends at the first "(", because the pattern list in brackets is built anew below.
  const QString name = filter.section(u'|', 0, 0).section(u'(', 0, 0).trimmed();
  QStringList muster = filter.section(u'|', 1).split(u';', Qt::SkipEmptyParts);
  // Qt's "*.*" asks for a dot in the name; "*" also lets files without an extension through.
  muster.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
  return name + QStringLiteral(" (") + muster.join(u' ') + u')';
}

// Qt's file dialogs return an empty string when the user cancels.
std::optional<QString> gewaehlt(const QString& pfad) {
  return pfad.isEmpty() ? std::nullopt : std::optional<QString>(pfad);
}

}  // namespace

// An implementation without file dialogs of its own behaves as if the user had cancelled.
std::optional<QString> WindowPrompts::saveFileName(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

std::optional<QString> WindowPrompts::openFileName(const QString&, const QString&) {
  return std::nullopt;
}

void WidgetPrompts::message(Icon icon, const QString& title, const QString& text) {
  if (icon == Icon::Critical) {
    QMessageBox::critical(parent_, title, text);
  } else if (icon == Icon::Warning) {
    QMessageBox::warning(parent_, title, text);
  } else {
    QMessageBox::information(parent_, title, text);
  }
}

bool WidgetPrompts::askYesNo(const QString& title, const QString& question) {
  // Anything but Yes counts as no, including closing the box with Escape.
  return QMessageBox::question(parent_, title, question, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

// filePath() joins folder and proposal, but returns an absolute proposal unchanged.
std::optional<QString> WidgetPrompts::saveFileName(const QString& proposal, const QString& filter,
                                                   const QString& folder) {
  return gewaehlt(QFileDialog::getSaveFileName(parent_, QString(), QDir(folder).filePath(proposal),
                                               qtFilter(filter)));
}

std::optional<QString> WidgetPrompts::openFileName(const QString& filter, const QString& folder) {
  return gewaehlt(QFileDialog::getOpenFileName(parent_, QString(), folder, qtFilter(filter)));
}

}  // namespace korvian
