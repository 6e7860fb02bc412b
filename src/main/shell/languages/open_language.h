#pragma once

#include "main/shell/languages/language_file.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/program_version.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvian {

// The main window's side of loading a language: its menus, boxes and the traffic window.
class LanguageHost {
 public:
  virtual ~LanguageHost() = default;
  // Yes/No box about an outdated language file; true to go on.
  virtual bool askGoOnWithOldLanguageFile(const QString& title, const QString& question) = 0;
  // Critical box titled "Fehler" for a menu array with more items than its key range.
  virtual void showMenuKeyWarning(const QString& warning) = 0;
  virtual int menuUpperIndex(MenuArray array) const = 0;
  // The caption of an item; nullopt where the array has no item of that index.
  virtual std::optional<QString> menuCaption(MenuArray array, int index) const = 0;
  virtual void setMenuCaption(MenuArray array, int index, const QString& caption) = 0;
  virtual void setMenuVisible(MenuArray array, int index, bool visible) = 0;
  // Replaces the items of the language menu.
  virtual void setLanguageMenu(const QList<LanguageMenuEntry>& entries) = 0;
  // The traffic window takes its captions again.
  virtual void reloadTrafficWindowCaptions() = 0;
};

// Loads Standard.lng of the program folder into the texts and the host's menus. Returns false
// when the file is outdated and the user chose to end the program. A damaged file is reported
// (common/files/damaged_files.h) instead of asked about, and what can be read of it is loaded.
bool OpenLanguage(const QString& programFolder, const QString& programName,
                  const ProgramVersion& program, LanguageTexts& texts, LanguageHost& host);

}  // namespace korvian
