#pragma once

#include "main/designs/touchscreen/touch_board_layout.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QLabel;

namespace korvian {

class cGraphics;
struct LanguageTexts;

// The on-screen keyboard (`TouchBoard`): draws its keys into a picture box and turns touches on
// it into key events. It can dim every letter that cannot come next, so a search that knows the
// possible next letters offers only those. It knows nothing of the text being edited: each
// press raises `EventEingabe` and the owner edits its own field.
class TouchBoard {
 public:
  // PressKey: 0 with the character in CKey, 48..57 a digit, 32 Space, 98 cls, 99 backspace.
  using Eingabe = std::function<void(int PressKey, const QString& CKey)>;

  // The layout's language is that of the language file.
  TouchBoard(const LanguageTexts& texts, Eingabe EventEingabe);

  // 1 the QWERTZ/QWERTY layout, otherwise the alphabetical one; set before the first drawing.
  quint8 TastModus = 0;

  // Binds the keyboard to the picture box (pixels) and draws it.
  void StartTouchPic(QLabel* SetPicbox);
  // A touch at a pixel of the picture box: acts on the key under it.
  void MouseDown(int X, int Y);
  void MouseMove(int X, int Y);
  // All offer flags off; the offered letters stay until `Anzeigen`.
  void Clear();
  // Offers the letter of a character code: "A".."Z" (65..90), "Ä" (196), "Ö" (214), "Ü" (220)
  // and "-" (45); other codes are ignored.
  void Buchstaben(int Buch);
  // Rebuilds the offered letters from the flags and draws.
  void Anzeigen();
  // Draws the current page.
  void Tastatur();

  int page() const { return page_; }
  const QString& offeredLetters() const { return offered_; }
  // The last drawing.
  const QImage& picture() const { return picture_; }

 private:
  static constexpr int kFlags = 31;
  // Draws one key's border lines and highlight; true when it is the pressed key (flag cleared).
  bool drawKey(cGraphics& graphics, const TouchKey& key) const;
  // Acts on a key; false when the drawing must stop (another page, or a nested drawing).
  bool act(const TouchKey& key);
  void switchPage(int page);
  void raise(int pressKey, const QString& character);

  const LanguageTexts& texts_;
  Eingabe eingabe_;
  QPointer<QLabel> box_;
  QImage picture_;
  int page_ = 0;
  std::array<bool, kFlags> flags_{};
  QString offered_;
  int touchX_ = -1;
  int touchY_ = -1;
  bool pressed_ = false;
  double keyWidth_ = 0;
  double keyHeight_ = 0;
  int drawings_ = 0;
};

}  // namespace korvian
