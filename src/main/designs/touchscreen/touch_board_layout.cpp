/*
 * Builds the key grid of a page by counting cells: each added key takes the next free cell and
 * moves the count on by its span. The order of the calls in touchPage therefore decides where the
 * keys lie, and the length of a character string decides where the function keys begin.
 */
#include "main/designs/touchscreen/touch_board_layout.h"

namespace korvian {
namespace {

using Kind = TouchKey::Kind;

// Characters fill the grid row by row from the top left, then the function keys follow.
class PageBuilder {
 public:
  explicit PageBuilder(int columns) { page_.columns = columns; }
  PageBuilder& characters(const QString& text) {
    for (const QChar character : text) add({Kind::Character, character, 0, 0, 1});
    return *this;
  }
  PageBuilder& key(Kind kind, int span = 1) {
    add({kind, QChar(), 0, 0, span});
    return *this;
  }
  // Moves the page out, so a builder serves for one page.
  TouchPage done() { return std::move(page_); }

 private:
  void add(TouchKey key) {
    // Nothing here wraps a wide key, so the row must have room for its span. With 10 columns, 32
    // characters and cls, Space starts at cell 33: column 3, row 3, reaching to column 6.
    key.column = cell_ % page_.columns;
    key.row = cell_ / page_.columns;
    cell_ += key.span;
    page_.keys.push_back(key);
  }
  TouchPage page_;
  int cell_ = 0;
};

QString accentedLetters() {
  QString letters;
  // These 29 characters and "ß" make 30 cells, which puts cls at column 3 of the last row.
  for (char16_t code = 193; code <= 221; ++code) letters += QChar(code);
  return letters;
}

}  // namespace

QString TouchKey::label() const {
  switch (kind) {
    case Kind::Clear: return QStringLiteral("cls");
    case Kind::Space: return QStringLiteral("Space");
    case Kind::Accents: return QStringLiteral("äüö");
    case Kind::Letters: return QStringLiteral("abc");
    case Kind::Digits: return QStringLiteral("123");
    case Kind::Character: return QString(character);
    case Kind::Backspace: return QString();
  }
  return QString();
}

TouchPage touchPage(int page, bool qwertyLayout, bool german) {
  if (page == 1) {
    return PageBuilder(5)
        .characters(QStringLiteral("0123456789"))
        .key(Kind::Clear)
        .key(Kind::Space, 2)
        .key(Kind::Backspace)
        .key(Kind::Letters)
        .done();
  }
  if (page == 2) {
    return PageBuilder(9)
        .characters(accentedLetters() + QStringLiteral("ß"))
        .key(Kind::Clear)
        .key(Kind::Space, 2)
        .key(Kind::Backspace)
        .key(Kind::Letters)
        .key(Kind::Digits)
        .done();
  }
  if (qwertyLayout) {
    // Both strings hold 32 characters, so the function keys sit alike in either language; 32 + 8
    // cells fill four rows of ten.
    return PageBuilder(10)
        .characters(german ? QStringLiteral("QWERTZUIOPASDFGHJKLÖYXCVBNMÜÄß-*")
                           : QStringLiteral("QWERTYUIOPASDFGHJKLÉZXCVBNMÁÚÓ-*"))
        .key(Kind::Clear)
        .key(Kind::Space, 4)
        .key(Kind::Backspace)
        .key(Kind::Accents)
        .key(Kind::Digits)
        .done();
  }
  return PageBuilder(9)
      .characters(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÜÄÖ-"))
      .key(Kind::Clear)
      .key(Kind::Space, 2)
      .key(Kind::Backspace)
      .key(Kind::Accents)
      .key(Kind::Digits)
      .done();
}

}  // namespace korvian
