/*
 * Runs the paged start window in one of three modes taken from DialogParameter: 1 is the wizard, 2
 * the start menu and other values the intro. Page texts and button values are read from an ini
 * file in the mode's own data folder; without that file or the background picture the window is
 * marked as failed and no page is shown. Mouse clicks and the step timer meet in press, which
 * changes the page, closes the window, or passes a value on to a menu or a setting. Hit areas are
 * kept in unscaled page coordinates, and scale_ is applied when painting and undone when testing
 * the mouse position.
 */
#include "main/designs/start_pages/demoscreen.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "main/designs/start_pages/demoscreen_host.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/frame_follower.h"
#include "main/shell/window_services/virtual_keys.h"
#include "platform/settings/program_folder.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

constexpr int kClientWidth = 800;   // 12000 twips
constexpr int kClientHeight = 565;  // 8475 twips
constexpr int kLowMonitor = 610;
constexpr int kLowMonitorLift = 3;  // 50 twips
constexpr int kStepMs = 25000;
constexpr int kMenuStartParameter = 2;
constexpr int kWizardParameter = 1;
constexpr int kStartedFromMenu = 20;
constexpr int kIntegratedCheck = 151;  // "Fenster integriert starten"
constexpr int kAutoBrightnessCheck = 207;
constexpr double kMaxValue = 1000;

// The commands of start-menu values: from this value on, the item value - base of that menu.
struct MenuRange {
  int from;
  MenuArray array;
  int base;
};
// Has to stay sorted from the highest start down, because the search takes the first entry that
// fits.
constexpr std::array<MenuRange, 9> kMenuRanges{{{191, MenuArray::MTMaus, 190},
                                                   {171, MenuArray::Minfo, 170},
                                                   {161, MenuArray::MExtra, 160},
                                                   {131, MenuArray::MEinst, 130},
                                                   {71, MenuArray::MOber, 70},
                                                   {51, MenuArray::MLog, 50},
                                                   {41, MenuArray::MKarte, 40},
                                                   {31, MenuArray::MPOI, 30},
                                                   {21, MenuArray::MGPS, 20}}};

}  // namespace

// Takes the first range starting at or below the value: 45 passes over 51 and stops at 41, giving
// MKarte item 5. Values under 21 belong to no menu. The top range has no upper end, so 300 becomes
// MTMaus item 110, and the caller has to check that the item exists.
std::optional<MenuCommand> menuCommandOf(int value) {
  const auto range = std::find_if(kMenuRanges.begin(), kMenuRanges.end(),
                                  [value](const MenuRange& entry) { return value >= entry.from; });
  if (range == kMenuRanges.end()) return std::nullopt;
  return MenuCommand{range->array, value - range->base};
}

// A window of the main window's: the window manager keeps it in front of it.
Demoscreen::Demoscreen(GPSWindow& window, DemoscreenHost& host)
    : QWidget(&window, Qt::Window | Qt::FramelessWindowHint), window_(window), host_(host) {
  setWindowIcon(window.windowIcon());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  const int parameter = window.values().DialogParameter.toInt();
  mode_ = parameter == kWizardParameter      ? Mode::Wizard
          : parameter == kMenuStartParameter ? Mode::Menu
                                             : Mode::Intro;
  modeWord_ = mode_ == Mode::Wizard ? QStringLiteral("Wizard")
              : mode_ == Mode::Menu ? QStringLiteral("Menu")
                                    : QStringLiteral("Intro");
  timerWeiter_.setInterval(kStepMs);
  connect(&timerWeiter_, &QTimer::timeout, this, [this] { Timer_Weiter_Timer(); });
  // The pages step by themselves in the intro only.
  if (mode_ == Mode::Intro) timerWeiter_.start();
  if (mode_ == Mode::Menu && window.isMinimized()) window.showNormal();
  setWindowTitle(modeWord_);
  if (!QFileInfo::exists(pageFile()) || !QFileInfo::exists(folderFile(QStringLiteral("background.jpg")))) {
    failed_ = true;
    // The intro's timer is already running here and would otherwise press "next" on a window
    // without pages.
    timerWeiter_.stop();
    return;
  }
  place();
  ShowButton(mode_ == Mode::Intro ? 0 : 1);
  // The main window can still be framed, placed or resized by the window manager after the start
  // menu opened over it (at a program start on a slow machine), or by the user later.
  if (mode_ == Mode::Menu) {
    new FrameFollower(window_, [this] {
      place();
      // The menu page takes its size from the main window, so it is shown again after each new
      // placement.
      ShowButton(page_);
    }, this);
  }
}

QString Demoscreen::folderFile(const QString& name) const {
  return programPath(window_.values().ProgrammPfad, QStringLiteral("\\Data\\") + modeWord_ + QLatin1Char('\\') + name);
}

QString Demoscreen::pageFile() const { return folderFile(modeWord_ + QStringLiteral(".ini")); }

QString Demoscreen::read(int section, const QString& key, const QString& fallback) const {
  return SystemAPI::INILesen(pageFile(), QString::number(section), key, fallback);
}

QString Demoscreen::general(const QString& key, const QString& fallback) const {
  return SystemAPI::INILesen(pageFile(), QStringLiteral("General"), key, fallback);
}

// Text that Val rejects or that gives NaN counts as the lower limit; other numbers are clamped, so
// "5000" within -1 to 1000 gives 1000.
double Demoscreen::limited(const QString& text, double low, double high) {
  try {
    const double value = Val(text);
    return std::isnan(value) ? low : std::clamp(value, low, high);
  } catch (const VbError&) {
    return low;
  }
}

// Reads a hexadecimal form such as "&HFF&" (255) or else a plain number. Values above the signed
// range keep their 32 bits: "&HFFFFFFFF&" and "4294967295" both give -1. The step through qint64
// is needed because converting an out-of-range double straight to qint32 is undefined.
qint32 Demoscreen::colour(const QString& text) {
  static const QRegularExpression longHex(QStringLiteral("^\\s*&[Hh]([0-9A-Fa-f]{1,8})&\\s*$"));
  const QRegularExpressionMatch match = longHex.match(text);
  if (match.hasMatch()) return static_cast<qint32>(match.captured(1).toUInt(nullptr, 16));
  return static_cast<qint32>(static_cast<qint64>(limited(text, -2147483648.0, 4294967295.0)));
}

void Demoscreen::place() {
  if (mode_ == Mode::Menu) {
    // Over the main window inside its border.
    const int border = knownFrameMargins(window_).left();
    const QRect placed = knownOuterRect(window_).adjusted(border, border, -border, -border);
    setGeometry(placed);
    pageSize_ = placed.size();
    return;
  }
  // The pages keep their drawn size and shrink as a whole on a smaller screen, inside it.
  const QRect screen = host_.screenArea();
  pageSize_ = QSize(kClientWidth, kClientHeight);
  // The tighter direction decides, and 1.0 prevents enlarging. A 640 x 480 screen gives min(1,
  // 0.8, 0.85) = 0.8, so the page is shown at 640 x 452.
  scale_ = screen.isEmpty() ? 1.0
                            : std::min({1.0, double(screen.width()) / kClientWidth,
                                        double(screen.height()) / kClientHeight});
  QRect placed(QPoint(0, 0), (QSizeF(pageSize_) * scale_).toSize());
  placed.moveCenter(screen.center());
  if (screen.height() < kLowMonitor) placed.moveTop(screen.top() - kLowMonitorLift);
  // Keeps the top edge on the screen after centring or lifting: on a screen starting at 0, a top
  // of -3 becomes 0.
  if (!screen.isEmpty()) placed.moveTop(std::max(placed.top(), screen.top()));
  setGeometry(placed);
}

// A page counts as present when it has a text or a title, so the first section with neither ends
// the intro.
bool Demoscreen::pageExists(int page) const {
  if (page > kLastPage) return false;
  return !read(page, QStringLiteral("Text"), QString()).isEmpty() ||
         !read(page, QStringLiteral("Titel"), QString()).isEmpty();
}

// One number covers three stores: up to 100 it is an MEinst item, 101 to 200 an MOber item (104 is
// item 4), and above that an index into EinstCheck. pressWizardPicture splits the number the same
// way.
bool Demoscreen::switchOn(int value) const {
  const MainMenus& menus = window_.menus();
  if (value <= 100) return menus.ticked(MenuArray::MEinst, value);
  if (value <= 200) return menus.ticked(MenuArray::MOber, value - 100);
  return isSet(window_.values().settings.EinstCheck, value);
}

void Demoscreen::clearBorders() {
  for (HitArea& area : areas_) area.border = false;
  update();
}

// Turns the shown position back into page coordinates: at a scale of 0.8, x = 400 becomes 500. The
// search runs from the highest index down, so the higher area wins where two overlap; -1 means
// none was hit.
int Demoscreen::hitAt(QPoint shown) const {
  const QPoint position = (QPointF(shown) / scale_).toPoint();
  for (int index = kHitAreas - 1; index >= 0; --index) {
    const HitArea& area = areas_.at(static_cast<size_t>(index));
    if (area.visible && area.rect.contains(position)) return index;
  }
  return -1;
}

void Demoscreen::DImage_Click(int Index) {
  // Any press but "Start" ends the stepping by time for good.
  if (Index != kStartButton) timerWeiter_.stop();
  press(Index);
}

// Goes to press directly, because DImage_Click would stop the timer after the first step.
void Demoscreen::Timer_Weiter_Timer() { press(kNextButton); }

void Demoscreen::press(int Index) {
  clearBorders();
  if (mode_ == Mode::Menu) {
    // In the menu the area number only selects the page's "Value" key. A missing key counts as 0,
    // which closes the menu, while an unreadable one becomes -1 and does nothing.
    runMenuCommand(static_cast<int>(limited(read(page_, QStringLiteral("Value%1").arg(Index), QStringLiteral("0")), -1, kMaxValue)));
    return;
  }
  // Page numbers are themselves valid indexes, which is how the back and next buttons below reach
  // their page.
  if (Index >= 0 && Index <= kLastPage) return ShowButton(Index);
  switch (Index) {
    case kStartButton:
      // The same button closes the intro but goes back one page in the wizard.
      if (mode_ == Mode::Intro) return static_cast<void>(close());
      return press(page_ - 1);
    case kNextButton:
      if (areas_[kNextButton].tag == QLatin1String("End")) return static_cast<void>(close());
      // The welcome pages end after their last page.
      if (mode_ == Mode::Intro && !pageExists(page_ + 1)) return static_cast<void>(close());
      return press(page_ + 1);
    case kCloseButton:
      if (mode_ == Mode::Wizard) close();
      return;
    case kOnPicture:
    case kOffPicture:
      if (mode_ == Mode::Wizard && boundValue_ > 0) pressWizardPicture(boundValue_, Index == kOnPicture);
      return;
    default: return;
  }
}

void Demoscreen::pressWizardPicture(int value, bool on) {
  ProgramValues& values = window_.values();
  MainMenus& menus = window_.menus();
  if (value > 200) {
    QList<bool>& checks = values.settings.EinstCheck;
    // Checks above 200 are written directly, and an index past the end of the list is ignored. The
    // lower numbers go through a menu click instead.
    if (value < checks.size()) checks[value] = on;
    if (!on && value == kAutoBrightnessCheck) {
      values.GammaStand = -1;
      values.GammaFaktor = -1;
    }
  } else if (value <= 100) {
    // Item 4 (the system check) opens its own window: this one steps aside meanwhile.
    const bool stepAside = on && value == 4;
    if (stepAside) hide();
    menus.click(MenuArray::MEinst, value);
    if (stepAside) show();
  } else {
    menus.click(MenuArray::MOber, value - 100);
  }
  // Shows the page again because the press may have changed the setting it presents.
  ShowButton(page_);
}

// Negative values do nothing, 0 returns to the main window, 1 to 20 open another menu page, and
// higher ones click a main menu item.
void Demoscreen::runMenuCommand(int value) {
  if (value < 0) return;
  if (value >= 1 && value <= 20) return ShowButton(value);
  ProgramValues& values = window_.values();
  if (value == 0) {
    window_.activateWindow();
    if (host_.kilometresToday() < 1 && values.texts.german()) host_.showTouchHint();
    close();
    return;
  }
  const std::optional<MenuCommand> command = menuCommandOf(value);
  // Only the program's own items: a value without one does nothing.
  if (!command || window_.menus().item(command->array, command->index) == nullptr) return;
  // Set only around the click, so code run by the item can read it; it goes back to 0 before the
  // menu closes.
  values.DialogParameter = isSet(values.settings.EinstCheck, kIntegratedCheck) ? kStartedFromMenu : 0;
  window_.menus().click(command->array, command->index);
  values.DialogParameter = 0;
  close();
}

void Demoscreen::customEvent(QEvent* event) {
  // Shows the current page again after a language switch, except in a failed window, which never
  // had one.
  if (event->type() == languageSwitchedEvent() && !failed_) ShowButton(page_);
  QWidget::customEvent(event);
}

void Demoscreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(scale_, scale_);
  painter.drawImage(0, 0, canvas_);
  painter.setPen(Qt::black);
  for (const HitArea& area : areas_) {
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk to keep the border inside its area.
    if (area.visible && area.border) painter.drawRect(area.rect.adjusted(0, 0, -1, -1));
  }
}

void Demoscreen::mousePressEvent(QMouseEvent* event) {
  // Remembers the area for the release. Only a left press outside all areas starts dragging the
  // window.
  pressedArea_ = hitAt(event->position().toPoint());
  if (pressedArea_ >= 0 || event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragStart_ = event->globalPosition().toPoint();
  setCursor(Qt::SizeAllCursor);
}

void Demoscreen::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    // Global coordinates are needed because the window moves under the mouse. Resetting the start
    // each time makes every move add just the newest step.
    const QPoint now = event->globalPosition().toPoint();
    move(pos() + now - dragStart_);
    dragStart_ = now;
    return;
  }
  const int hit = hitAt(event->position().toPoint());
  // With no hit the index is -1, which matches no area and so clears all borders.
  for (int index = 0; index < kHitAreas; ++index) areas_.at(static_cast<size_t>(index)).border = index == hit;
  update();
}

void Demoscreen::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    dragging_ = false;
    unsetCursor();
    return;
  }
  const int pressed = pressedArea_;
  pressedArea_ = -1;
  // Counts as a click only when the button is released over the area where it was pressed, so
  // sliding off cancels it.
  if (pressed >= 0 && hitAt(event->position().toPoint()) == pressed) DImage_Click(pressed);
}

void Demoscreen::keyPressEvent(QKeyEvent* event) {
  // In the menu, Escape is not handled here and goes to the host like other keys.
  if (event->key() == Qt::Key_Escape && mode_ != Mode::Menu) {
    timerWeiter_.stop();
    close();
    return;
  }
  // Keys without a virtual key code are dropped.
  if (const std::optional<int> code = virtualKeyOf(event->key(), event->modifiers())) {
    host_.Form_KeyDown(*code, shiftStateOf(event->modifiers()));
  }
}

}  // namespace korvian
