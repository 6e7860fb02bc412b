#pragma once

#include "main/shell/languages/language_file.h"

#include <span>

namespace korvian {

// How a menu item looks when the window is created; the language file replaces the captions.
struct MenuItemDesign {
  enum Flags : unsigned {
    kPlain = 0,
    kCheckItem = 1,   // a switch: a click toggles its tick until a handler takes over
    kTicked = 2,
    kHidden = 4,
    kDisabled = 8,
  };
  int index;
  const char* caption;  // UTF-8; "-" for a separator
  unsigned flags = kPlain;
  // The key shown beside the caption; the key handler acts on it, the item holds no shortcut.
  const char* key = nullptr;
};

// The design items of a menu array, ordered by index, with the gaps of the numbering.
std::span<const MenuItemDesign> menuDesign(MenuArray array);

// The item of the menu bar that opens a menu array; -1 for the arrays that are no menu of the
// bar (MBilder hangs below MOber 20, MTMaus is the format popup).
int menuBarIndexOf(MenuArray array);

// Every array, in the order of the menu bar, then MBilder and MTMaus.
std::span<const MenuArray> allMenuArrays();

}  // namespace korvian
