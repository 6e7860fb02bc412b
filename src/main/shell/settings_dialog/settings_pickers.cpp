/*
 * Runs Qt's modal colour, font and file dialogs and folds a cancel into an empty optional or
 * string, without state between calls; folder picks go to the platform chooser instead.
 */
#include "main/shell/settings_dialog/settings_pickers.h"

#include "platform/session/folder_chooser.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

namespace korvian {

std::optional<QColor> QtSettingsPickers::chooseColour(QWidget* owner, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, owner);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

std::optional<QFont> QtSettingsPickers::chooseFont(QWidget* owner, const QFont& initial) {
  bool chosen = false;
  // On a cancel getFont returns `initial`, so only the flag tells a cancel from a choice.
  const QFont font = QFontDialog::getFont(&chosen, initial, owner);
  if (!chosen) return std::nullopt;
  return font;
}

QString QtSettingsPickers::chooseFile(QWidget* owner, const QString& file, const QString& filter,
                                      const QString& folder, bool executablesOnly) {
  // Without a folder the dialog opens beside the current file: "/a/b.wav" gives "/a".
  QFileDialog dialog(owner, QString(), folder.isEmpty() ? QFileInfo(file).path() : folder, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!file.isEmpty()) dialog.selectFile(file);
  if (executablesOnly) {
    // Native dialogs may ignore the QDir filter, so Qt's own is used; AllDirs keeps folders listed
    // for navigation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString QtSettingsPickers::chooseFolder(QWidget* owner, const QString& title,
                                        const QString& folder) {
  return SystemAPI::OrdnerWaehlen(owner, title, folder);
}

}  // namespace korvian
