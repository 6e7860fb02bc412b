#pragma once

#include "platform/display/window_system.h"

#include <QString>

#include <span>

namespace korvian {

// A title pattern that tells which navigation program runs, and the kind it gives.
struct NaviMuster {
  const char* pattern;
  bool caseSensitive;
  int kind;
};

// The navigation programs' title patterns in the order they are searched.
std::span<const NaviMuster> naviMusterTabelle();

// Mode of FensterSuchen: the title compared as it is.
inline constexpr int kCaseSensitive = -1;
// Mode of NaviFensterSuchen: the window wanted instead of the kind.
inline constexpr int kWindowWanted = -1;

namespace SystemAPI {

// The topmost window without a parent whose title matches the pattern (see titleMatches);
// unless the mode is kCaseSensitive, pattern and title are compared in upper case. 0 when none
// matches or without a display.
WindowHandle FensterSuchen(const WindowSystem& windows, const QString& pattern, int mode);

// The navigation program that runs: with mode kWindowWanted its window, otherwise its kind
// 0..9 (0 none). The first pattern of the table that any window matches decides. Reads the
// window list once.
WindowHandle NaviFensterSuchen(const WindowSystem& windows, int mode);

}  // namespace SystemAPI
}  // namespace korvian
