/*
 * Translates in two directions: from Qt keys to virtual key codes for key handling, and from codes
 * or characters to the keysyms that type them. Digits, letters, keypad digits and function keys
 * are calculated from their position in a run; the remaining keys come from one table that both
 * directions search from the top. The functions keep no state, and a key or code without a
 * counterpart gives nullopt or 0.
 */
#include "main/shell/window_services/virtual_keys.h"

namespace korvian {
namespace {

// One key: its virtual key code, the Qt key (with or without the keypad modifier) and the
// keysym that types it. A code listed twice is typed by its first row.
struct KeyRow {
  int virtualKey;
  int qtKey;
  bool keypad;
  quint32 keysym;
};

constexpr quint32 kKeysymF1 = 0xffbe;
constexpr quint32 kKeysymKeypad0 = 0xffb0;
constexpr int kVirtualKeypad0 = 96;

// Row order matters for codes listed twice: 13 is typed as Return (0xff0d) because that row
// precedes the Enter rows. Qt reports Shift+Tab as Key_Backtab, so it has a row of its own for
// code 9.
constexpr KeyRow kKeys[] = {
    {8, Qt::Key_Backspace, false, 0xff08},
    {9, Qt::Key_Tab, false, 0xff09},
    {9, Qt::Key_Backtab, false, 0xff09},
    {13, Qt::Key_Return, false, 0xff0d},
    {13, Qt::Key_Enter, true, 0xff8d},
    {13, Qt::Key_Enter, false, 0xff8d},
    {16, Qt::Key_Shift, false, 0xffe1},
    {17, Qt::Key_Control, false, 0xffe3},
    {18, Qt::Key_Alt, false, 0xffe9},
    {19, Qt::Key_Pause, false, 0xff13},
    {20, Qt::Key_CapsLock, false, 0xffe5},
    {27, Qt::Key_Escape, false, 0xff1b},
    {32, Qt::Key_Space, false, 0x0020},
    {33, Qt::Key_PageUp, false, 0xff55},
    {34, Qt::Key_PageDown, false, 0xff56},
    {35, Qt::Key_End, false, 0xff57},
    {36, Qt::Key_Home, false, 0xff50},
    {37, Qt::Key_Left, false, 0xff51},
    {38, Qt::Key_Up, false, 0xff52},
    {39, Qt::Key_Right, false, 0xff53},
    {40, Qt::Key_Down, false, 0xff54},
    {44, Qt::Key_Print, false, 0xff61},
    {45, Qt::Key_Insert, false, 0xff63},
    {46, Qt::Key_Delete, false, 0xffff},
    {47, Qt::Key_Help, false, 0xff6a},
    {91, Qt::Key_Super_L, false, 0xffeb},
    {92, Qt::Key_Super_R, false, 0xffec},
    {93, Qt::Key_Menu, false, 0xff67},
    {106, Qt::Key_Asterisk, true, 0xffaa},
    {107, Qt::Key_Plus, true, 0xffab},
    {109, Qt::Key_Minus, true, 0xffad},
    {110, Qt::Key_Period, true, 0xffae},
    {110, Qt::Key_Comma, true, 0xffae},
    {111, Qt::Key_Slash, true, 0xffaf},
    {144, Qt::Key_NumLock, false, 0xff7f},
    {145, Qt::Key_ScrollLock, false, 0xff14},
    {186, Qt::Key_Semicolon, false, 0x003b},
    {187, Qt::Key_Equal, false, 0x003d},
    {188, Qt::Key_Comma, false, 0x002c},
    {189, Qt::Key_Minus, false, 0x002d},
    {190, Qt::Key_Period, false, 0x002e},
    {191, Qt::Key_Slash, false, 0x002f},
    {192, Qt::Key_QuoteLeft, false, 0x0060},
    {219, Qt::Key_BracketLeft, false, 0x005b},
    {220, Qt::Key_Backslash, false, 0x005c},
    {221, Qt::Key_BracketRight, false, 0x005d},
    {222, Qt::Key_Apostrophe, false, 0x0027},
};

// Limits both directions alike: F1 to F16 are the codes 112 to 127 and the keysyms 0xffbe to
// 0xffcd.
constexpr int kFunctionKeys = 16;

// The keypad flag must match too, as it tells the keypad comma (110) from the plain one (188).
const KeyRow* rowOfQtKey(int qtKey, bool keypad) {
  for (const KeyRow& row : kKeys) {
    if (row.qtKey == qtKey && row.keypad == keypad) return &row;
  }
  return nullptr;
}

}  // namespace

int shiftStateOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) +
         (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
         (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

std::optional<int> virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    // Qt's digit and letter keys have the same numbers as their virtual codes; only keypad digits
    // are shifted, so keypad 5 gives 96 + 5 = 101.
    return keypad ? kVirtualKeypad0 + (qtKey - Qt::Key_0) : qtKey;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
    return vk::kF1 + (qtKey - Qt::Key_F1);
  }
  // Keypad keys without a keypad code of their own (arrows with NumLock off) are the plain keys.
  const KeyRow* row = rowOfQtKey(qtKey, keypad);
  // The fallback goes one way only: a plain asterisk does not take the keypad row and has no code.
  if (row == nullptr && keypad) row = rowOfQtKey(qtKey, false);
  if (row == nullptr) return std::nullopt;
  return row->virtualKey;
}

quint32 keysymOfVirtualKey(int virtualKey) {
  if (virtualKey >= '0' && virtualKey <= '9') return static_cast<quint32>(virtualKey);
  // Code 65 (A) becomes 97, the keysym of a small a.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<quint32>(virtualKey - 'A' + 'a');
  if (virtualKey >= kVirtualKeypad0 && virtualKey < kVirtualKeypad0 + 10) {
    return kKeysymKeypad0 + static_cast<quint32>(virtualKey - kVirtualKeypad0);
  }
  if (virtualKey >= vk::kF1 && virtualKey < vk::kF1 + kFunctionKeys) {
    return kKeysymF1 + static_cast<quint32>(virtualKey - vk::kF1);
  }
  // None of the ranges above overlaps a code in the table, so the table decides only for what is
  // left.
  for (const KeyRow& row : kKeys) {
    if (row.virtualKey == virtualKey) return row.keysym;
  }
  return 0;
}

quint32 keysymOfCharacter(char32_t character) {
  // Latin-1 keysyms are the character codes; every other character has a Unicode keysym.
  const bool latin1 = (character >= 0x20 && character <= 0x7e) ||
                      (character >= 0xa0 && character <= 0xff);
  // The euro sign, 0x20ac, lies outside both ranges and becomes 0x010020ac.
  return latin1 ? static_cast<quint32>(character) : 0x01000000U + static_cast<quint32>(character);
}

}  // namespace korvian
