/*
 * Changes the program's language for a click on a language menu item: it switches the language
 * file, then loads the texts and captions into the window. The result is that of OpenLanguage;
 * every earlier exit returns true.
 */
#include "main/shell/menus/language_menu_click.h"

#include "main/shell/languages/language_switch.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/state_captions.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/settings/program_folder.h"

#include <QAction>

namespace korvian {

bool MSprache_Click(GPSWindow& window, int index) {
  const QAction* item = window.menus().languageItems().at(index);
  if (item == nullptr || item->isChecked()) return true;
  ProgramValues& values = window.values();
  const QString folder = programPath(values.ProgrammPfad, kLanguageFolder);
  // On failure only the message appears; texts and captions are not touched.
  if (const std::optional<VbError> error = switchLanguageFile(folder, item->text())) {
    window.prompts().message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                             languageSwitchErrorText(*error, values.ProgrammName));
    return true;
  }
  // The captions that tell a state keep it in the new language.
  const StateCaptions states = StateCaptions::shown(window);
  // The order matters: states are captured first, the plain captions are in place while the
  // language loads, and the states are put back last.
  states.showOwnCaptions(window);
  const bool goOn = OpenLanguage(values.ProgrammPfad, values.ProgrammName, kProgramVersion, values.texts, window);
  states.showStates(window);
  return goOn;
}

}  // namespace korvian
