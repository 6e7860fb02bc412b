/*
 * Builds the touch form, a frameless window with a bar of picture buttons and a menu of labels
 * below it, and handles its layout, life cycle and input. The constructor creates the controls
 * with built-in places, then Form_Load applies the layout file, builds the menu and shows the
 * form. Mouse events of the controls arrive in eventFilter, which turns them into drags or clicks.
 * Drawing goes to canvas_, which paintEvent lays over the background. Once unloaded_ is set,
 * activations, language switches and mouse input no longer act.
 */
#include "main/designs/touchscreen/touchscreen.h"

#include "common/drawing/colour.h"
#include "common/drawing/font_substitution.h"
#include "common/files/ini_file.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_objects.h"
#include "main/designs/touchscreen/touchscreen_host.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/main_window/control_font_colours.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/window_services/transparency.h"
#include "main/shell/window_services/virtual_keys.h"
#include "platform/settings/registry.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace korvian {
namespace {

constexpr int kAutoexitMs = 1000;
// The back colour a pressed button shows in plain drawing.
constexpr qint32 kPressedColour = 0x00C0C0C0;
constexpr int kMenuAlwaysOnTop = 12;  // MEinst(12) "Als Symbol immer vorne"
constexpr int kTopmostWithAltDesign = 220;

// Rounds to the nearest pixel, so a place read back through Left() or Top() can differ slightly
// from the twips given to Move.
int pixels(int twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); }
int twips(int pixels) { return static_cast<int>(pixelsToTwips(pixels)); }

// The bar's pictures lie in the program folder.
QString barPicture(const QString& programFolder, const QString& name) {
  return QDir(programFolder).filePath(QStringLiteral("Data/Touch/") + name + QStringLiteral(".png"));
}

// Takes the control's present state, which applyLayout hands to readTouchObject along with the
// control's section.
TouchObjectValues valuesOf(const WindowControl& control) {
  TouchObjectValues values;
  readFontAndColours(control, values);
  values.BackStyle = control.BackStyle();
  values.AutoSize = control.AutoSize();
  values.Visible = control.Visible();
  values.ToolTipText = control.toolTip();
  values.Top = control.Top();
  values.Left = control.Left();
  values.Width = control.Width();
  values.Height = control.Height();
  return values;
}

}  // namespace

// The form has no parent widget, so its owner must delete it; the controls are its children and go
// with it. They are created from bottom to top, since Qt places a later sibling above an earlier
// one.
Touchscreen::Touchscreen(GPSWindow& window, TouchscreenHost& host, TouchZustand& zustand, Unload unload)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      window_(window),
      host_(host),
      zustand_(zustand),
      unload_(std::move(unload)) {
  setObjectName(QStringLiteral("Touchscreen"));
  setWindowTitle(QString());
  const QString folder = window_.values().ProgrammPfad;
  move_ = addControl("T_Move", WindowControl::Kind::PictureBox, 90, 90, 780, 600, barPicture(folder, "Move"));
  minim_ = addControl("T_Minim", WindowControl::Kind::PictureBox, 990, 90, 780, 600, barPicture(folder, "Minim"));
  // The open button lies over the collapse button: the bar shows it, the menu hides it.
  maxm_ = addControl("T_Maxm", WindowControl::Kind::PictureBox, 990, 90, 780, 600, barPicture(folder, "Maxm"));
  stop_ = addControl("T_StopControl", WindowControl::Kind::PictureBox, 1935, 90, 780, 600, barPicture(folder, "Stop"));
  pause_ = addControl("T_PauseControl", WindowControl::Kind::PictureBox, 2835, 90, 780, 600, barPicture(folder, "Pause"));
  play_ = addControl("T_PlayControl", WindowControl::Kind::PictureBox, 3735, 90, 705, 600, barPicture(folder, "Play"));
  next_ = addControl("T_FWDControl", WindowControl::Kind::PictureBox, 4545, 90, 780, 600, barPicture(folder, "Next"));
  // The four outline labels are created before the title and at the same place, so the white text
  // lies on top of them.
  for (int n = 0; n < 4; ++n) {
    songLabels_[static_cast<size_t>(n)] = addControl("T_SongLabel", WindowControl::Kind::Label, 5445, 90, 4065, 600);
    songLabels_[static_cast<size_t>(n)]->hide();
  }
  songText_ = addControl("T_SongText", WindowControl::Kind::Label, 5445, 90, 4065, 600);
  constexpr std::array<qint32, 3> kExtraColours{0x00C0E0FF, 0x0080C0FF, 0x000080FF};
  for (int n = 0; n < 3; ++n) {
    const QByteArray name = "T_Extra" + QByteArray::number(n + 1);
    // The three buttons stand 855 twips apart, at 9810, 10665 and 11520.
    WindowControl* extra = addControl(name.constData(), WindowControl::Kind::PictureBox, 9810 + 855 * n, 90, 780, 600);
    extra->setBackColor(kExtraColours[static_cast<size_t>(n)]);
    extra->hide();
    extras_[static_cast<size_t>(n)] = extra;
  }
  for (WindowControl* title : songLabels_) title->setBackStyle(WindowControl::kTransparent);
  songText_->setBackStyle(WindowControl::kTransparent);
  songText_->setForeColor(0xFFFFFF);
  // The outline labels take the title's back colour: black around white letters.
  songText_->setBackColor(0);
  songText_->setFontName(QStringLiteral("Arial"));
  songText_->setFontSize(8.25);
  songText_->setFontBold(true);
  maxm_->hide();
  minim_->hide();
  // Label 0 is the pattern that label() copies and is never a menu button itself. Its tag "X"
  // keeps Einst_Laden from applying a layout section to it.
  WindowControl* pattern = addControl("Lab", WindowControl::Kind::Label, 0, 0, 1200, 600);
  pattern->setTag(QStringLiteral("X"));
  pattern->setBackColor(kPressedColour);
  pattern->setBackStyle(WindowControl::kTransparent);
  pattern->hide();
  lab_.add(0, pattern);
  hauptMenu_ = addControl("HauptMenu", WindowControl::Kind::Label, 300, 0, 3000, 600);
  beenden_ = addControl("Beenden", WindowControl::Kind::Label, 6000, 0, 3000, 600);
  for (WindowControl* button : {hauptMenu_, beenden_}) {
    button->setBackColor(kPressedColour);
    button->setBackStyle(WindowControl::kTransparent);
  }
  // The program symbol lies above the drag handle, so a tap reaches it.
  symbol_ = addControl("T_ProgSymbol", WindowControl::Kind::PictureBox, 0, 0, 780, 600);
  symbol_->hide();
  setFormFont(QStringLiteral("Arial"), true);
  setFocusPolicy(Qt::StrongFocus);
  autoexit_.setInterval(kAutoexitMs);
  connect(&autoexit_, &QTimer::timeout, this, [this] { Autoexit_Timer(); });
  // The first Move also creates the canvas, whose size must match the form's.
  Move(0, 0, 12000, 9000);
}

// Deleting the form without unloading it first still resets the shared state; after an earlier
// unload the call does nothing.
Touchscreen::~Touchscreen() { Form_Unload(); }

// Takes twips. The control is entered in controls_, the list Einst_Laden lays out, and its events
// are routed through eventFilter.
WindowControl* Touchscreen::addControl(const char* name, WindowControl::Kind kind, int left, int top, int width,
                                       int height, const QString& picture) {
  auto* control = new WindowControl(QLatin1String(name), kind, this);
  control->Move(left, top, width, height);
  if (kind == WindowControl::Kind::PictureBox) control->setBackColor(0);
  if (!picture.isEmpty()) control->setPixmap(QPixmap(picture));
  control->installEventFilter(this);
  controls_.append(control);
  return control;
}

// Makes a menu label the first time its number is asked for and returns the same one afterwards.
// These labels are not added to controls_, so the layout file does not place them one by one.
WindowControl& Touchscreen::label(int index) {
  if (WindowControl* existing = lab_.at(index)) return *existing;
  const WindowControl& pattern = *lab_.at(0);
  auto* made = new WindowControl(QStringLiteral("Lab"), WindowControl::Kind::Label, this);
  made->Move(pattern.Left(), pattern.Top(), pattern.Width(), pattern.Height());
  made->setBackStyle(pattern.BackStyle());
  made->setBackColor(pattern.BackColor());
  made->setTag(QStringLiteral("X"));
  made->installEventFilter(this);
  made->hide();
  lab_.add(index, made);
  // The program symbol stays on top.
  symbol_->raise();
  return *made;
}

// Returns -1 for a control that is not a menu label; eventFilter relies on this to tell the two
// apart.
int Touchscreen::labIndexOf(const WindowControl* control) const {
  for (int index : lab_.indexes()) {
    if (lab_.at(index) == control) return index;
  }
  return -1;
}

int Touchscreen::Left() const { return twips(geometry().x()); }
int Touchscreen::Top() const { return twips(geometry().y()); }
int Touchscreen::Width() const { return twips(geometry().width()); }
int Touchscreen::Height() const { return twips(geometry().height()); }

void Touchscreen::Move(int left, int top, int width, int height) {
  // Even a width or height of 0 leaves one pixel, so the canvas can be created.
  setGeometry(pixels(left), pixels(top), std::max(1, pixels(width)), std::max(1, pixels(height)));
  // A resize keeps what was drawn, aligned to the top left corner: a larger form gains transparent
  // space, a smaller one cuts the drawing off.
  if (canvas_.size() != size()) {
    QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    QPainter painter(&resized);
    painter.drawImage(0, 0, canvas_);
    canvas_ = std::move(resized);
  }
}

bool Touchscreen::check(int number) const { return isSet(window_.values().settings.EinstCheck, number); }

// A number beyond the end of the list gives an empty string, which callers can treat as a setting
// not made.
QString Touchscreen::value(int number) const { return window_.values().settings.EinstWerte[1].value(number); }

int Touchscreen::countdownStart() const {
  const QString text = value(213).trimmed();
  // Only an empty setting means the default of 6; "0" stays 0.
  return text.isEmpty() ? 6 : static_cast<int>(Val(text));
}

bool Touchscreen::fullScreen() const { return window_.menus().ticked(MenuArray::MOber, 4); }

bool Touchscreen::mainMenuHidden() const {
  // Check 221 counts only while the alternative design is active; full screen hides the menu by
  // itself.
  return fullScreen() || (window_.values().AltDesignActive && check(221));
}

void Touchscreen::setFormFont(const QString& name, bool bold) {
  fontName_ = name;
  fontBold_ = bold;
  // Only the QFont takes the substituted family. fontName_ keeps the name asked for, so it can be
  // passed on as the form's font name.
  QFont font(installedFamilyFor(name));
  font.setPointSizeF(12);
  font.setBold(bold);
  // The slant comes from the field, so fontItalic_ must be set before this method is called.
  font.setItalic(fontItalic_);
  setFont(font);
}

void Touchscreen::setBackColor(qint32 colour) {
  backColor_ = colour;
  update();
}

void Touchscreen::clearCanvas() {
  // Replaces the canvas at the form's present size. Everything drawn is lost, the separator
  // included, and the background shows through again.
  canvas_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  canvas_.fill(Qt::transparent);
  update();
}

void Touchscreen::drawSeparator() {
  if (canvas_.isNull()) return;
  QPainter painter(&canvas_);
  painter.setPen(colourOf(foreColor_, false));
  const int y = pixels(barHeight_);
  // The line ends 100 twips short of both edges and goes onto the canvas, so it lasts until the
  // canvas is cleared.
  painter.drawLine(pixels(100), y, pixels(Width() - 100), y);
  update();
}

void Touchscreen::alpha(qint32 colourKey, int value, int flags) {
  if (host_.compositing()) return host_.FensterAlpha(*this, colourKey, value, flags);
  // Without a compositing manager the form stays opaque; a colour key still shapes it.
  if ((flags & kColourKey) != 0) return host_.FensterAlpha(*this, colourKey, std::min(value, 254), kColourKey);
  host_.FensterAlpha(*this, 0, 255, kAlpha);
}

void Touchscreen::makeTopmost() { host_.makeTopmost(*this); }

void Touchscreen::showForm() {
  // A form already on screen is left alone, so skipTaskbar runs once for each time it is shown.
  if (isVisible()) return;
  show();
  host_.skipTaskbar(*this);
}

// Reading the layout file ---------------------------------------------------------------------

void Touchscreen::Einst_Laden() {
  const QString file = touchLayoutFile(window_.values().ProgrammPfad);
  general_ = readTouchGeneral(file);
  buttonFontSize_ = general_.fontSize;
  // Without a layout the controls keep their places from the constructor; only the font is read,
  // from the registry.
  if (!general_.layout) {
    const QString key = QLatin1String(kTouchMenuKey);
    const QString name = Registry::StringLesen(Registry::HKEY_CURRENT_USER, key, QStringLiteral("FontName"), fontName_);
    const std::optional<bool> bold = touchBoolean(
        Registry::StringLesen(Registry::HKEY_CURRENT_USER, key, QStringLiteral("FontBold"), fontBold_ ? -1 : 0));
    // An empty name or a bold value that cannot be read leaves the present font setting in place.
    setFormFont(name.isEmpty() ? fontName_ : name, bold.value_or(fontBold_));
    highlight_ = 65535;
    return;
  }
  applyFormLayout();
  for (WindowControl* control : controls_) {
    if (control->Tag() == QLatin1String("X")) continue;
    applyLayout(*control);
    // Pending events are handled between the controls, so other handlers can run while the layout
    // is only partly applied.
    QCoreApplication::processEvents();
  }
}

void Touchscreen::applyFormLayout() {
  const QString file = touchLayoutFile(window_.values().ProgrammPfad);
  const QString section = QLatin1String(kTouchLayoutSection);
  TouchObjectValues current;
  // The form's present values go in with the request, just as valuesOf does for a control.
  current.FontName = fontName_;
  current.FontSize = font().pointSizeF();
  current.FontBold = fontBold_;
  current.FontItalic = fontItalic_;
  current.ForeColor = foreColor_;
  current.BackColor = backColor_;
  current.Top = Top();
  current.Left = Left();
  current.Width = Width();
  current.Height = Height();
  const TouchObjectValues read = readTouchObject(file, section, current);
  // Must come before setFormFont, which builds the font from this field.
  fontItalic_ = read.FontItalic;
  setFormFont(read.FontName, read.FontBold);
  foreColor_ = read.ForeColor;
  setBackColor(read.BackColor);
  Move(read.Left, read.Top, read.Width, read.Height);
  const QString picture = touchPicture(file, section, window_.values().ProgrammPfad);
  if (!picture.isEmpty()) {
    const QPixmap loaded(picture);
    // A picture that cannot be loaded leaves the earlier one standing.
    if (!loaded.isNull()) picture_ = loaded;
  }
  // The layout's place is the bar's stored place too.
  QStringList& values = window_.values().settings.EinstWerte[1];
  // Indexes 92 and 93 are written below, so the list needs at least 94 entries.
  if (values.size() > 93) {
    values[92] = SystemAPI::INILesen(file, section, QStringLiteral("PosTop"), QString());
    values[93] = SystemAPI::INILesen(file, section, QStringLiteral("PosLeft"), QString());
    // The file gives pixels and the setting holds whole twips. When the entry is no number, the
    // form's own place is stored instead.
    if (const auto top = touchNumber(values[92])) values[92] = QString::number(std::lround(pixelsToTwips(*top)));
    else values[92] = QString::number(read.Top);
    if (const auto left = touchNumber(values[93])) values[93] = QString::number(std::lround(pixelsToTwips(*left)));
    else values[93] = QString::number(read.Left);
  }
  const std::optional<double> highlight =
      touchNumber(SystemAPI::INILesen(file, section, QStringLiteral("ActivColor"), 65535));
  // The step through 64 bits admits unsigned colour values: 4294967295 does not fit into 32 signed
  // bits and becomes -1.
  highlight_ = highlight ? static_cast<qint32>(static_cast<qint64>(*highlight)) : 65535;
}

void Touchscreen::applyLayout(WindowControl& control) {
  const QString file = touchLayoutFile(window_.values().ProgrammPfad);
  // The object name is the section name, so the four outline labels all read the section
  // T_SongLabel.
  const QString section = control.objectName();
  const TouchObjectValues read = readTouchObject(file, section, valuesOf(control));
  applyFontAndColours(control, read);
  control.setBackStyle(read.BackStyle);
  control.setAutoSize(read.AutoSize);
  control.setVisible(read.Visible);
  control.setToolTip(read.ToolTipText);
  control.Move(read.Left, read.Top, read.Width, read.Height);
  if (control.kind() != WindowControl::Kind::PictureBox) return;
  const QString picture = touchPicture(file, section, window_.values().ProgrammPfad);
  if (picture.isEmpty()) return;
  const QPixmap loaded(picture);
  if (!loaded.isNull()) control.setPixmap(loaded);
}

// Loading and unloading -----------------------------------------------------------------------

void Touchscreen::Form_Load() {
  // Comes first because the transparency used next is read here.
  Einst_Laden();
  alpha(0, general_.transparency, kAlpha);
  if (zustand_.TouchMenuRechts == -1) zustand_.TouchMenuRechts = kStartPage;
  if (window_.values().EmbeddedModus) setWindowTitle(window_.values().ProgrammName);
  autoexit_.start();
  if (zustand_.TouchStartModus == 0 && window_.menus().ticked(MenuArray::MEinst, kMenuAlwaysOnTop)) {
    zustand_.TouchStartModus = 1;
  }
  // Set before the form is shown, so that the activation which follows does not build the menu a
  // second time.
  firstActivation_ = true;
  countdown_ = countdownStart();
  Menu_Anzeigen();
  // The form can be unloaded while the menu is being built; it must not be shown after that.
  if (unloaded_) return;
  // Start modes 2 and 3 collapse the form before it becomes visible, so the full menu does not
  // appear first.
  if (zustand_.TouchStartModus > 1) T_Minim_Click();
  showForm();
  drawSeparator();
  if (check(kTopmostWithAltDesign) && window_.values().AltDesignActive) makeTopmost();
}

void Touchscreen::Form_Unload() {
  // Both the loader's path and the destructor may end here; the flag makes the second call
  // harmless. The pages in the shared state are left as they are.
  if (unloaded_) return;
  unloaded_ = true;
  autoexit_.stop();
  zustand_.TouchStartModus = 0;
  zustand_.TouchMinimiert = false;
}

// Events ------------------------------------------------------------------------------------

bool Touchscreen::event(QEvent* event) {
  // A form hidden by a button that opened another window keeps its countdown to closing.
  if (event->type() == QEvent::WindowActivate && !unloaded_ && isVisible()) {
    // Returning to the form builds the menu afresh, so changed ticks and captions show; a
    // collapsed form has no menu to renew.
    if (!zustand_.TouchMinimiert && !firstActivation_) Menu_Anzeigen();
    countdown_ = countdownStart();
    firstActivation_ = false;
  }
  return QWidget::event(event);
}

void Touchscreen::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent() && !unloaded_ && !zustand_.TouchMinimiert) Menu_Anzeigen();
  QWidget::customEvent(event);
}

void Touchscreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colourOf(backColor_, false));
  // The order matters: the picture covers the back colour, and the transparent canvas lets both
  // show through.
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
  painter.drawImage(0, 0, canvas_);
}

void Touchscreen::keyPressEvent(QKeyEvent* event) {
  // A key with a virtual key code goes to the host and stops here; others take Qt's normal way.
  if (const std::optional<int> code = virtualKeyOf(event->key(), event->modifiers())) {
    host_.Form_KeyDown(*code, shiftStateOf(event->modifiers()));
    return;
  }
  QWidget::keyPressEvent(event);
}

bool Touchscreen::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<WindowControl*>(watched);
  // After unloading, clicks and drags are no longer acted on, even if the widgets still exist.
  if (control == nullptr || unloaded_) return QWidget::eventFilter(watched, event);
  const bool drag = control == move_ || control == songText_ || control == symbol_;
  const int lab = labIndexOf(control);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A drag starts only with the left button alone, but a move goes on as long as the left
      // button is among those held.
      if (drag && mouse->buttons() == Qt::LeftButton) dragStart(*control, mouse->position().toPoint());
      if (lab >= 0 || control == hauptMenu_ || control == beenden_) pressFeedback(*control, true);
      return false;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (drag && (mouse->buttons() & Qt::LeftButton)) dragMove(*control, mouse->position().toPoint());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // The pressed look is taken back before the position is tested, so a finger that slid off
      // the button does not leave it marked.
      if (lab >= 0 || control == hauptMenu_ || control == beenden_) pressFeedback(*control, false);
      // The drag controls finish in dragEnd and never reach the click branches below.
      if (drag) {
        dragEnd(*control);
        return false;
      }
      // A release inside the control is its click.
      if (!control->rect().contains(mouse->position().toPoint())) return false;
      // A click may delete the form, so no member may be touched after the handler returns.
      QPointer<Touchscreen> alive(this);
      if (lab >= 0) Lab_Click(lab);
      else if (control == hauptMenu_) HauptMenu_Click();
      else if (control == beenden_) Beenden_Click();
      else if (control == maxm_) T_Maxm_Click();
      else if (control == minim_) T_Minim_Click();
      else if (control == play_) T_PlayControl_Click();
      else if (control == pause_) T_PauseControl_Click();
      else if (control == stop_) T_StopControl_Click();
      else if (control == next_) T_FWDControl_Click();
      else if (control == extras_[0]) T_Extra_Click(1);
      else if (control == extras_[1]) T_Extra_Click(2);
      else if (control == extras_[2]) T_Extra_Click(3);
      // True stops Qt from passing the event on to a control that was deleted together with the
      // form.
      return alive.isNull();
    }
    // Qt sends this in place of the second press, and a release follows. A double click on Stop
    // therefore runs its click handler on both releases, with this call between them.
    case QEvent::MouseButtonDblClick:
      if (control == stop_) T_StopControl_DblClick();
      return false;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace korvian
