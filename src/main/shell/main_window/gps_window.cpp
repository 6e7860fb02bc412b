/*
 * Builds the main window and reports its geometry in twips while Qt works in pixels. The
 * constructor sets title, font and black background, creates the menus, the controls from a design
 * table and the timers, and then sizes the window so that the area below the menu bar has the
 * design size. The window's own values go out through windowValues and come back through
 * applyWindowValues, which ends in MoveWindow. A language load reaches the menus through the
 * LanguageHost overrides, where a gap in a menu array is skipped or reported as no caption.
 */
#include "main/shell/main_window/gps_window.h"

#include "common/drawing/colour.h"
#include "common/drawing/font_substitution.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/main_window/instrument_controls.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/notices/window_prompts.h"

#include <QAction>
#include <QLayout>
#include <QMenuBar>

#include <cmath>

namespace korvian {
namespace {

int twipsOf(int pixels) { return static_cast<int>(pixelsToTwips(pixels)); }
// Rounds to the nearest pixel, so a twips length that is no whole number of pixels comes back
// changed from twipsOf.
int pixelsOf(int twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); }

// Each MainTimer needs a row: timer() looks its argument up with at(), which throws for one that
// was not created.
struct TimerDesign {
  MainTimer timer;
  const char* name;
  int intervalMs;
  bool running;
};

constexpr TimerDesign kTimers[] = {
    {MainTimer::CommTimer, "CommTimer", 105, true},
    {MainTimer::AblaufTimer, "AblaufTimer", 150, false},
    {MainTimer::SplitterTimer, "SplitterTimer", 1000, false},
    {MainTimer::WorkTimer, "WorkTimer", 800, false},
    {MainTimer::PlayerTimer, "PlayerTimer", 155, false},
    {MainTimer::Maustimer, "Maustimer", 4950, false},
};

}  // namespace

// WidgetPrompts is given a pointer to values_.texts, so values_ has to stay declared before
// ownPrompts_ in the class. Prompts passed in are borrowed and must outlive their use here;
// ownPrompts_ is then empty.
GPSWindow::GPSWindow(WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      ownPrompts_(prompts == nullptr ? std::make_unique<WidgetPrompts>(this, &values_.texts) : nullptr),
      prompts_(prompts == nullptr ? ownPrompts_.get() : prompts),
      area_(new QWidget(this)) {
  setObjectName(QStringLiteral("GPSWindow"));
  setWindowTitle(values_.ProgrammName);
  QFont windowFont = font();
  windowFont.setFamily(installedFamilyFor(fontName_));
  windowFont.setPointSizeF(8);
  setFont(windowFont);
  area_->setObjectName(QStringLiteral("InstrumentArea"));
  area_->setAutoFillBackground(true);
  QPalette background = area_->palette();
  background.setColor(QPalette::Window, Qt::black);
  area_->setPalette(background);
  setCentralWidget(area_);
  menus_ = new MainMenus(*menuBar(), *this);
  createControls();
  createTimers();
  // The menu bar takes its height from the window, so its size hint is added to leave the area the
  // full design height.
  resize(pixelsOf(kDesignInnerWidth),
         pixelsOf(kDesignInnerHeight) + menuBar()->sizeHint().height());
  // ScaleWidth and ScaleHeight read the actual size of the area, so it is laid out now and not at
  // the first show.
  layout()->activate();
}

// Defined here because unique_ptr needs the complete WindowPrompts to delete it, and the header
// only declares that class.
GPSWindow::~GPSWindow() = default;

void GPSWindow::createControls() {
  int tabIndex = 0;
  for (const ControlDesign& design : instrumentControlDesigns()) {
    auto* control = new WindowControl(QString::fromLatin1(design.name), design.kind, area_);
    control->setFontName(QStringLiteral("Arial"));
    control->setFontSize(design.fontSize);
    control->setFontBold(design.bold);
    control->setForeColor(design.foreColor);
    control->setBackColor(0);
    control->setBackStyle(WindowControl::kTransparent);
    control->setAlignment(design.alignment);
    control->setTag(QString::fromLatin1(design.tag));
    // Table order is tab order: the counter starts at 0 and controls_ is filled in the same order.
    control->setTabIndex(tabIndex++);
    control->Move(design.left, design.top, design.width, design.height);
    control->setAutoSize(design.autoSize);
    control->setVisible(design.visible);
    controls_.append(control);
  }
}

void GPSWindow::createTimers() {
  for (const TimerDesign& design : kTimers) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(design.name));
    timer->setInterval(design.intervalMs);
    if (design.running) timer->start();
    timers_[design.timer] = timer;
  }
}

WindowControl* GPSWindow::control(const QString& name) const {
  for (WindowControl* control : controls_) {
    if (control->objectName() == name) return control;
  }
  return nullptr;
}

int GPSWindow::WinLeft() const { return twipsOf(frameGeometry().left()); }
int GPSWindow::WinTop() const { return twipsOf(frameGeometry().top()); }
int GPSWindow::WinWidth() const { return twipsOf(frameGeometry().width()); }
int GPSWindow::WinHeight() const { return twipsOf(frameGeometry().height()); }
int GPSWindow::ScaleWidth() const { return twipsOf(area_->width()); }
int GPSWindow::ScaleHeight() const { return twipsOf(area_->height()); }

void GPSWindow::MoveWindow(int left, int top, int width, int height) {
  // move() takes the outer corner but resize() a size without the frame, so the frame's share is
  // subtracted: an outer width of 816 pixels with 16 of frame leaves 800. A size smaller than the
  // frame becomes 0.
  const int frameWidth = frameGeometry().width() - geometry().width();
  const int frameHeight = frameGeometry().height() - geometry().height();
  move(pixelsOf(left), pixelsOf(top));
  resize(std::max(0, pixelsOf(width) - frameWidth), std::max(0, pixelsOf(height) - frameHeight));
  layout()->activate();  // the inner area follows at once, also while the window is hidden
}

ControlValues GPSWindow::windowValues() const {
  const QFont& shown = font();
  // The order must follow the fields of ControlValues, where top comes before left. The name is
  // fontName_ and not the font's family, which may be an installed substitute; the three empty
  // entries are the label properties.
  return {fontName_,         shown.pointSizeF(),  shown.bold(),
          shown.italic(),    shown.strikeOut(),   shown.underline(),
          foreColor_,        windowsColourOf(area_->palette().color(QPalette::Window)),
          std::nullopt,      std::nullopt,        std::nullopt,
          WinTop(),          WinLeft(),           WinWidth(),
          WinHeight()};
}

void GPSWindow::applyWindowValues(const ControlValues& values) {
  fontName_ = values.FontName;
  QFont changed = font();
  changed.setFamily(installedFamilyFor(values.FontName));
  if (values.FontSize > 0) changed.setPointSizeF(values.FontSize);
  changed.setBold(values.FontBold);
  changed.setItalic(values.FontItalic);
  changed.setStrikeOut(values.FontStrikethru);
  changed.setUnderline(values.FontUnderline);
  setFont(changed);
  foreColor_ = values.ForeColor;
  QPalette background = area_->palette();
  // setColor puts a plain brush in place of a picture brush, so a background image has to be shown
  // after this call.
  background.setColor(QPalette::Window, colourOf(values.BackColor, false));
  area_->setPalette(background);
  MoveWindow(values.PosLeft, values.PosTop, values.WinWidth, values.WinHeight);
}

void GPSWindow::setBackgroundPicture(const QPixmap& picture) {
  picture_ = picture;
  showBackground(picture);
}

void GPSWindow::showBackground(const QPixmap& shown) {
  QPalette background = area_->palette();
  const QColor colour = background.color(QPalette::Window);
  // The brush keeps the colour along with the image, so windowValues can still report it and a
  // null image brings back the plain colour.
  background.setBrush(QPalette::Window, shown.isNull() ? QBrush(colour) : QBrush(colour, shown));
  area_->setPalette(background);
}

void GPSWindow::SetzeCaption(const QString& caption) {
  if (!values_.EmbeddedModus) setWindowTitle(caption);
}

void GPSWindow::Hinweis(const QString& text, int category, bool withSound, int seconds) {
  if (noticeSink_ != nullptr) noticeSink_->Hinweis(text, category, withSound, seconds);
}

bool GPSWindow::askGoOnWithOldLanguageFile(const QString& title, const QString& question) {
  return prompts_->askYesNo(title, question);
}

void GPSWindow::showMenuKeyWarning(const QString& warning) {
  prompts_->message(WindowPrompts::Icon::Critical, QStringLiteral("Fehler"), warning);
}

int GPSWindow::menuUpperIndex(MenuArray array) const {
  return menus_->items(array).upperBound();
}

std::optional<QString> GPSWindow::menuCaption(MenuArray array, int index) const {
  const QAction* item = menus_->item(array, index);
  if (item == nullptr) return std::nullopt;
  // A separator is reported as "-", the same text that setMenuCaption turns into a separator; a
  // gap gives no value, which differs from an empty caption.
  return item->isSeparator() ? QStringLiteral("-") : menus_->caption(array, index);
}

void GPSWindow::setMenuCaption(MenuArray array, int index, const QString& caption) {
  QAction* item = menus_->item(array, index);
  if (item == nullptr) return;
  item->setSeparator(caption == QLatin1String("-"));
  menus_->setCaption(array, index, caption);
}

void GPSWindow::setMenuVisible(MenuArray array, int index, bool visible) {
  if (QAction* item = menus_->item(array, index)) item->setVisible(visible);
}

void GPSWindow::setLanguageMenu(const QList<LanguageMenuEntry>& entries) {
  menus_->setLanguageMenu(entries);
}

void GPSWindow::reloadTrafficWindowCaptions() {
  if (trafficReload_) trafficReload_();
}

}  // namespace korvian
