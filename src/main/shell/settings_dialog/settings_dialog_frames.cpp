/*
 * Holds the fixed tables of tabs, frames, picker buttons and captioned option groups from which
 * the dialog is laid out. The layout code walks them through spans, while two finders look up a
 * single entry by its number. The order of the frame table matters, because frames are placed in
 * that order, each in the column with fewer rows so far.
 */
#include "main/shell/settings_dialog/settings_dialog_frames.h"

#include <algorithm>
#include <array>

namespace korvian {
namespace {

constexpr auto kTabs = std::to_array<SettingsTabDefinition>({
    {0, "Einstellungen"},
    {1, "Funktionen"},
    {2, "Sound"},
    {3, "Weiteres"},
    {4, "Profile"},
    {5, "Anzeigen"},
    {6, "Instrumente"},
    {7, "Karte"},
});

// In page order; frame 2 is the help frame outside the tabs.
constexpr auto kFrames = std::to_array<SettingsFrameDefinition>({
    {9, 0, "GPS ", false, false},
    {10, 0, "Allgemein ", false, false},
    {11, 0, "Kilometerzähler ", true, false},
    {14, 1, "Staumeldungen ", false, false},
    {13, 1, "Bildschirmhelligkeit ", false, false},
    {16, 1, "Mini POI Anzeige ", false, false},
    {19, 2, "Sprachausgabe / Sound ", false, false},
    {20, 2, "Spracheinstellungen ", false, false},
    {12, 2, "Lautstärkenanpassung ", false, false},
    {22, 3, "externe Programme starten ", false, false},
    {23, 3, "Diverses ", false, false},
    {18, 3, "GPS-Tracking ", false, false},
    {1, 4, "Messungen ", false, false},
    {0, 4, " Höhen-/Geschwindigkeitsprofil ", true, false},
    {15, 5, "Alternativer Skin", false, false},
    {3, 5, "Empfang ", true, false},
    {5, 5, "GPS - Informationen ", true, false},
    {4, 5, "Koordinaten ", true, false},
    {7, 6, "Kompass ", false, false},
    {6, 6, "Tacho ", false, false},
    {8, 6, "Satellitenanzeige ", false, false},
    {17, 7, "Grafik Darstellung ", false, true},
    {25, 7, "Garmin Karten ", false, false},
    {24, 7, "Kartenanzeige ", false, false},
    {kHelpFrame, -1, " Hilfe ", false, false},
});

// A picker with a value box shares that box's row: button 21 stands beside value 250 in frame 15.
// The program picker has no box (-1) and gets a row of its own at the end of frame 22. The dimming
// test also goes to the end of its frame, although it names value 242, and its index -1 is not
// used as a map key.
constexpr auto kButtons = std::to_array<SettingsButtonDefinition>({
    {20, 23, SettingsPicker::Font, 5, "Schriftart", false, false},
    {21, 15, SettingsPicker::Design, 250, "Durchsuchen...", false, false},
    {22, 13, SettingsPicker::Design, 50, "Durchsuchen...", true, false},
    {23, 22, SettingsPicker::Program, -1, "Programm wählen...", false, false},
    {24, 25, SettingsPicker::Folder, 120, "Durchsuchen...", false, false},
    {25, 16, SettingsPicker::Picture, 151, "Durchsuchen...", true, false},
    {222, 19, SettingsPicker::Sound, 222, "Sound wählen...", true, false},
    {223, 19, SettingsPicker::Sound, 223, "Sound wählen...", true, false},
    {224, 19, SettingsPicker::Sound, 224, "Sound wählen...", true, false},
    {225, 19, SettingsPicker::Sound, 225, "Sound wählen...", true, false},
    {-1, 13, SettingsPicker::DimmingTest, 242, "Test", true, true},
});

// When each of the four outside programs starts, under its path.
constexpr auto kCaptionedGroups = std::to_array<SettingsOptionGroupDefinition>({
    {220, 251, 1},
    {223, 252, 2},
    {226, 253, 3},
    {229, 254, 4},
});

}  // namespace

// The spans point into static tables, so entries may be kept by reference; the click handlers of
// the picker buttons do that.
std::span<const SettingsTabDefinition> settingsTabs() { return kTabs; }
std::span<const SettingsFrameDefinition> settingsFrames() { return kFrames; }
std::span<const SettingsButtonDefinition> settingsFrameButtons() { return kButtons; }
std::span<const SettingsOptionGroupDefinition> captionedOptionGroups() { return kCaptionedGroups; }

// Matches the first option only: 223 finds the group after value 252 with number 2, while 224
// gives nullptr.
const SettingsOptionGroupDefinition* findCaptionedOptionGroup(int firstOption) {
  const auto found = std::find_if(kCaptionedGroups.begin(), kCaptionedGroups.end(),
                                  [&](const auto& entry) { return entry.firstOption == firstOption; });
  return found == kCaptionedGroups.end() ? nullptr : &*found;
}

const SettingsFrameDefinition* findSettingsFrame(int frame) {
  // Frame numbers are not positions in the table (frame 9 comes first), so the entry has to be
  // searched. Both -1 and the unused 21 give nullptr.
  const auto found = std::find_if(kFrames.begin(), kFrames.end(),
                                  [&](const auto& entry) { return entry.frame == frame; });
  return found == kFrames.end() ? nullptr : &*found;
}

}  // namespace korvian
