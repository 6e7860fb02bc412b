/*
 * Grabs keys from the window system and passes their presses on as virtual key codes; one handler,
 * installed at the first successful grab, serves the whole table until RemoveHotKeys.
 */
#include "main/shell/window_services/hot_keys.h"

#include "main/shell/window_services/virtual_keys.h"

namespace korvian {

HotKeys::HotKeys(const WindowServiceTargets& targets, WindowSystem& windows)
    : targets_(targets), windows_(windows) {}

HotKeys::~HotKeys() { RemoveHotKeys(); }

void HotKeys::AddHotKey(int keyCode) {
  const quint32 keysym = keysymOfVirtualKey(keyCode);
  // The grab is tried last, so a key without a keysym or beyond the full table is never grabbed
  // and left without an entry to release it.
  if (keysym == 0 || table_.size() >= kMaxHotKeys || !windows_.grabKey(keysym)) return;
  if (!installed_) {
    table_.clear();
    windows_.setHotKeyHandler([this](quint32 pressed) { HotKeyProc(pressed); });
    installed_ = true;
  }
  table_.push_back({keysym, keyCode});
}

void HotKeys::RemoveHotKeys() {
  if (!installed_) return;
  for (const Entry& entry : table_) windows_.ungrabKey(entry.keysym);
  table_.clear();
  // The handler captures this, so it has to go before the object does; the destructor relies on
  // it.
  windows_.setHotKeyHandler({});
  installed_ = false;
}

std::vector<int> HotKeys::keyCodes() const {
  std::vector<int> codes;
  for (const Entry& entry : table_) codes.push_back(entry.keyCode);
  return codes;
}

void HotKeys::HotKeyProc(quint32 keysym) {
  for (const Entry& entry : table_) {
    if (entry.keysym == keysym && targets_.keyDown) targets_.keyDown(entry.keyCode, 0);
  }
}

}  // namespace korvian
