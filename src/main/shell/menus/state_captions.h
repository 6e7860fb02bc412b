#pragma once

#include "main/shell/languages/language_file.h"

#include <QString>

#include <vector>

namespace korvian {

class GPSWindow;
struct LanguageTexts;

// The menu items whose caption tells a state of the program: the connect item ("Trennen" while
// connected), the pause item ("Fortsetzen" while paused), the recording menu's start item and
// the recording menu's own caption (recording, a log file chosen, a playback chosen or running).
// The connection reads its state from the connect item's caption, so a language switch, which
// gives every item the caption of its own key, must give these items their state's caption of
// the new language instead.
class StateCaptions {
 public:
  // The states the items show now, in the texts of the language now loaded.
  static StateCaptions shown(const GPSWindow& window);

  // Each item that shows a state takes the caption of its own key in the loaded language, so
  // that a language file without that key keeps the item's own caption rather than the state's.
  void showOwnCaptions(GPSWindow& window) const;
  // Each item shows its state again in the texts loaded now; an item whose state has no text in
  // them keeps the caption it showed before.
  void showStates(GPSWindow& window) const;

 private:
  struct Shown {
    MenuArray array;
    int index;
    int ownKey;
    QString (*caption)(const LanguageTexts& texts);
    QString before;
  };
  std::vector<Shown> states_;
};

}  // namespace korvian
