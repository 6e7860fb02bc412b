/*
 * Darkens the display once the pointer has rested, and lays large warnings over the screen or the
 * instrument window. A periodic step compares the pointer with the remembered position and
 * darkens, lightens or just stores it; mouse moves and Space run the same step. A warning stops
 * the periodic timer, shows a key-coloured canvas and starts a second timer, whose end resumes the
 * dimming or clears everything, depending on the stored tag. Both paths share the dimmed flag, the
 * remembered position and the tag, so the order in which these change matters.
 */
#include "main/designs/dimming/screen_dimming.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/colour.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/vb/vb_val.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/window_services/transparency.h"
#include "main/shell/window_services/virtual_keys.h"
#include "platform/display/display_gamma.h"
#include "platform/settings/registry.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace korvian {
namespace {

// Red is the lowest byte: 1 + 256 + 65536 = 65793. The key differs from the text shadow's value 0,
// so the shadow is not cut out with the background.
constexpr qint32 kWarningKey = 1 + 1 * 256 + 1 * 65536;          // RGB(1, 1, 1)
constexpr qint32 kMessageKey = 122 + 122 * 256 + 122 * 65536;    // RGB(122, 122, 122)
constexpr int kWarningAlpha = 170;
constexpr int kSpaceKey = 32;
const QString kAll = QStringLiteral("All");
const QString kWarn = QStringLiteral("Warn");

// At least 1 x 1 pixel, because insetting a small screen area by 50 pixels a side can leave no
// size, and a null image cannot be painted on.
QImage filledCanvas(QSize size, qint32 colour) {
  QImage canvas(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(colourOf(colour, false));
  return canvas;
}

}  // namespace

// Mouse tracking delivers move events without a pressed button, which the event filter of
// Abdunklung needs to notice a movement.
OverlayWindow::OverlayWindow() {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  setMouseTracking(true);
  setPicture(QImage());
}

// Sets the background back to black on each call, even for a null picture. This is how the dark
// window loses the colour a warning gave it.
void OverlayWindow::setPicture(QImage picture) {
  picture_ = std::move(picture);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  update();
}

void OverlayWindow::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), picture_);
}

Abdunklung::Abdunklung(DimmingHost& host, const SettingsArrays& settings, DisplayGamma* gamma)
    : host_(host), settings_(settings), gamma_(gamma) {
  dark_.setCursor(Qt::BlankCursor);
  dark_.installEventFilter(this);
  dunkel_.setInterval(5000);
  connect(&dunkel_, &QTimer::timeout, this, [this] { Dunkel_Timer(); });
  warnTimer_.setInterval(10000);
  connect(&warnTimer_, &QTimer::timeout, this, [this] { WarnTimer_Timer(); });
}

// The gamma ramp belongs to the display, so hiding the windows would not undo it. The gamma object
// must therefore outlive this one.
Abdunklung::~Abdunklung() { Unload(); }

bool Abdunklung::dark() const { return dark_.isVisible() || gammaDimmed_; }

// A blank or missing entry gives the fallback, while a stored "0" counts as a value.
int Abdunklung::settingValue(int number, int fallback) const {
  const QString text = settings_.EinstWerte[1].value(number);
  return text.trimmed().isEmpty() ? fallback : static_cast<int>(Val(text));
}

qint32 Abdunklung::settingColour(int number, qint32 fallback) const {
  const QString text = settings_.EinstFarben[1].value(number);
  return text.trimmed().isEmpty() ? fallback : static_cast<qint32>(Val(text));
}

// The stored value changes just at the switch between bright and dimmed. A repeated dimming call
// must not read it again, or the 1 written here would replace the saved earlier value.
void Abdunklung::setDimmingFactor(double factor) {
  if (gamma_ == nullptr) return;
  const bool dim = factor < 1.0;
  if (dim && !gammaDimmed_) {
    // A crash while dimmed must not leave a dark screen: the next start restores the ramp.
    gammaBeforeDimming_ = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "0");
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "1");
  }
  gamma_->setDimming(factor);
  if (!dim && gammaDimmed_) {
    // Judged after the factor is back at 1: the mark stays 1 if it was 1 before, or if the ramp
    // still differs from the identity.
    const bool rampSet = gammaBeforeDimming_ == QLatin1String("1") || gamma_->ramp() != identityGammaRamp();
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", rampSet ? "1" : "0");
  }
  gammaDimmed_ = dim;
}

void Abdunklung::lightUp() {
  dark_.hide();
  unloadWarnBild();
  dark_.setPicture(QImage());
  setDimmingFactor(1.0);
  dimmed_ = false;
  host_.NaviVordergrund(2);
}

// A moved pointer lightens a dimmed display, a still one darkens a bright display, and otherwise
// the position is just stored. With (0, 0) remembered and the pointer at (300, 200), the first
// step stores the position and the second darkens.
void Abdunklung::Dunkel_Timer() {
  const QPoint pointer = host_.pointer();
  const bool moved = pointer != lastCursor_;
  if (moved || dimmed_) {
    if (moved && dimmed_) lightUp();
  } else {
    host_.rememberForeground();
    const int alpha = settingValue(242, 190);
    if (host_.compositing()) {
      dark_.setGeometry(host_.screenArea());
      // Set before the window shows, so it does not flash opaque. A window left over from a
      // warning may still have alpha 170 and gets the dimming's value back here.
      host_.FensterAlpha(dark_, 0, alpha, kAlpha);
      if (!dark_.isVisible()) showOverlay(dark_);
    } else {
      // Never an opaque black window without a compositor: the gamma ramp darkens instead.
      setDimmingFactor(dimmingFactorOfAlpha(alpha));
    }
    host_.NaviVordergrund(0);
    dimmed_ = true;
  }
  lastCursor_ = pointer;
}

void Abdunklung::showOverlay(OverlayWindow& window) {
  const bool shown = window.isVisible();
  window.show();
  if (!shown) host_.skipTaskbar(window);
}

void Abdunklung::beginWarning() {
  dimmed_ = true;
  // A warning that interrupts dimming (or another warning that did) returns to it at its end.
  warnTag_ = ((!dunkel_.isActive() && warnTag_ != kWarn) || warnTag_ == kAll) ? kAll : kWarn;
  // Stopped after the tag is chosen, because the choice reads whether this timer runs. A second
  // warning finds it stopped, but the tag "Warn" carries the earlier answer on.
  dunkel_.stop();
  lastCursor_ = host_.pointer();
}

OverlayWindow& Abdunklung::loadWarnBild() {
  if (!warnBild_) {
    warnBild_ = std::make_unique<OverlayWindow>();
    warnBild_->installEventFilter(this);
  }
  return *warnBild_;
}

void Abdunklung::unloadWarnBild() { warnBild_.reset(); }

// The dark layer is shown before the canvas that belongs above it. A dark window already up from
// dimming keeps its geometry and alpha, and just its background colour changes.
void Abdunklung::showLayers(Area area, int alpha, qint32 colourKey, const QImage& canvas) {
  const QRect whole = area == Area::Screen ? host_.screenArea() : host_.instrumentWindowArea();
  const bool firstShow = !dark_.isVisible() && !(warnBild_ && warnBild_->isVisible());
  if (firstShow) host_.rememberForeground();
  if (host_.compositing()) {
    if (!dark_.isVisible()) {
      dark_.setGeometry(whole);
      host_.FensterAlpha(dark_, 0, alpha, kAlpha);
    }
    QPalette background = dark_.palette();
    background.setColor(QPalette::Window, colourOf(settingColour(150, 0), false));
    dark_.setPalette(background);
    showOverlay(dark_);
  } else {
    // The warning alone, shaped by its key; the gamma dimming waits for its end.
    setDimmingFactor(1.0);
  }
  OverlayWindow& canvasWindow = loadWarnBild();
  // Must match the size the caller drew for, such as 700 x 380 on an 800 x 480 screen, or
  // paintEvent would scale the canvas.
  canvasWindow.setGeometry(area == Area::Screen ? whole.adjusted(50, 50, -50, -50) : whole);
  canvasWindow.setPicture(canvas);
  showOverlay(canvasWindow);
  host_.FensterAlpha(canvasWindow, colourKey, 0, kColourKey);
  host_.NaviVordergrund(0);
}

void Abdunklung::WarnShow(const QString& BildFile, const QString& MeldText) {
  beginWarning();
  const QRect area = host_.screenArea().adjusted(50, 50, -50, -50);
  showLayers(Area::Screen, kWarningAlpha, kWarningKey, drawWarning(area.size(), BildFile, MeldText));
  warnTimer_.stop();
  warnTimer_.setInterval(1000 * settingValue(150, 8));
  warnTimer_.start();
}

// Index 1 and 2 replace the texts, line, font divisor and alpha, and 2 also the time; other
// indexes keep the caller's values with divisor 22. The line setting used is handed back through
// Trennlinie.
void Abdunklung::ShowBigMessage(int MsgIndex, const QString& BildFile, QString MeldText1,
                                QString MeldText2, int WaitZeit, bool& Trennlinie, int TransWert) {
  Message message{BildFile, MeldText1, MeldText2, 22, Trennlinie};
  int alpha = TransWert;
  if (MsgIndex == 1) {
    message.text1 = QStringLiteral("Klickbereich für Schnell-Startmenü");
    message.text2 = QStringLiteral("Klickbereich für Touchscreen-Menü");
    message.line = true;
    message.fontDivisor = 25;
    alpha = 120;
  } else if (MsgIndex == 2) {
    message.text1 = QStringLiteral(
        "Obere Leiste:\nSortierung, POI in Karte, Übergabe an Navigation\n\nLinke Leiste:\n"
        "Filter, Radiologo, POI-Gruppen");
    message.text2 = QStringLiteral("<- Einfacher Klick: POI-Gruppen An/Aus\nDoppelklick für Umkreissuche");
    message.line = false;
    message.fontDivisor = 30;
    WaitZeit = 15000;
    alpha = 100;
  }
  Trennlinie = message.line;
  beginWarning();
  const QSize size = host_.instrumentWindowArea().size();
  showLayers(Area::InstrumentWindow, alpha, kMessageKey, drawMessage(size, message));
  warnTimer_.stop();
  warnTimer_.setInterval(WaitZeit);
  warnTimer_.start();
}

void Abdunklung::WarnTimer_Timer() {
  warnTimer_.stop();
  const QString tag = warnTag_;
  warnTag_.clear();
  unloadWarnBild();
  dark_.setPicture(QImage());
  if (tag != kAll) {
    // The step below decides at once: an unmoved pointer finds dimmed_ cleared and darkens, a
    // moved one finds it still set and lightens.
    dunkel_.start();
    // Back to the dimming while the pointer has not moved since the warning began.
    if (host_.pointer() == lastCursor_) dimmed_ = false;
    Dunkel_Timer();
    return;
  }
  dunkel_.stop();
  dark_.hide();
  setDimmingFactor(1.0);
  dimmed_ = false;
}

void Abdunklung::startDimming() { dunkel_.start(); }

void Abdunklung::Unload() {
  dunkel_.stop();
  warnTimer_.stop();
  warnTag_.clear();
  unloadWarnBild();
  dark_.hide();
  setDimmingFactor(1.0);
  dimmed_ = false;
}

// Space ends the dimming by feigning a movement: with the pointer at (310, 210) the remembered
// position becomes (1, 210), so the step sees a difference.
void Abdunklung::Form_KeyDown(int KeyCode, int Shift) {
  host_.Form_KeyDown(KeyCode, Shift);
  if (KeyCode != kSpaceKey) return;
  lastCursor_.setX(1);
  Dunkel_Timer();
}

// Both coordinates must differ, so a purely horizontal or vertical movement waits for the next
// timer step.
void Abdunklung::Form_MouseMove(QPoint screenPosition) {
  if (screenPosition.x() != lastCursor_.x() && screenPosition.y() != lastCursor_.y()) Dunkel_Timer();
}

// Reads the host's pointer instead of the event's position, since the remembered position has the
// same source. Keys with a virtual code end here, others go on to the widget.
bool Abdunklung::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    Form_MouseMove(host_.pointer());
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<int> code = virtualKeyOf(key->key(), key->modifiers())) {
      Form_KeyDown(*code, shiftStateOf(key->modifiers()));
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// With h as a fifth of the canvas height, the picture fills the height between 1.2 h at the top
// and 0.2 h at the bottom. The width uses the same factor, so a very wide picture gets a negative
// x and is cut on both sides.
void Abdunklung::drawPicture(QImage& canvas, const QString& file) const {
  cBitmap picture;
  if (file.isEmpty() || picture.LoadFromFile(file) != 0 || picture.Height() <= 0) return;
  // The program's transparent colour RGB(252, 202, 156) is not drawn.
  picture.MakeTransparent(0xFCCA9C);
  const double h = canvas.height() / 5.0;
  const double r = (canvas.height() - 1.4 * h) / picture.Height();
  const int width = static_cast<int>(std::lround(picture.Width() * r));
  const int height = static_cast<int>(std::lround(picture.Height() * r));
  QPainter painter(&canvas);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(host_.drawingQuality());
  graphics.DrawImageRectI(picture.handle(), (canvas.width() - width) / 2,
                          static_cast<int>(std::lround(1.2 * h)), width, height);
  graphics.Dispose();
}

// The shifted shadow in colour 0 goes first so that the text lies over it. The fallback text
// colour 65535 is 255 + 255 * 256, yellow. Without a font nothing is drawn.
void Abdunklung::drawShadowedText(QImage& canvas, const QString& text, QRect box, int fontDivisor,
                                  int shadow) const {
  if (text.isEmpty()) return;
  QString fontName = settings_.EinstWerte[1].value(5).trimmed();
  if (fontName.isEmpty()) fontName = QStringLiteral("MS Sans Serif");
  cFont font;
  if (font.CreateFont(fontName, static_cast<float>(canvas.height()) / fontDivisor, true) != 0) return;
  QPainter painter(&canvas);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  graphics.SetQuality(host_.drawingQuality());
  graphics.DrawString(text, 0, font, 2, 1, box.x() + shadow, box.y() + shadow, box.width(), box.height());
  graphics.DrawString(text, settingColour(151, 65535), font, 2, 1, box.x(), box.y(), box.width(),
                      box.height());
  graphics.Dispose();
}

// At 700 x 380 h is 76 and the margin 7, so the text box spans y 7 to 83, above the picture's top
// at 91.
QImage Abdunklung::drawWarning(QSize size, const QString& picture, const QString& text) const {
  QImage canvas = filledCanvas(size, kWarningKey);
  const int h = canvas.height() / 5;
  drawPicture(canvas, picture);
  const int margin = canvas.width() / 100;
  drawShadowedText(canvas, text, QRect(margin, h / 10, canvas.width() - 2 * margin, h), 22, 3);
  return canvas;
}

// At height 300 h is 60: the first text box spans y 60 to 180, the line lies at 156 and the second
// box starts at 240.
QImage Abdunklung::drawMessage(QSize size, const Message& message) const {
  QImage canvas = filledCanvas(size, kMessageKey);
  const int h = canvas.height() / 5;
  drawPicture(canvas, message.picture);
  drawShadowedText(canvas, message.text1, QRect(0, h, canvas.width(), 2 * h), message.fontDivisor, 2);
  if (message.line) {
    QPainter painter(&canvas);
    cGraphics graphics;
    graphics.CreateFromHdc(&painter);
    graphics.SetQuality(host_.drawingQuality());
    const int y = static_cast<int>(std::lround(2.6 * h));
    graphics.DrawLineI(settingColour(151, 65535), 2, 5, y, canvas.width() - 10, y);
    graphics.Dispose();
  }
  drawShadowedText(canvas, message.text2, QRect(0, 4 * h, canvas.width(), 2 * h), message.fontDivisor, 2);
  return canvas;
}

}  // namespace korvian
