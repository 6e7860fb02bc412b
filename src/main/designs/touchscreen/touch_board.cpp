/*
 * Draws the keyboard into an image for a label and finds the touched key in the same pass. A touch
 * stores its position and a pressed flag, then Tastatur lays out the current page, and the key
 * whose rectangle holds the point is acted on straight after its own drawing. Acting may raise the
 * owner's event or change the page, and both can start a second drawing inside the first, so the
 * outer one then stops and leaves the inner picture standing. Offered letters are collected as
 * flags and reach the keys once Anzeigen has turned them into text.
 */
#include "main/designs/touchscreen/touch_board.h"

#include "common/drawing/font.h"
#include "common/drawing/gdi_types.h"
#include "common/drawing/graphics.h"
#include "main/shell/languages/language_texts.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace korvian {
namespace {

constexpr int kSmooth = 7;
constexpr qint32 kBackground = 40 + 40 * 256 + 40 * 65536;  // RGB(40, 40, 40)
constexpr qint32 kBright = 240 + 240 * 256 + 240 * 65536;   // RGB(240, 240, 240)
constexpr qint32 kDim = 185 + 185 * 256 + 185 * 65536;      // RGB(185, 185, 185)
constexpr qint32 kPressedBox = static_cast<qint32>(0x93F0F014);
constexpr qint32 kHoverBox = 0x73F0C814;
constexpr int kRows = 4;
constexpr int kLetterPage = 0;
constexpr int kDigitPage = 1;
constexpr int kAccentPage = 2;

// The offer flag of a character code: 0..25 "A".."Z", 27 "Ä", 28 "Ö", 29 "Ü", 30 "-".
int flagOf(int code) {
  // "C" (67) gives 2, while a lower-case letter falls through to -1. Index 26 has no code, and the
  // highest index, 30, must stay below kFlags.
  if (code >= 'A' && code <= 'Z') return code - 'A';
  switch (code) {
    case 196: return 27;
    case 214: return 28;
    case 220: return 29;
    case '-': return 30;
    default: return -1;
  }
}

}  // namespace

TouchBoard::TouchBoard(const LanguageTexts& texts, Eingabe EventEingabe)
    : texts_(texts), eingabe_(std::move(EventEingabe)) {}

void TouchBoard::StartTouchPic(QLabel* SetPicbox) {
  box_ = SetPicbox;
  Tastatur();
}

void TouchBoard::MouseDown(int X, int Y) {
  pressed_ = true;
  touchX_ = X;
  touchY_ = Y;
  Tastatur();
}

// Does not draw, so the hover box moves with the next drawing.
void TouchBoard::MouseMove(int X, int Y) {
  touchX_ = X;
  touchY_ = Y;
}

void TouchBoard::Clear() { flags_.fill(false); }

void TouchBoard::Buchstaben(int Buch) {
  const int flag = flagOf(Buch);
  if (flag >= 0) flags_.at(static_cast<size_t>(flag)) = true;
}

void TouchBoard::Anzeigen() {
  offered_.clear();
  for (int letter = 0; letter < 26; ++letter) {
    if (flags_.at(static_cast<size_t>(letter))) offered_ += QChar(u'A' + letter);
  }
  // Each character here needs a case in flagOf: a -1 would become a huge index and make at()
  // throw.
  for (const char16_t extra : {u'Ä', u'Ö', u'Ü', u'-'}) {
    if (flags_.at(static_cast<size_t>(flagOf(extra)))) offered_ += QChar(extra);
  }
  Tastatur();
}

bool TouchBoard::drawKey(cGraphics& graphics, const TouchKey& key) const {
  const int left = static_cast<int>(keyWidth_ * key.column);
  const int top = static_cast<int>(keyHeight_ * key.row);
  const int right = static_cast<int>(keyWidth_ * (key.column + key.span));
  const int bottom = static_cast<int>(keyHeight_ * (key.row + 1));
  graphics.DrawLineI(kBright, 1, left, top, right, top);
  graphics.DrawLineI(kBright, 1, right, top, right, bottom);
  // Strict comparisons on the unrounded edges: with 40-pixel keys a touch at x = 40 lies between
  // columns 0 and 1 and hits neither.
  const bool inside = keyWidth_ * key.column < touchX_ && touchX_ < keyWidth_ * (key.column + key.span) &&
                      keyHeight_ * key.row < touchY_ && touchY_ < keyHeight_ * (key.row + 1);
  if (inside) {
    // A function key is measured across its span: with 40-pixel cells a two-cell Space gets a box
    // 79 wide, a character key one of 38.
    const int width = key.function() ? right - left - 1 : static_cast<int>(keyWidth_) - 2;
    const int height = key.function() ? bottom - top - 1 : static_cast<int>(keyHeight_) - 2;
    graphics.DrawBox(pressed_ ? kPressedBox : kHoverBox, left + 1, top + 1, width, height, true);
  }
  return inside && pressed_;
}

void TouchBoard::raise(int pressKey, const QString& character) {
  if (eingabe_) eingabe_(pressKey, character);
}

void TouchBoard::switchPage(int page) {
  page_ = page;
  Tastatur();
}

bool TouchBoard::act(const TouchKey& key) {
  // Remembered before the event, because the owner may call Anzeigen or Tastatur from its handler
  // and so raise the count.
  const int drawingsBefore = drawings_;
  switch (key.kind) {
    case TouchKey::Kind::Character:
      if (page_ == kDigitPage) {
        // Digits travel as their character code with no text: "7" is raised as 55.
        raise(key.character.unicode(), QString());
      } else {
        raise(0, QString(key.character));
        // An accented letter is a single excursion: the event goes out first, then the letter page
        // is drawn.
        if (page_ == kAccentPage) {
          switchPage(kLetterPage);
          return false;
        }
      }
      break;
    case TouchKey::Kind::Clear: raise(98, QString()); break;
    case TouchKey::Kind::Space: raise(32, QString()); break;
    case TouchKey::Kind::Backspace: raise(99, QString()); break;
    case TouchKey::Kind::Accents: switchPage(kAccentPage); return false;
    case TouchKey::Kind::Letters: switchPage(kLetterPage); return false;
    case TouchKey::Kind::Digits: switchPage(kDigitPage); return false;
  }
  // An owner that redrew the keyboard from its event handler has shown the whole new state.
  return drawings_ == drawingsBefore;
}

void TouchBoard::Tastatur() {
  // The pointer is null before StartTouchPic and again once the label has been destroyed.
  if (box_.isNull()) return;
  ++drawings_;
  const TouchPage layout = touchPage(page_, TastModus == 1, texts_.SprachName == QLatin1String("german"));
  // An image without width or height cannot be painted on, so an empty box still gets one pixel.
  QImage bitmap(box_->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  keyWidth_ = static_cast<double>(bitmap.width()) / layout.columns;
  keyHeight_ = static_cast<double>(bitmap.height()) / kRows;
  const double m = std::min(keyWidth_, keyHeight_);
  QPainter painter(&bitmap);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(kSmooth);
  graphics.DrawBox(kBackground, 0, 0, bitmap.width(), bitmap.height());
  cFont characterFont;
  characterFont.CreateFont(QStringLiteral("Arial"), static_cast<float>(m / 2.3));
  for (const TouchKey& key : layout.keys) {
    if (key.function()) continue;
    const bool acting = drawKey(graphics, key);
    // Must be cleared before act: a drawing started from there would otherwise find the flag set
    // and fire the key at the same spot again, perhaps on another page.
    if (acting) pressed_ = false;
    // Keys that have no flag, such as "ß" or "*", dim as soon as anything is offered. Dimming is
    // display alone, as act does not look at the offered letters.
    const bool dim = page_ == kLetterPage && !offered_.isEmpty() && !offered_.contains(key.character);
    graphics.DrawString(QString(key.character), dim ? kDim : kBright, characterFont, 0, 0,
                        static_cast<int>(keyWidth_ * key.column) + 1, static_cast<int>(keyHeight_ * key.row) + 2);
    // Leaving here drops this half-drawn bitmap; the nested drawing has already set picture_ and
    // the label.
    if (acting && !act(key)) return;
  }
  cFont functionFont;
  // The division is between integers: m = 40 gives a size of 13.
  functionFont.CreateFont(QStringLiteral("Arial"), static_cast<float>(static_cast<int>(m) / 3));
  for (const TouchKey& key : layout.keys) {
    if (!key.function()) continue;
    const bool acting = drawKey(graphics, key);
    if (acting) pressed_ = false;
    const int left = static_cast<int>(keyWidth_ * key.column);
    const int top = static_cast<int>(keyHeight_ * key.row);
    if (key.kind == TouchKey::Kind::Backspace) {
      const int y = top + static_cast<int>(m / 2.5);
      graphics.DrawLineCaps(kBright, LineCapArrowAnchor, LineCapFlat, static_cast<float>(static_cast<int>(m) / 4),
                            left + 3, y, static_cast<int>(keyWidth_ * (key.column + 1)) - 4, y);
    } else {
      graphics.DrawString(key.label(), kBright, functionFont, 0, 0, left, top);
    }
    if (acting && !act(key)) return;
  }
  graphics.Dispose();
  painter.end();
  picture_ = bitmap;
  box_->setPixmap(QPixmap::fromImage(picture_));
}

}  // namespace korvian
