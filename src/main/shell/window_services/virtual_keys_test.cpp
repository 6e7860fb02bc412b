/*
 * Checks the key translation with a table that sends each Qt key to its virtual code and that code
 * on to a keysym. Separate checks cover keys and codes without a counterpart, the sum of the shift
 * state and the keysyms of characters.
 */
#include "main/shell/window_services/virtual_keys.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// One key with both expected results. The keysym belongs to the code and not to the Qt key, so the
// way back can end at another key: keypad Enter gives code 13, which is typed as Return, 0xff0d.
struct ForwardedKey {
  int qtKey;
  bool keypad;
  int virtualKey;
  quint32 keysym;  // what TastenSenden types for the code
};

// Every key the windows forward to the key handler, and back to a keysym.
constexpr ForwardedKey kForwarded[] = {
    {Qt::Key_A, false, 65, 'a'},        {Qt::Key_Z, false, 90, 'z'},
    {Qt::Key_0, false, 48, '0'},        {Qt::Key_9, false, 57, '9'},
    {Qt::Key_F1, false, 112, 0xffbe},   {Qt::Key_F6, false, 117, 0xffc3},
    {Qt::Key_F12, false, 123, 0xffc9},  {Qt::Key_F16, false, 127, 0xffcd},
    {Qt::Key_Escape, false, 27, 0xff1b}, {Qt::Key_Return, false, 13, 0xff0d},
    {Qt::Key_Enter, true, 13, 0xff0d},  {Qt::Key_Space, false, 32, ' '},
    {Qt::Key_Tab, false, 9, 0xff09},    {Qt::Key_Backspace, false, 8, 0xff08},
    {Qt::Key_Up, false, 38, 0xff52},    {Qt::Key_Down, false, 40, 0xff54},
    {Qt::Key_Left, false, 37, 0xff51},  {Qt::Key_Right, false, 39, 0xff53},
    {Qt::Key_Home, false, 36, 0xff50},  {Qt::Key_End, false, 35, 0xff57},
    {Qt::Key_PageUp, false, 33, 0xff55}, {Qt::Key_PageDown, false, 34, 0xff56},
    {Qt::Key_Insert, false, 45, 0xff63}, {Qt::Key_Delete, false, 46, 0xffff},
    {Qt::Key_Pause, false, 19, 0xff13}, {Qt::Key_Print, false, 44, 0xff61},
    {Qt::Key_CapsLock, false, 20, 0xffe5}, {Qt::Key_NumLock, false, 144, 0xff7f},
    {Qt::Key_ScrollLock, false, 145, 0xff14}, {Qt::Key_Help, false, 47, 0xff6a},
    {Qt::Key_Shift, false, 16, 0xffe1}, {Qt::Key_Control, false, 17, 0xffe3},
    {Qt::Key_Alt, false, 18, 0xffe9},   {Qt::Key_Super_L, false, 91, 0xffeb},
    {Qt::Key_Menu, false, 93, 0xff67},  {Qt::Key_0, true, 96, 0xffb0},
    {Qt::Key_9, true, 105, 0xffb9},     {Qt::Key_Asterisk, true, 106, 0xffaa},
    {Qt::Key_Plus, true, 107, 0xffab},  {Qt::Key_Minus, true, 109, 0xffad},
    {Qt::Key_Period, true, 110, 0xffae}, {Qt::Key_Slash, true, 111, 0xffaf},
    {Qt::Key_Up, true, 38, 0xff52},     {Qt::Key_Comma, false, 188, ','},
    {Qt::Key_Period, false, 190, '.'},  {Qt::Key_Minus, false, 189, '-'},
};

TEST(VirtualKeysTest, QtKeysToCodesAndCodesToKeysyms) {
  for (const ForwardedKey& key : kForwarded) {
    // The keypad modifier alone separates keys such as 0, which is code 48 plain and 96 on the
    // keypad. Keypad Up has no row of its own and must fall back to the plain arrow, 38.
    const Qt::KeyboardModifiers modifiers = key.keypad ? Qt::KeypadModifier : Qt::NoModifier;
    EXPECT_EQ(virtualKeyOf(key.qtKey, modifiers), key.virtualKey) << std::hex << key.qtKey;
    EXPECT_EQ(keysymOfVirtualKey(key.virtualKey), key.keysym) << key.virtualKey;
  }
  // An exclamation mark is neither in a calculated range nor in the table.
  EXPECT_EQ(virtualKeyOf(Qt::Key_Exclam, Qt::NoModifier), std::nullopt);
  EXPECT_EQ(keysymOfVirtualKey(0), 0u);
  EXPECT_EQ(keysymOfVirtualKey(255), 0u);
}

TEST(VirtualKeysTest, ShiftStateAndCharacters) {
  EXPECT_EQ(shiftStateOf(Qt::NoModifier), 0);
  EXPECT_EQ(shiftStateOf(Qt::ShiftModifier), 1);
  EXPECT_EQ(shiftStateOf(Qt::ControlModifier), 2);
  // Alt 4 and Shift 1 make 5; the keypad modifier adds nothing.
  EXPECT_EQ(shiftStateOf(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier), 5);
  EXPECT_EQ(keysymOfCharacter(U'('), 0x28u);
  // 0xfc lies in the upper Latin-1 range and stays as it is, while the euro sign gets 0x01000000
  // added.
  EXPECT_EQ(keysymOfCharacter(U'ü'), 0xfcu);
  EXPECT_EQ(keysymOfCharacter(U'€'), 0x010020acu);
}

}  // namespace
}  // namespace korvian
