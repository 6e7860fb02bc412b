#include "main/shell/menus/language_menu_click.h"

#include "main/shell/languages/language_switch.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/settings/program_folder.h"

#include <QAction>

#include <vector>

namespace korvian {
namespace {

// An item whose caption tells a state: while the state holds it shows the text of another key
// ("Trennen" while connected, "Fortsetzen" while paused). The connection reads its state from
// that caption, so a new language gives the item the state's text of that language, never the
// caption of its own key.
struct StateCaption {
  MenuArray array;
  int index;
  int stateKey;
};

constexpr StateCaption kStateCaptions[] = {
    {MenuArray::MGPS, 2, 23},  // "Verbinden" / "Trennen"
    {MenuArray::MGPS, 4, 25},  // "Pause" / "Fortsetzen"
};

std::vector<StateCaption> statesShown(const GPSWindow& window) {
  std::vector<StateCaption> shown;
  for (const StateCaption& state : kStateCaptions) {
    const QAction* item = window.menus().item(state.array, state.index);
    const QString stateText = window.values().texts.text(state.stateKey, kMenuCaptionColumn);
    if (item != nullptr && !stateText.isEmpty() && item->text() == stateText) shown.push_back(state);
  }
  return shown;
}

}  // namespace

bool MSprache_Click(GPSWindow& window, int index) {
  const QAction* item = window.menus().languageItems().at(index);
  if (item == nullptr || item->isChecked()) return true;
  ProgramValues& values = window.values();
  const QString folder = programPath(values.ProgrammPfad, kLanguageFolder);
  if (const std::optional<VbError> error = switchLanguageFile(folder, item->text())) {
    window.prompts().message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                             languageSwitchErrorText(*error, values.ProgrammName));
    return true;
  }
  const std::vector<StateCaption> states = statesShown(window);
  const bool goOn = OpenLanguage(values.ProgrammPfad, values.ProgrammName, kProgramVersion, values.texts, window);
  for (const StateCaption& state : states) {
    window.setMenuCaption(state.array, state.index, values.texts.text(state.stateKey, kMenuCaptionColumn));
  }
  return goOn;
}

}  // namespace korvian
