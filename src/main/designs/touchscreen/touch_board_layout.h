#pragma once

#include <QChar>
#include <QString>

#include <vector>

namespace korvian {

// One key of the on-screen keyboard: a character key, or a function key that spans cells.
struct TouchKey {
  enum class Kind { Character, Clear, Space, Backspace, Accents, Letters, Digits };
  Kind kind = Kind::Character;
  QChar character;  // character keys
  int column = 0;
  int row = 0;
  int span = 1;

  bool function() const { return kind != Kind::Character; }
  // The label of a function key; backspace is drawn as an arrow.
  QString label() const;
};

// A key page: its grid width and its keys in layout order (rows of four).
struct TouchPage {
  int columns = 0;
  std::vector<TouchKey> keys;
};

// Page 0 letters, 1 digits, 2 accented letters. `qwertyLayout` (`TastModus` 1) selects QWERTZ
// for German and QWERTY for other languages, otherwise the letters are alphabetical.
TouchPage touchPage(int page, bool qwertyLayout, bool german);

}  // namespace korvian
