#pragma once

#include <Qt>
#include <QtGlobal>

#include <optional>

namespace korvian {

// Virtual key codes the key handler and the key strings use.
namespace vk {
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kTab = 9;
inline constexpr int kWin = 91;
inline constexpr int kApps = 93;
inline constexpr int kPrint = 44;
inline constexpr int kF1 = 112;
}  // namespace vk

// The shift state of the key handler: 1 Shift, 2 Ctrl, 4 Alt, added up.
int shiftStateOf(Qt::KeyboardModifiers modifiers);

// The virtual key code of a Qt key (keypad keys by the keypad modifier); nullopt for a key
// without one.
std::optional<int> virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The keysym that types a virtual key code (letters as lower-case keysyms: Shift is a key of its
// own); 0 for a code without one.
quint32 keysymOfVirtualKey(int virtualKey);

// The keysym of a character typed as itself.
quint32 keysymOfCharacter(char32_t character);

}  // namespace korvian
