/*
 * Turns key strings, Alt+Tab and clicks into single press and release events sent through the
 * WindowSystem. TastenSenden splits its string with keyStrokesOf and hands each stroke to send;
 * AltTab and send press their modifiers through virtualKey and wait through wait_. Each press is
 * paired with a release in the same method.
 */
#include "main/shell/window_services/synthetic_input.h"

#include "common/run/pause.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/window_services/key_strings.h"
#include "main/shell/window_services/virtual_keys.h"

#include <algorithm>

namespace korvian {
namespace {

constexpr int kWindowSwitchSettleMs = 300;

// X buttons of Mausklick's button numbers 1 (left), 2 (right) and 4 (middle).
int xButtonOf(int button) {
  // X counts the middle button as 2 and the right one as 3; 0 means no button.
  switch (button) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 2;
    default: return 0;
  }
}

}  // namespace

SyntheticInput::SyntheticInput(WindowSystem& windows, Wait wait)
    : windows_(windows), wait_(wait ? std::move(wait) : Wait([](int ms) { Pause(ms); })) {}

void SyntheticInput::virtualKey(int code, bool press) {
  // Code 0 means no key, so send can pass an unused modifier or control as it is.
  if (code != 0) windows_.sendKey(keysymOfVirtualKey(code), press);
}

void SyntheticInput::AltTab(int count) {
  if (!windows_.available()) return;
  virtualKey(vk::kAlt, true);
  // A count of 0 or less still gives one Tab; 3 gives three under a single held Alt.
  for (int i = 0; i < std::max(count, 1); ++i) {
    virtualKey(vk::kTab, true);
    virtualKey(vk::kTab, false);
  }
  // A window manager takes the keyboard on Tab; an Alt released before that goes unseen and
  // leaves its window switch open.
  wait_(kWindowSwitchSettleMs);
  virtualKey(vk::kAlt, false);
}

void SyntheticInput::TastenSenden(const QString& keys, int delayMs) {
  if (!windows_.available()) return;
  for (const KeyStroke& stroke : keyStrokesOf(keys)) send(stroke, delayMs);
}

void SyntheticInput::send(const KeyStroke& stroke, int delayMs) {
  virtualKey(stroke.modifier, true);
  virtualKey(stroke.control, true);
  if (stroke.shiftForCharacter) virtualKey(vk::kShift, true);
  // A character goes before the virtual key. With keysym 0 no key is sent, but the delay and the
  // modifier releases below still run.
  const quint32 keysym = stroke.character != 0 ? keysymOfCharacter(stroke.character)
                                               : keysymOfVirtualKey(stroke.virtualKey);
  if (keysym != 0) windows_.sendKey(keysym, true);
  if (delayMs > 0) wait_(delayMs);
  if (keysym != 0) windows_.sendKey(keysym, false);
  if (stroke.shiftForCharacter) virtualKey(vk::kShift, false);
  virtualKey(stroke.control, false);
  virtualKey(stroke.modifier, false);
}

void SyntheticInput::Mausklick(int button, int x, int y) {
  if (x != -1 || y != -1) {
    windows_.movePointer(static_cast<int>(twipsToPixels(x)), static_cast<int>(twipsToPixels(y)));
  }
  const int xButton = xButtonOf(button);
  // The pointer has moved by now, even for a button that clicks nothing.
  if (xButton == 0) return;
  windows_.sendButton(xButton, true);
  windows_.sendButton(xButton, false);
}

}  // namespace korvian
