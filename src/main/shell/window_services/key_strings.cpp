/*
 * Turns a key string into a list of key strokes in one pass from left to right. Modifier signs and
 * modifier names only change the running state, and each key after them copies that state into its
 * own stroke. Names in braces are looked up in two tables, the modifier names first.
 */
#include "main/shell/window_services/key_strings.h"

#include "main/shell/window_services/virtual_keys.h"

#include <QList>

#include <span>

namespace korvian {
namespace {

struct KeyName {
  const char* name;
  int virtualKey;
};

constexpr KeyName kKeyNames[] = {
    {"BACKSPACE", 8}, {"BS", 8},      {"BKSP", 8},        {"SPACE", 32},   {"BREAK", 19},
    {"CAPSLOCK", 20}, {"DELETE", 46}, {"DEL", 46},        {"DOWN", 40},    {"UP", 38},
    {"LEFT", 37},     {"RIGHT", 39},  {"END", 35},        {"ENTER", 13},   {"HOME", 36},
    {"ESC", 27},      {"HELP", 47},   {"INSERT", 45},     {"INS", 45},     {"NUMLOCK", 144},
    {"PGUP", 33},     {"PGDN", 34},   {"SCROLLLOCK", 145}, {"TAB", 9},
};

// Names that take the modifier place instead of sending a key.
constexpr KeyName kModifierNames[] = {{"WIN", vk::kWin}, {"APPS", vk::kApps}, {"PRINT", vk::kPrint}};

// The comparison is exact, so callers pass upper-case names. 0 means not found, which is why no
// entry may use it as its code.
int codeIn(std::span<const KeyName> names, const QString& name) {
  for (const KeyName& entry : names) {
    if (name == QLatin1String(entry.name)) return entry.virtualKey;
  }
  return 0;
}

}  // namespace

int virtualKeyOfName(const QString& name) {
  if (name.size() >= 2 && name.front() == u'F') {
    bool ok = false;
    const int number = name.sliced(1).toInt(&ok);
    // toInt would also take "01" and "+1", so F01 and F+1 are ruled out by their second character.
    // F12 gives 112 + 12 - 1 = 123; F17 falls through to the table and ends as 0.
    if (ok && number >= 1 && number <= 16 && name[1] != u'0' && name[1] != u'+') {
      return vk::kF1 + number - 1;
    }
  }
  return codeIn(kKeyNames, name);
}

std::vector<KeyStroke> keyStrokesOf(const QString& keys) {
  std::vector<KeyStroke> strokes;
  // Whole code points, so a character outside the basic plane is one stroke and not two surrogate
  // halves.
  const QList<uint> characters = keys.toUcs4();
  int modifier = 0;
  int control = 0;
  for (qsizetype i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    if (c == U'+' || c == U'%') {
      modifier = c == U'+' ? vk::kShift : vk::kAlt;
      continue;
    }
    if (c == U'^') {
      control = vk::kControl;
      continue;
    }
    KeyStroke stroke{modifier, control};
    if (c == U'{') {
      qsizetype close = characters.indexOf(uint(U'}'), i + 1);
      // Without a closing brace the name runs to the end of the string: "{ESC" is still the Escape
      // key.
      if (close < 0) close = characters.size();
      const QString name = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + i + 1,
                                            close - i - 1).toUpper();
      // The loop's own step then moves past the brace.
      i = close;
      if (const int place = codeIn(kModifierNames, name); place != 0) {
        modifier = place;
        continue;
      }
      stroke.virtualKey = virtualKeyOfName(name);
    } else if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
      stroke.virtualKey = static_cast<int>(c >= U'a' ? c - U'a' + U'A' : c);
      // Upper-case letters come before the lower-case ones in code order, so this holds for "A"
      // but not for "a", though both get virtual key 65.
      stroke.shiftForCharacter = c <= U'Z';
    } else if (c >= U'0' && c <= U'9') {
      stroke.virtualKey = static_cast<int>(c);
    } else {
      stroke.character = c;
    }
    strokes.push_back(stroke);
  }
  return strokes;
}

}  // namespace korvian
