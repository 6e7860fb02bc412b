/*
 * Loads the active language file into the text table and the main window's menus. An outdated file
 * is asked about first, and a no ends the call before texts or menus are touched. Otherwise the
 * steps run in order and share `texts`: the first one fills it, and later ones choose Qt's
 * translations, the marked entry of the language menu and the German-only items by its language
 * name.
 */
#include "main/shell/languages/open_language.h"

#include "common/files/ini_damage.h"
#include "common/files/ini_file.h"
#include "common/run/step_runner.h"
#include "main/shell/languages/qt_translations.h"
#include "platform/settings/program_folder.h"

namespace korvian {
namespace {

// Items of the settings menu that follow the language.
constexpr int kWizardItem = 0;
constexpr int kWizardSeparator = 1;
constexpr int kLanguageItem = 18;

// Walks each key range up to the last item the host has. The item's present caption is the default
// for reading, so a key the file lacks leaves the caption as it was.
void loadMenuCaptions(const QString& path, LanguageTexts& texts, LanguageHost& host) {
  for (const MenuKeyRange& range : menuKeyRanges()) {
    for (int index = range.firstIndex; index <= host.menuUpperIndex(range.array); ++index) {
      if (range.exceeded(index)) host.showMenuKeyWarning(QString::fromUtf8(range.warning));
      const std::optional<QString> current = host.menuCaption(range.array, index);
      const int key = range.key(index);
      const QString caption = SystemAPI::INILesen(path, QStringLiteral("Menu_Caption"), QString::number(key),
                                                  current.value_or(QString()));
      // A key without an item still gives its text: the connect item shows "Trennen" (23) while
      // connected.
      if (key < kLanguageTextRows) texts.SprachTexte[key][kMenuCaptionColumn] = caption;
      if (current) host.setMenuCaption(range.array, index, caption);
    }
  }
}

}  // namespace

bool OpenLanguage(const QString& programFolder, const QString& programName,
                  const ProgramVersion& program, LanguageTexts& texts, LanguageHost& host) {
  const QString languageFolder = programPath(programFolder, kLanguageFolder);
  const QString path = programPath(languageFolder, kActiveLanguageFile);
  // A damaged file has no version to trust: the damaged-file notice tells the user, not the
  // question about an old file.
  const bool damaged = checkIniFile(path);
  // The question stands last in the chain, so the box opens only for an undamaged file whose
  // version is not current.
  if (!damaged && !languageFileIsCurrent(languageFileVersion(path), program) &&
      !host.askGoOnWithOldLanguageFile(oldLanguageFileTitle(),
                                       oldLanguageFileQuestion(programName))) {
    return false;
  }

  StepRunner steps;
  steps.run([&] { loadLanguageTexts(path, texts); });
  steps.run([&] { useQtTranslations(texts.SprachName); });
  steps.run([&] { loadMenuCaptions(path, texts, host); });
  steps.run([&] { host.setLanguageMenu(languageMenuEntries(languageFolder, texts.SprachName)); });
  steps.run([&] {
    const bool german = texts.german();
    // Set after the captions from the file, so this fixed word wins over one the file gives for
    // item 18.
    host.setMenuCaption(MenuArray::MEinst, kLanguageItem,
                        german ? QStringLiteral("Sprache") : QStringLiteral("Language"));
    host.setMenuVisible(MenuArray::MEinst, kWizardItem, german);
    host.setMenuVisible(MenuArray::MEinst, kWizardSeparator, german);
  });
  steps.run([&] { host.reloadTrafficWindowCaptions(); });
  return true;
}

}  // namespace korvian
