/*
 * Carries the state shown by certain menu captions across a change of language. `shown` compares
 * each item's caption with the captions of its possible states and remembers the one that matches;
 * `showOwnCaptions` and `showStates` then work on that list alone. `shown` and `showOwnCaptions`
 * have to run while the old texts are loaded, since the match is made by text, and `showStates`
 * once the new ones are.
 */
#include "main/shell/menus/state_captions.h"

#include "common/text/text_functions.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/gps_window.h"

#include <initializer_list>

namespace korvian {
namespace {

// Menu caption keys of the states.
constexpr int kAufzeichnungKey = 8;  // recording menu (menu-bar item 8)
constexpr int kWiedergabeKey = 7;    // "Wiedergabe"
constexpr int kVerbindenKey = 22;
constexpr int kTrennenKey = 23;
constexpr int kPauseKey = 24;
constexpr int kFortsetzenKey = 25;
constexpr int kStopKey = 51;
constexpr int kStartKey = 52;

QString caption(const LanguageTexts& texts, int key) { return texts.text(key, kMenuCaptionColumn); }

// `first` and `second` without its "&", or nothing when the language lacks either.
QString withName(const QString& first, const QString& second) {
  // Only the first part keeps its "&", so the joined caption has one access key: "&Start" and
  // "&Log" would give "&Start Log".
  return first.isEmpty() || second.isEmpty() ? QString() : first + u' ' + SystemAPI::OhneAmpersand(second);
}

QString withDots(const QString& text) { return text.isEmpty() ? QString() : text + QStringLiteral("..."); }

using CaptionOf = QString (*)(const LanguageTexts& texts);

// The states are functions rather than texts, so that the state found in one language can be
// worded again in the next.
struct StateItem {
  MenuArray array;
  int index;
  int ownKey;
  std::initializer_list<CaptionOf> states;
};

// Each item with the captions of its states, besides the caption of its own key.
const StateItem kStateItems[] = {
    {MenuArray::MGPS, 2, kVerbindenKey, {[](const LanguageTexts& t) { return caption(t, kTrennenKey); }}},
    {MenuArray::MGPS, 4, kPauseKey, {[](const LanguageTexts& t) { return caption(t, kFortsetzenKey); }}},
    {MenuArray::MLog, 2, kStartKey,
     {
         // recording, or a playback running
         [](const LanguageTexts& t) { return caption(t, kStopKey); },
         // a log file chosen for recording
         [](const LanguageTexts& t) { return withName(caption(t, kStartKey), caption(t, kAufzeichnungKey)); },
         // a playback chosen
         [](const LanguageTexts& t) { return withName(caption(t, kStartKey), caption(t, kWiedergabeKey)); },
     }},
    {MenuArray::Menu, 8, kAufzeichnungKey,
     {
         // recording
         [](const LanguageTexts& t) { return withDots(caption(t, kAufzeichnungKey)); },
         // a playback chosen
         [](const LanguageTexts& t) { return caption(t, kWiedergabeKey); },
         // a playback running
         [](const LanguageTexts& t) { return withDots(caption(t, kWiedergabeKey)); },
     }},
};

}  // namespace

StateCaptions StateCaptions::shown(const GPSWindow& window) {
  const LanguageTexts& texts = window.values().texts;
  StateCaptions shown;
  for (const StateItem& item : kStateItems) {
    // A window without this item has no state to carry over.
    if (window.menus().item(item.array, item.index) == nullptr) continue;
    const QString now = window.menus().caption(item.array, item.index);
    for (const CaptionOf state : item.states) {
      const QString stateCaption = state(texts);
      // A state without a text is skipped, as it would otherwise match an item whose caption is
      // empty. The first match wins, and an item matching none of its states is left out of the
      // result.
      if (stateCaption.isEmpty() || now != stateCaption) continue;
      shown.states_.push_back({item.array, item.index, item.ownKey, state, now});
      break;
    }
  }
  return shown;
}

void StateCaptions::showOwnCaptions(GPSWindow& window) const {
  for (const Shown& shown : states_) {
    const QString own = caption(window.values().texts, shown.ownKey);
    // Without a text for its own key the item keeps the state's caption instead of turning blank.
    if (!own.isEmpty()) window.setMenuCaption(shown.array, shown.index, own);
  }
}

void StateCaptions::showStates(GPSWindow& window) const {
  for (const Shown& shown : states_) {
    const QString now = shown.caption(window.values().texts);
    window.setMenuCaption(shown.array, shown.index, now.isEmpty() ? shown.before : now);
  }
}

}  // namespace korvian
