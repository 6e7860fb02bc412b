/*
 * Stands in for the program around the design editing and keeps a readable trace of what it was
 * asked. Most requests become a line in `calls`, popups go to `popups`, and pointer requests are
 * only counted. Optional callbacks let a test attach real behaviour, and they run after the
 * request has been recorded. The station memory is a plain array whose contents a test can set and
 * inspect.
 */
#pragma once

#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/station_memory.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <array>
#include <functional>

namespace korvian::testing {

// A station memory of four rows, recording the time marks it was asked to move.
class FakeStationMemory : public StationMemory {
 public:
  // The defaults 50 and true make it visible whether setTableNumber or clearNameAndText has
  // touched a row.
  struct Slot {
    int frequency = 0;
    int hold = 0;
    int table = 50;
    bool named = true;
  };

  int current() const override { return station; }
  int frequency(int slot) const override { return rows.at(slot).frequency; }
  void setFrequency(int slot, int frequency) override { rows.at(slot).frequency = frequency; }
  int holdState(int slot) const override { return rows.at(slot).hold; }
  void setHoldState(int slot, int state) override { rows.at(slot).hold = state; }
  void setTableNumber(int slot, int number) override { rows.at(slot).table = number; }
  void clearNameAndText(int slot) override { rows.at(slot).named = false; }
  void moveTimeMarksBack(int firstMs, int secondMs) override { marksBack = {firstMs, secondMs}; }

  int station = 1;
  // Slots index this array without an offset, so 0 to 4 are accepted; at() throws
  // std::out_of_range for other numbers.
  std::array<Slot, 5> rows{};
  std::array<int, 2> marksBack{};
};

// Records what the editing and the design menu ask of the program. A popup records its title
// and the entries visible and enabled at that moment; `onPopup` may pick an entry.
class FakeDesignEditingHost : public DesignEditingHost {
 public:
  void popupMenu(QMenu& menu) override {
    QStringList shown;
    for (const QAction* action : menu.actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      // The shortcut after the tab is cut off and the state is appended: a ticked but disabled
      // "Save\tCtrl+S" is recorded as "Save[x](off)".
      shown.append(action->text().section(u'\t', 0, 0) + (action->isChecked() ? "[x]" : "") +
                   (action->isEnabled() ? "" : "(off)"));
    }
    popups.append(shown.join(u','));
    // Runs after the recording, so picking an entry that changes ticks does not alter what was
    // noted for this popup.
    if (onPopup) onPopup(menu);
  }
  void StarteMenu() override { calls.append(QStringLiteral("StarteMenu")); }
  void touchMenu(int left, int right) override { calls.append(QStringLiteral("touchMenu %1 %2").arg(left).arg(right)); }
  // The key code is written as its character: key 65 with shift 0 gives "key A 0".
  void Form_KeyDown(int key, int shift) override { calls.append(QStringLiteral("key %1 %2").arg(QChar(key)).arg(shift)); }
  void OpenEinstellungen() override { calls.append(QStringLiteral("OpenEinstellungen")); }
  void EinstUmsetzen() override {
    calls.append(QStringLiteral("EinstUmsetzen"));
    if (applySettings) applySettings();
  }
  void programEnd() override { calls.append(QStringLiteral("programEnd")); }
  void loadDesignSettings(const QString& file) override {
    // Only the part after the last slash is kept, which makes the text independent of the
    // temporary folder: a path ending in Design/Korvian.kvd gives "INILaden Korvian.kvd".
    calls.append(QStringLiteral("INILaden ") + file.section(u'/', -1));
    if (loadSettings) loadSettings(file);
  }
  void TransparenzSchalten(bool on) override { calls.append(QStringLiteral("TransparenzSchalten %1").arg(on ? 1 : 0)); }
  void windowAlpha(int alpha) override { calls.append(QStringLiteral("windowAlpha %1").arg(alpha)); }
  bool windowExists(const QString& title) override { return existingWindows.contains(title); }
  void showHint(const QString& text, int ms) override { calls.append(QStringLiteral("hint %1 %2").arg(text).arg(ms)); }
  void MauszeigerZeigen() override {
    // Counted apart from `calls`, so pointer requests do not disturb a test that compares the
    // whole list.
    ++pointerShows;
    if (showPointer) showPointer();
  }
  void TouchscreenZeigen() override { calls.append(QStringLiteral("TouchscreenZeigen")); }
  void unloadDimming() override { calls.append(QStringLiteral("unloadDimming")); }
  StationMemory* stationMemory() override { return &stations; }

  QStringList calls;
  QStringList popups;
  QStringList existingWindows;
  int pointerShows = 0;
  FakeStationMemory stations;
  std::function<void(QMenu&)> onPopup;
  std::function<void()> applySettings;
  std::function<void(const QString&)> loadSettings;
  std::function<void()> showPointer;
};

}  // namespace korvian::testing
