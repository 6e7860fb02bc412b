#pragma once

#include <QString>

#include <span>

namespace korvian {

// The four numbered settings arrays the settings dialog edits; each is stored under the
// registry subkey of the same name.
enum class SettingsArray { Werte, Farben, Check, Options };

// One setting that has a control in the settings dialog.
struct SettingDefinition {
  SettingsArray array;
  int number;
  // The dialog's caption (German, UTF-8).
  const char* caption;
  // The default in its stored text form: the value text, the decimal colour, "1" or "0".
  const char* defaultText;
  // The control is hidden in the dialog.
  bool hidden;
  // Never written into an export, a report or a log.
  bool secret;
  // Option buttons: the number of the first button of the group; -1 for other settings.
  int optionGroup;
  // The dialog's frame that holds the control (settings_dialog_frames.h); -1 outside a frame.
  int frame = -1;
  // Shown only in the dialog's expert view.
  bool expert = false;
  // Shown but not editable in the dialog.
  bool readOnly = false;

  constexpr SettingDefinition inFrame(int frameNumber) const {
    SettingDefinition placed = *this;
    placed.frame = frameNumber;
    return placed;
  }
  constexpr SettingDefinition asExpert() const {
    SettingDefinition tagged = *this;
    tagged.expert = true;
    return tagged;
  }
  constexpr SettingDefinition asReadOnly() const {
    SettingDefinition locked = *this;
    locked.readOnly = true;
    return locked;
  }
};

// Every setting with a control in the settings dialog, ordered by array and number.
std::span<const SettingDefinition> settingsCatalogue();

// The catalogue entry of a number, or nullptr where the dialog has no control.
const SettingDefinition* findSetting(SettingsArray array, int number);

// Highest number of an array (the highest control index of the dialog).
int upperBound(SettingsArray array);

// The registry subkey below the program key that stores an array ("Werte", "Farben", ...).
QString registrySubkey(SettingsArray array);

// Whether a setting must stay out of every text that lists settings.
bool isSecretSetting(SettingsArray array, int number);

}  // namespace korvian
