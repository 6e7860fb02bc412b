// Drawing the pages of the page window: background, pictures, texts and buttons.
#include "main/designs/start_pages/demoscreen.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/drawing/label_look.h"
#include "common/files/ini_file.h"
#include "common/text/text_functions.h"
#include "main/designs/start_pages/demoscreen_host.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"

#include <QPainter>

#include <cmath>

namespace korvian {
namespace {

constexpr int kSmooth = 7;
constexpr int kButtonHeight = 37;  // 555 twips
constexpr int kTabTop = 2;         // 30 twips
constexpr int kTabMargin = 10;
constexpr int kWizardPictures = 2;
constexpr int kMenuPictures = 10;
// The top byte is the alpha: 0x66 is 102 of 255, about 40 % black, and 0x33 is half of that. A
// shadow is a near and a far copy of the shape, each shifted a little further than the last.
constexpr qint32 kShadowNear = static_cast<qint32>(0x66000000);
constexpr qint32 kShadowFar = 0x33000000;
constexpr qint32 kTextShadowNear = 0x44000000;
constexpr qint32 kTextShadowFar = 0x22000000;
// 0xDD000000 is above the largest qint32, so the cast keeps the bits as a negative number.
constexpr qint32 kButtonText = static_cast<qint32>(0xDD000000);
constexpr qint32 kFrameRed = 200;  // RGB(200, 0, 0)
// What the page model holds: values, grid divisions, places and sizes in pixels, font sizes.
constexpr double kMaxValue = 1000;
// Both grid counts are divisors in drawPictures, so they are limited from 1 upwards there, not
// from 0.
constexpr double kMaxGrid = 100;
// Numbers of the page file are limited before they become int, because C++ leaves the cast of a
// double outside the int range undefined.
constexpr double kMaxPlace = 100000;
constexpr double kMaxFontSize = 500;

// Design places of the buttons 8..10 and of the two page texts, in pixels.
const QRect kButtonPlaces[] = {{24, 526, 142, kButtonHeight}, {320, 526, 148, kButtonHeight},
                               {608, 526, 163, kButtonHeight}};
const QRect kIntroText(18, 52, 347, 445);
const QRect kWizardText(48, 80, 689, 237);

// Rounds down on both sides of zero: -0.5 becomes -1, where a plain cast would give 0. Places may
// be negative, since drawPictures accepts them down to -kMaxPlace.
int whole(double value) { return static_cast<int>(std::floor(value)); }

}  // namespace

// Sets page_ first, because the drawing methods read their section of the page file through it.
// Each layer then covers the one before: background, pictures, page text, buttons. The hit areas
// are set on the way by drawPictures and the two button methods, so drawing a page also decides
// what can be pressed on it.
void Demoscreen::ShowButton(int Index) {
  page_ = Index;
  // A size of at least 1 x 1 keeps the image from being null, as a painter cannot open on a null
  // QImage.
  canvas_ = QImage(pageSize_.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  canvas_.fill(Qt::white);
  cBitmap background;
  // Without a usable background the page stays white. The size check also protects the divisions
  // for fx_ and fy_ below.
  if (background.LoadFromFile(folderFile(QStringLiteral("background.jpg"))) != 0 || background.Width() <= 0 ||
      background.Height() <= 0) {
    update();
    return;
  }
  const double clientWidth = canvas_.width();
  const double clientHeight = canvas_.height();
  // The background is stretched to fill the canvas, so the two scales can differ: 400 x 280 on a
  // canvas of 800 x 565 gives fx_ 2 and fy_ about 2.018.
  fx_ = clientWidth / background.Width();
  fy_ = clientHeight / background.Height();
  {
    // This painter lives in its own block because Qt allows one active painter on an image at a
    // time, and DrawButton opens another on canvas_ afterwards.
    QPainter painter(&canvas_);
    cGraphics graphics;
    graphics.CreateFromHdc(&painter);
    graphics.SetQuality(kSmooth);
    graphics.DrawImageRectI(background.handle(), 0, 0, canvas_.width(), canvas_.height());
    graphics.Dispose();
    // 0 means that the page is bound to no setting, and drawPictures then frames neither picture.
    // Negative values are raised to 0 as well.
    boundValue_ = mode_ == Mode::Wizard ? static_cast<int>(limited(read(Index, QStringLiteral("Value"), QStringLiteral("0")), 0, kMaxValue)) : 0;
    drawPictures(painter, clientWidth, clientHeight, QSizeF(background.Width(), background.Height()));
    if (mode_ != Mode::Menu) drawPageText(painter);
  }
  if (mode_ == Mode::Wizard) drawWizardButtons();
  if (mode_ == Mode::Intro) drawIntroButtons();
  // drawPictures resets only the areas 1 to 10 of a menu page; area 0 belongs to no menu picture.
  if (mode_ == Mode::Menu) areas_[0].visible = false;
  update();
}

// Draws PIC1, PIC2 and so on of the current page and sets the hit areas that belong to them. Intro
// and wizard pictures are stretched by fx_ and fy_ like the background. Menu pictures keep their
// proportions through the smaller scale f_ and are spread over the window by a grid.
void Demoscreen::drawPictures(QPainter& painter, double clientWidth, double clientHeight, QSizeF background) {
  const bool shadow = general(QStringLiteral("Shadow"), QStringLiteral("1")) == QLatin1String("1");
  const int rows = static_cast<int>(limited(general(QStringLiteral("Rows"), QStringLiteral("2")), 1, kMaxGrid));
  const int cols = static_cast<int>(limited(general(QStringLiteral("Cols"), QStringLiteral("3")), 1, kMaxGrid));
  f_ = std::min(fx_, fy_);
  // Half of a grid cell's share of the space the window has beyond the background's own size.
  // "Rows" divides the width and "Cols" the height. With 800 x 480 over a background of 400 x 240,
  // 2 rows and 3 cols, gx is 400 / 4 = 100 and gy is 240 / 6 = 40.
  const double gx = (clientWidth - background.width()) / (2.0 * rows);
  const double gy = (clientHeight - background.height()) / (2.0 * cols);
  const bool on = boundValue_ > 0 && switchOn(boundValue_);
  if (mode_ == Mode::Menu) {
    // Hidden before the loop, since the loop stops at the first missing picture. Otherwise a page
    // with fewer pictures would keep the previous page's areas open to presses.
    for (int n = 1; n <= kMenuPictures; ++n) areas_.at(static_cast<size_t>(n)).visible = false;
  }
  if (mode_ == Mode::Wizard) areas_[kOnPicture].visible = areas_[kOffPicture].visible = false;
  // The limits for wizard and menu keep the index into areas_ in range: n + 10 reaches 12 and n
  // reaches 10. Intro pictures have no hit area, so 1000 only bounds the loop.
  const int last = mode_ == Mode::Wizard ? kWizardPictures : mode_ == Mode::Menu ? kMenuPictures : 1000;

  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(kSmooth);
  for (int n = 1; n <= last; ++n) {
    const QString name = read(page_, QStringLiteral("PIC%1").arg(n), QString());
    // The numbering must have no gaps: a missing PIC2 also drops PIC3. A picture that cannot be
    // loaded is merely skipped, and its area stays hidden.
    if (name.isEmpty()) break;
    cBitmap picture;
    if (picture.LoadFromFile(folderFile(name)) != 0 || picture.Width() <= 0) continue;
    const double x = limited(read(page_, QStringLiteral("PIC%1X").arg(n), QStringLiteral("340")), -kMaxPlace, kMaxPlace);
    const double y = limited(read(page_, QStringLiteral("PIC%1Y").arg(n), QStringLiteral("120")), -kMaxPlace, kMaxPlace);
    const double w = limited(read(page_, QStringLiteral("PIC%1S").arg(n), QStringLiteral("240")), 0, kMaxPlace);
    // The file gives only the width; the height follows the picture's proportions. A 40 x 30
    // picture with a width of 100 becomes 75 high.
    const double h = w * picture.Height() / picture.Width();
    const bool button = read(page_, QStringLiteral("Sel%1").arg(n), QStringLiteral("0")) == QLatin1String("1");
    switch (mode_) {
      case Mode::Intro:
        graphics.DrawBox(kShadowNear, whole(fx_ * (x + 2)), whole(fy_ * (y + 2)), whole(fx_ * w), whole(fy_ * h), true);
        graphics.DrawBox(kShadowFar, whole(fx_ * (x + 3)), whole(fy_ * (y + 3)), whole(fx_ * w), whole(fy_ * h), true);
        graphics.DrawImageRectI(picture.handle(), whole(fx_ * x), whole(fy_ * y), whole(fx_ * w), whole(fy_ * h));
        break;
      case Mode::Menu: {
        // The grid fills downwards first: with 3 cols, picture 4 is column 1, row 0.
        const int column = (n - 1) / cols;
        const int row = (n - 1) % cols;
        // The picture grows about its centre, after a shift of 1, 3, 5... half cells. With gx 100,
        // x 40, w 60 and f_ 2, column 0 gives 100 + 40 + 30 - 60 = 110.
        const int X = whole((2 * column + 1) * gx + x + w / 2 - f_ * w / 2);
        const int Y = whole((2 * row + 1) * gy + y + h / 2 - f_ * h / 2);
        HitArea& area = areas_.at(static_cast<size_t>(n));
        area.rect = QRect(X - 2, Y - 2, whole(f_ * (w + 4)), whole(f_ * (h + 4)));
        area.visible = button;
        QImage captioned = picture.Picture();
        // The caption is painted at the picture's own size and then scaled with it, so its font
        // size and offsets count in the picture's pixels, not the window's.
        drawCaption(captioned, n);
        cBitmap shown;
        shown.CreateFromHBitmap(captioned);
        if (shadow) {
          graphics.DrawBox(kShadowNear, X + 2, Y + 2, whole(f_ * w), whole(f_ * h), true);
          graphics.DrawBox(kShadowFar, X + 3, Y + 3, whole(f_ * w), whole(f_ * h), true);
        }
        graphics.DrawImageRectI(shown.handle(), X, Y, whole(f_ * w), whole(f_ * h));
        break;
      }
      case Mode::Wizard: {
        const int X = whole(fx_ * x);
        const int W = whole(fx_ * w);
        const int Y = whole(fy_ * y);
        const int H = whole(fy_ * h);
        // Picture 1 gets area 11 (kOnPicture) and picture 2 area 12 (kOffPicture).
        HitArea& area = areas_.at(static_cast<size_t>(n + 10));
        area.rect = QRect(X - 2, Y - 2, W + 4, H + 4);
        area.visible = button;
        // The frame marks the picture of the current state. It is drawn before the picture, which
        // then covers its middle, and reaches 10 pixels beyond each edge.
        if (boundValue_ > 0 && ((n == 1 && on) || (n == 2 && !on))) {
          graphics.DrawBox(kFrameRed, X - 10, Y - 10, W + 20, H + 20);
        }
        graphics.DrawBox(kShadowNear, X - 1, Y - 1, W + 2, H + 2, true);
        if (shadow) graphics.DrawBox(kShadowFar, X + 3, Y + 3, W, H, true);
        graphics.DrawImageRectI(picture.handle(), X, Y, W, H);
        break;
      }
    }
  }
  graphics.Dispose();
}

void Demoscreen::drawCaption(QImage& picture, int n) const {
  QString text = read(page_, QStringLiteral("Text%1").arg(n), QString());
  // A caption that reads as a number above 0 is replaced by the language text of that number. It
  // is looked up at each drawing, so drawing the page again is enough after a language switch.
  const int number = static_cast<int>(limited(text, 0, kMaxValue));
  if (number > 0) text = SystemAPI::OhneAmpersand(window_.values().texts.text(number, 0));
  if (text.isEmpty()) return;
  cFont font;
  const float size = static_cast<float>(limited(read(page_, QStringLiteral("TxtS%1").arg(n), QStringLiteral("20")), 0, kMaxFontSize));
  if (font.CreateFont(general(QStringLiteral("TxtF"), QStringLiteral("Arial")), size,
                      general(QStringLiteral("TxtB"), QStringLiteral("1")) == QLatin1String("1")) != 0) {
    return;
  }
  // The qualified name is needed: the new variable already hides the function of the same name
  // here.
  qint32 colour = Demoscreen::colour(read(page_, QStringLiteral("TxtC%1").arg(n), QStringLiteral("0")));
  if (colour < 0) {
    // DrawString takes only positive values as ARGB: an alpha from &H80 on is drawn opaque.
    const auto argb = static_cast<quint32>(colour);
    // Drops the alpha and swaps red and blue, which leaves a positive RGB value with red in the
    // low byte: 0x80FF0000 becomes 0x0000FF, 255.
    colour = static_cast<qint32>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
  }
  const int dx = static_cast<int>(limited(read(page_, QStringLiteral("TxtX%1").arg(n), QStringLiteral("0")), -kMaxPlace, kMaxPlace));
  const int dy = static_cast<int>(limited(read(page_, QStringLiteral("TxtY%1").arg(n), QStringLiteral("0")), -kMaxPlace, kMaxPlace));
  const bool shadow = general(QStringLiteral("Shadow"), QStringLiteral("1")) == QLatin1String("1");
  // QPainter cannot paint on an indexed image, so the picture is converted before the painter
  // opens.
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(kSmooth);
  // Squeezed to 95 % of the width: the caption's box grows to keep its centre.
  graphics.ScaleTransform(0.95F, 1.0F);
  // 200 pixels become 210 here, which the scale of 0.95 brings back to 199.5. The offset dx is
  // squeezed too: 20 moves the caption by 19.
  const int width = static_cast<int>(picture.width() / 0.95);
  if (shadow) {
    graphics.DrawString(text, kTextShadowNear, font, 2, 1, dx + 1, dy + 1, width, picture.height());
    graphics.DrawString(text, kTextShadowFar, font, 2, 1, dx + 2, dy + 2, width, picture.height());
  }
  graphics.DrawString(text, colour, font, 2, 1, dx, dy, width, picture.height());
  graphics.Dispose();
}

void Demoscreen::drawPageText(QPainter& painter) {
  const QString text = SystemAPI::Zeilenumbrueche(
      SystemAPI::TextVorlage(host_.templates(), read(page_, QStringLiteral("Text"), QString())));
  if (text.isEmpty()) return;
  const float size = static_cast<float>(limited(general(QStringLiteral("TxtS"), QStringLiteral("11")), 0, kMaxFontSize));
  cFont font;
  if (font.CreateFont(general(QStringLiteral("TxtF"), QStringLiteral("Arial")), size,
                      general(QStringLiteral("TxtB"), QStringLiteral("0")) == QLatin1String("1")) != 0) {
    return;
  }
  // The boxes are in canvas pixels and are not multiplied by fx_ and fy_, unlike the pictures.
  const QRect box = mode_ == Mode::Intro ? kIntroText : kWizardText;
  LabelLook label;
  label.caption = text;
  label.left = static_cast<float>(box.left());
  label.top = static_cast<float>(box.top());
  label.width = static_cast<float>(box.width());
  label.height = static_cast<float>(box.height());
  label.fontSize = size;
  label.wordWrap = true;
  label.foreColor = colour(general(QStringLiteral("TxtC"), QStringLiteral("&H00FFFF&")));
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(kSmooth);
  graphics.DrawLabel(label, font);
  graphics.Dispose();
}

void Demoscreen::drawWizardButtons() {
  const QString fontName = general(QStringLiteral("TxtF"), QStringLiteral("Arial"));
  // Stops at area 8. The areas 11 and 12 were set by drawPictures just before and must keep their
  // state.
  for (int index = 0; index <= kStartButton; ++index) areas_.at(static_cast<size_t>(index)).visible = false;
  // DrawButton takes its place from the area, so the rectangle is set before each call. Area 0
  // stays hidden: the title is drawn but cannot be pressed.
  areas_[0].rect = QRect(kTabMargin, kTabTop, canvas_.width() - 2 * kTabMargin, kButtonHeight);
  DrawButton(0, read(page_, QStringLiteral("Titel"), QString()), fontName, 20, false);
  for (int index = kStartButton; index <= kCloseButton; ++index) {
    areas_.at(static_cast<size_t>(index)).rect = kButtonPlaces[index - kStartButton];
  }
  if (page_ > 0) {
    DrawButton(kStartButton, QStringLiteral("Zurück"), fontName, 16, false);
    areas_[kStartButton].visible = true;
  }
  // A following page counts only if it has a "Text"; pictures or a title alone do not continue the
  // wizard. The tag keeps the result apart from the caption.
  const bool more = page_ < kLastPage && !read(page_ + 1, QStringLiteral("Text"), QString()).isEmpty();
  areas_[kNextButton].tag = more ? QStringLiteral("Next") : QStringLiteral("End");
  DrawButton(kNextButton, more ? QStringLiteral("Weiter") : QStringLiteral("Fertig"), fontName, 16, false);
  DrawButton(kCloseButton, QStringLiteral("Schließen"), fontName, 16, false);
  areas_[kNextButton].visible = areas_[kCloseButton].visible = true;
}

void Demoscreen::drawIntroButtons() {
  const QString fontName = general(QStringLiteral("TxtF"), QStringLiteral("Arial"));
  // Whole pixels: a canvas of 800 gives 780 / 8 = 97, so the last tab starts at 689 and ends
  // before 786.
  const int tabWidth = (canvas_.width() - 2 * kTabMargin) / (kLastPage + 1);
  for (int index = 0; index <= kLastPage; ++index) {
    HitArea& tab = areas_.at(static_cast<size_t>(index));
    tab.rect = QRect(kTabMargin + index * tabWidth, kTabTop, tabWidth, kButtonHeight);
    const QString title = read(index, QStringLiteral("Titel"), QString());
    // A tab shows only for a page with a title.
    tab.visible = !title.isEmpty();
    DrawButton(index, title, fontName, 18, index == page_);
  }
  for (int index = kStartButton; index <= kCloseButton; ++index) {
    areas_.at(static_cast<size_t>(index)).rect = kButtonPlaces[index - kStartButton];
  }
  DrawButton(kNextButton, QStringLiteral("Weiter"), fontName, 18, false);
  DrawButton(kStartButton, QStringLiteral("Start"), fontName, 18, false);
  areas_[kStartButton].visible = areas_[kNextButton].visible = true;
  areas_[kCloseButton].visible = false;
}

// Draws onto canvas_ only and leaves the area's visibility to the caller. The area's rectangle
// must be set, and no other painter may be open on the canvas.
void Demoscreen::DrawButton(int DLabel, const QString& DText, const QString& FName, int FSize, bool Underline) {
  if (DText.isEmpty() || canvas_.isNull()) return;
  const QRect box = areas_.at(static_cast<size_t>(DLabel)).rect;
  const bool arial = FName == QLatin1String("Arial");
  // Size 18, used by the intro, is bold in each font and the only one that can be underlined. The
  // wizard's sizes 16 and 20 are bold only in Arial.
  const bool bold = FSize == 18 || arial;
  cFont font;
  if (font.CreateFont(FName, static_cast<float>(FSize), bold, false, FSize == 18 && Underline) != 0) return;
  QPainter painter(&canvas_);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(kSmooth);
  // Every control carries the one-shadow style.
  if (arial) graphics.DrawString(DText, kShadowNear, font, 2, 1, box.x() + 1, box.y() + 1, box.width(), box.height());
  graphics.DrawString(DText, kButtonText, font, 2, 1, box.x(), box.y(), box.width(), box.height());
  graphics.Dispose();
  update();
}

}  // namespace korvian
