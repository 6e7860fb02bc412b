#pragma once

#include <span>

namespace korvian {

// The settings dialog's pages: eight tabs, each holding frames of controls. Which setting lies
// in which frame is part of the settings catalogue (SettingDefinition::frame).

inline constexpr int kSettingsTabCount = 8;
// The tab shown only in the expert view.
inline constexpr int kInstrumentsTab = 6;
// The frame outside the tabs that holds the help line.
inline constexpr int kHelpFrame = 2;

struct SettingsTabDefinition {
  int tab;
  const char* caption;  // German design caption
};

struct SettingsFrameDefinition {
  int frame;
  int tab;
  const char* caption;  // German design caption
  bool expert;          // shown only in the expert view
  bool hidden;
};

// What a button beside the settings of a frame does.
enum class SettingsPicker { Font, Design, Program, Folder, Picture, Sound, DimmingTest };

struct SettingsButtonDefinition {
  // `Button(n)`; `SSound(n)` for sound pickers (n = the value box); -1 for the dimming test.
  int index;
  int frame;
  SettingsPicker picker;
  // The value box the picker fills (-1 for none).
  int value;
  const char* caption;  // German design caption
  bool expert;
  bool hidden;
};

// An option group that says what it chooses: a caption line and its buttons on the next line,
// right after the value box it belongs to (when each outside program starts).
struct SettingsOptionGroupDefinition {
  int firstOption;  // the group (SettingDefinition::optionGroup)
  int afterValue;   // the value box it follows
  int number;       // "#1" of the caption
};

// [Text] 61: the caption of such a group, "#1" its number.
inline constexpr int kTextOptionGroupCaption = 61;
// The caption while the language file has none.
inline constexpr const char* kOptionGroupDesignCaption = "Programm #1 starten:";

std::span<const SettingsTabDefinition> settingsTabs();
std::span<const SettingsFrameDefinition> settingsFrames();
std::span<const SettingsButtonDefinition> settingsFrameButtons();
std::span<const SettingsOptionGroupDefinition> captionedOptionGroups();

// The captioned group of an option button's group, or nullptr.
const SettingsOptionGroupDefinition* findCaptionedOptionGroup(int firstOption);

// The frame entry, or nullptr for a number the dialog does not have.
const SettingsFrameDefinition* findSettingsFrame(int frame);

}  // namespace korvian
