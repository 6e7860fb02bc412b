#pragma once

#include <QString>

#include <vector>

namespace korvian {

// One key of a key string with the modifiers held around it.
struct KeyStroke {
  int modifier = 0;  // the modifier place: Shift, Alt, Win, Apps or Print; 0 none
  int control = 0;   // Ctrl or 0
  // The key's virtual key code; 0 for a character typed as itself, or for an unknown key name
  // (then only the modifiers are pressed).
  int virtualKey = 0;
  char32_t character = 0;          // typed as itself when set
  bool shiftForCharacter = false;  // an upper-case letter: Shift held around it
  bool operator==(const KeyStroke&) const = default;
};

// The keys of a key string: "+" Shift and "%" Alt take the modifier place (the later replaces
// the earlier), "^" Ctrl its own place; both stay in force for the rest of the string. "{NAME}"
// is a key by name in any case (F1..F16, ENTER, TAB, ...); WIN, APPS and PRINT take the modifier
// place instead. Letters and digits are their virtual keys, an upper-case letter with Shift;
// any other character is typed as itself.
std::vector<KeyStroke> keyStrokesOf(const QString& keys);

// The virtual key code of a key name in braces (upper case); 0 for an unknown name.
int virtualKeyOfName(const QString& name);

}  // namespace korvian
