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

std::span<const SettingsTabDefinition> settingsTabs();
std::span<const SettingsFrameDefinition> settingsFrames();
std::span<const SettingsButtonDefinition> settingsFrameButtons();

// The frame entry, or nullptr for a number the dialog does not have.
const SettingsFrameDefinition* findSettingsFrame(int frame);

}  // namespace korvian
