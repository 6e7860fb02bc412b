// The touch form's bar: placing, collapsing and opening, moving, the program symbol, the player
// and user buttons and the one-second upkeep.
#include "main/designs/touchscreen/touch_user_button.h"
#include "main/designs/touchscreen/touchscreen.h"
#include "main/designs/touchscreen/touchscreen_host.h"

#include "common/drawing/colour.h"
#include "common/files/ini_file.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/window_services/transparency.h"

#include <QApplication>
#include <QPointer>
#include <QTime>

#include <cmath>

namespace korvian {
namespace {

// Switches the touch form between open menu and collapsed bar and keeps it current in between.
// `TouchMinimiert` in the shared state tells the two apart: collapsing sets it near its end,
// opening clears it before the menu is drawn, and placing, dragging, player keys and the timer
// branch on it. The place of a dragged bar goes through entries 92 and 93 of the main window's
// settings, where the next collapse finds it. Running the event loop or calling the host may
// unload the form, so a check often follows before members are touched again.
constexpr int kBarHeight = 800;
constexpr int kDragAlpha = 80;
constexpr int kSongLeft = 5445;
// Four copies of the title lie 10 twips left and right of `kSongLeft`; together with their shifted
// tops they form an outline around the title text.
constexpr std::array<int, 4> kSongLabelLefts{5435, 5455, 5435, 5455};
// Numbers passed to `check`. 150, 151, 201 and 212 together decide what a tap on the symbol does;
// 213 spreads the menu over the monitor.
constexpr int kQuickStartCheck = 150;
constexpr int kIntegratedCheck = 151;
constexpr int kTouchCheck = 201;
constexpr int kTouchMenuCheck = 212;
constexpr int kWholeScreenCheck = 213;
constexpr int kForegroundCheck = 214;
constexpr int kTopmostWithAltDesign = 220;
constexpr double kNight = 2;

bool numeric(const QString& text) { return touchNumber(text).has_value(); }

// Half to the even number, as the original rounds a font size.
double evenRounded(double value) { return std::nearbyint(value); }

}  // namespace

void Touchscreen::SetzeForm() {
  if (zustand_.TouchMinimiert) return;
  const QRect monitor = host_.screenArea();
  const ProgramValues& values = window_.values();
  if (check(kWholeScreenCheck) || (!values.EmbeddedModus && fullScreen())) {
    Move(monitor.x(), monitor.y(), monitor.width(), monitor.height());
    // A menu over the whole screen cannot be moved.
    if (check(kWholeScreenCheck)) move_->hide();
  } else if (window_.WinWidth() > 6000 && window_.WinHeight() > 5000) {
    const int frame = values.RahmenBreite;
    // The menu fills the inside of the border: with a border of 60, a main window 9000 wide gives
    // a form 8880 wide, 60 further right. `moveMainWindowWithForm` reverses this offset, so both
    // must change together.
    Move(window_.WinLeft() + frame, window_.WinTop() + frame, window_.WinWidth() - 2 * frame,
         window_.WinHeight() - 2 * frame);
  } else {
    // A main window too small for the menu is ignored. On a monitor of 12000 by 7200 twips at the
    // origin, the form gets 9600 by 5760 at 1200, 720.
    Move(monitor.x() + monitor.width() / 10, monitor.y() + monitor.height() / 10, monitor.width() * 8 / 10,
         monitor.height() * 8 / 10);
  }
}

void Touchscreen::Buttonsetzen() {
  const ProgramValues& values = window_.values();
  // The row count is a divisor below, so zero or a negative number counts as one row.
  const int rows = std::max(1, general_.rows);
  // The rows share the height left by the bar, and in embedded mode also by the header and both
  // borders. Height 7200 with 8 rows gives (7200 - 800) / 8 = 800; the integer division drops any
  // rest.
  rowSpacing_ = values.EmbeddedModus
                    ? (Height() - (values.KopfHoehe + kBarHeight + 2 * values.RahmenBreite)) / rows
                    : (Height() - kBarHeight) / rows;
  const QString title = host_.PlayerTitel();
  if (!general_.layout) {
    buttonFontSize_ = Width() / 500.0;
    if (songText_->Visible()) {
      const bool whole = check(kWholeScreenCheck);
      // The title's size follows the form's width: 12000 twips give a button size of 24, so the
      // title gets 20 over the whole screen and 16 otherwise.
      const double size = evenRounded(buttonFontSize_ / (whole ? 1.2 : 1.5));
      songText_->setText(title);
      songText_->setFontName(fontName_);
      songText_->setFontSize(size);
      songText_->Move(kSongLeft, whole ? 90 : 60, Width() - (kSongLeft + 100), whole ? 600 : 700);
      songText_->show();
      const std::array<int, 4> tops = whole ? std::array<int, 4>{80, 80, 100, 100} : std::array<int, 4>{45, 45, 75, 75};
      for (size_t n = 0; n < songLabels_.size(); ++n) {
        WindowControl& outline = *songLabels_[n];
        outline.setText(title);
        outline.setFontName(fontName_);
        outline.setFontSize(size);
        outline.Move(kSongLabelLefts[n], tops[n], Width() - (kSongLeft + 100), whole ? 600 : 700);
      }
    }
    minim_->show();
    barHeight_ = kBarHeight;
  } else {
    songText_->setText(title);
    // With a layout file the title's place is free, so the outline copies are set around wherever
    // it lies, one in each diagonal direction.
    constexpr std::array<int, 4> kOffsets{-10, -10, 10, 10};
    constexpr std::array<int, 4> kSideOffsets{-10, 10, -10, 10};
    for (size_t n = 0; n < songLabels_.size(); ++n) {
      WindowControl& outline = *songLabels_[n];
      outline.setText(title);
      outline.setFontName(songText_->FontName());
      outline.setFontBold(songText_->FontBold());
      outline.setFontSize(songText_->FontSize());
      outline.Move(songText_->Left() + kSideOffsets[n], songText_->Top() + kOffsets[n], songText_->Width(),
                   songText_->Height());
    }
    minim_->show();
    // The bar reaches 80 twips below the title: a top of 60 and a height of 700 give 840. The next
    // collapse sizes the form with this value.
    barHeight_ = static_cast<int>(std::lround(songText_->Top() + songText_->Height() + 80.0));
  }
  drawSeparator();
}

void Touchscreen::T_Minim_Click() {
  const ProgramValues& values = window_.values();
  const QRect monitor = host_.screenArea();
  // Kept before the flag is set further down: only a form that was already collapsed on entry is
  // made topmost again below.
  const bool wasCollapsed = zustand_.TouchMinimiert;
  const bool whole = fullScreen() || check(kWholeScreenCheck);
  int left = Left();
  int top = Top();
  int width = Width();
  if (whole) {
    width = monitor.width();
    left = 0;
    top = 0;
  } else if (window_.WinWidth() > 7000 && window_.WinHeight() > 5000) {
    left = window_.WinLeft() + 2 * values.RahmenBreite;
    top = window_.WinTop() + 2 * values.RahmenBreite;
  } else {
    left = monitor.x() + (monitor.width() - width) / 2;
    top = monitor.y() + (monitor.height() - barHeight_) / 2;
  }
  // A saved place from `dragEnd` overrides the computed one. Entry 92, the top, alone decides
  // whether both are used; the width stays as computed.
  if (numeric(value(92))) {
    top = static_cast<int>(Val(value(92)));
    left = static_cast<int>(Val(value(93)));
  }
  Move(left, top, width, barHeight_);

  // The symbol replaces the bar in start mode 2, or when there is neither a layout nor a running
  // player. With a layout, only the start mode can bring it.
  const bool symbolLook = zustand_.TouchStartModus == 2 || (!general_.layout && !host_.playerRunning());
  if (symbolLook) {
    move_->hide();
    songText_->hide();
    for (WindowControl* outline : songLabels_) outline->hide();
    symbol_->setBackColor(kFarbschluessel);
    showTrayPicture();
    symbol_->show();
    // The form shrinks to the symbol but keeps the corner chosen above, so a saved place holds for
    // both looks.
    Move(Left(), Top(), symbol_->Width(), symbol_->Height());
  } else if (!general_.layout) {
    const QString title = host_.PlayerTitel();
    if (!title.isEmpty()) {
      songText_->show();
      songText_->setWidth(Width() - (songText_->Left() + 2000));
    } else {
      songText_->hide();
      // Without a title the bar ends where the title would begin.
      Move(Left(), Top(), songText_->Left(), Height());
    }
  }
  if (songText_->Visible() && !symbolLook) {
    for (WindowControl* outline : songLabels_) {
      outline->setWidth(Width() - (outline->Left() + 2000));
      outline->show();
      outline->setForeColor(songText_->BackColor());
    }
  }
  setBackColor(kFarbschluessel);
  // The background was just painted in the key colour, which now becomes see-through; everything
  // else gets the form's normal transparency.
  alpha(kFarbschluessel, general_.transparency, kColourKey | kAlpha);
  // The symbol alone shows in the symbol look; the drag handle would cover it.
  if (!general_.layout && !symbolLook) move_->show();

  if (values.NaviTyp > 0 && !values.DesignGewechselt && (values.EmbeddedModus || !values.AltDesignActive)) {
    window_.hide();
  }
  QPointer<Touchscreen> alive(this);
  QCoreApplication::processEvents();
  // The events just handled can delete the form or unload it while the object still lives; either
  // way nothing of it may be used any more.
  if (alive.isNull() || unloaded_) return;
  showForm();
  if (wasCollapsed && !(check(kTopmostWithAltDesign) && (values.EmbeddedModus || values.AltDesignActive))) {
    makeTopmost();
  }
  minim_->hide();
  maxm_->show();
  zustand_.TouchMinimiert = true;
  clearCanvas();
  Buttonsetzen();
  if (values.NaviTyp != 0 && !values.DesignGewechselt) {
    // If the touch form itself is remembered as the foreground window, the navigation window takes
    // its place, so the call below does not bring the form back to the front.
    if (host_.VordergrundFenster() == winId()) host_.setVordergrundFenster(host_.NaviFenster());
    host_.NaviVordergrund(0);
  }
}

void Touchscreen::T_Maxm_Click() {
  const ProgramValues& values = window_.values();
  if (values.GammaFaktor == kNight) host_.hideDimming();
  if (check(kWholeScreenCheck) || window_.isHidden()) window_.show();
  makeTopmost();
  if (general_.layout) {
    const QString file = touchLayoutFile(values.ProgrammPfad);
    const auto back = touchNumber(SystemAPI::INILesen(file, QLatin1String(kTouchLayoutSection), QStringLiteral("BackColor"), 0));
    // The step through 64 bits lets a colour above the signed 32-bit range keep its bits:
    // 2147483653 becomes -2147483643. Text that is no number gives black.
    setBackColor(back ? static_cast<qint32>(static_cast<qint64>(*back)) : 0);
    const auto fore = touchNumber(SystemAPI::INILesen(file, QStringLiteral("T_SongText"), QStringLiteral("ForeColor"), 16777215));
    songText_->setForeColor(fore ? static_cast<qint32>(static_cast<qint64>(*fore)) : 0xFFFFFF);
  } else {
    setBackColor(0);
    songText_->setForeColor(0xFFFFFF);
  }
  for (WindowControl* outline : songLabels_) outline->hide();
  QPointer<Touchscreen> alive(this);
  QCoreApplication::processEvents();
  if (alive.isNull() || unloaded_) return;
  // The colour key is dropped here, since the open menu needs a solid background.
  alpha(0, general_.transparency, kAlpha);
  maxm_->hide();
  minim_->show();
  move_->show();
  symbol_->hide();
  // Leaves start mode 2, so that later collapses choose between symbol and bar by layout and
  // player.
  zustand_.TouchStartModus = 1;
  if (check(kWholeScreenCheck)) move_->hide();
  // Must come before the menu is built, because `SetzeForm` returns at once while the flag is set.
  zustand_.TouchMinimiert = false;
  countdown_ = countdownStart();
  if (zustand_.TouchMenuLinks == -1) zustand_.TouchMenuLinks = 0;
  Menu_Anzeigen();
}

// Moving --------------------------------------------------------------------------------------

void Touchscreen::dragStart(WindowControl& control, QPoint position) {
  control.setCursor(Qt::SizeAllCursor);
  dragging_ = true;
  dragFrom_ = position;
  if (&control == symbol_) symbolMoved_ = false;
  if (!zustand_.TouchMinimiert) alpha(0, kDragAlpha, kAlpha);
  // No countdown or topmost step may interrupt the drag; `dragEnd` starts the timer again.
  autoexit_.stop();
}

void Touchscreen::dragMove(WindowControl& control, QPoint position) {
  if (!dragging_) return;
  // Positions are relative to the control, which moves along with the form, so the press point
  // stays the reference and is not updated. From 5, 5 to 25, 15 the form moves 300 by 150 twips.
  const QPoint delta = position - dragFrom_;
  Move(Left() + delta.x() * kTwipsPerPixel, Top() + delta.y() * kTwipsPerPixel, Width(), Height());
  if (&control == symbol_ && delta.x() != 0 && delta.y() != 0) symbolMoved_ = true;
  if (!zustand_.TouchMinimiert && window_.windowState() == Qt::WindowNoState) moveMainWindowWithForm();
}

void Touchscreen::moveMainWindowWithForm() {
  const int frame = window_.values().RahmenBreite;
  window_.MoveWindow(Left() - frame, Top() - frame, window_.WinWidth(), window_.WinHeight());
}

void Touchscreen::dragEnd(WindowControl& control) {
  if (!dragging_) return;
  dragging_ = false;
  control.unsetCursor();
  const bool open = !zustand_.TouchMinimiert;
  if (open && window_.windowState() == Qt::WindowNoState) {
    moveMainWindowWithForm();
    if (&control == symbol_) alpha(0, general_.transparency, kAlpha);
  } else {
    QStringList& values = window_.values().settings.EinstWerte[1];
    // The list is not lengthened here: if it is too short, the place is not kept.
    if (values.size() > 93) {
      values[92] = QString::number(Top());
      values[93] = QString::number(Left());
    }
  }
  // A tap can open the menu or unload the form, so its existence is tested before the drag state
  // is reset.
  QPointer<Touchscreen> alive(this);
  if (&control == symbol_) {
    if (!open && !symbolMoved_) {
      symbolTapped();
    } else if (!open) {
      host_.NaviVordergrund(0);
    }
    if (alive.isNull() || unloaded_) return;
    symbolMoved_ = false;
  } else if (open) {
    alpha(0, general_.transparency, kAlpha);
  } else {
    host_.NaviVordergrund(0);
  }
  QCoreApplication::processEvents();
  if (alive.isNull() || unloaded_) return;
  autoexit_.start();
}

void Touchscreen::T_StopControl_DblClick() {
  if (zustand_.TouchMinimiert) Move(0, 0, Width(), Height());
}

void Touchscreen::symbolTapped() {
  window_.setWindowState(Qt::WindowNoState);
  window_.show();
  window_.raise();
  window_.activateWindow();
  host_.activate(window_.winId());
  if (check(kQuickStartCheck)) {
    if (check(kIntegratedCheck)) {
      // The main window was already activated above; quick start with check 151 activates it a
      // second time instead of starting the menu.
      host_.activate(window_.winId());
    } else {
      host_.StarteMenu();
    }
  } else if (check(kTouchCheck) && check(kTouchMenuCheck)) {
    T_Maxm_Click();
  } else {
    zustand_.EditControl.clear();
    if (window_.values().EmbeddedModus) setWindowTitle(QString());
    // Stays the last step, as the form may be gone once it returns.
    unload_();
  }
}

// Player and user buttons ---------------------------------------------------------------------

void Touchscreen::playerKey(int keyCode) {
  countdown_ = countdownStart();
  // The timer rests while the main window handles the key, which may itself unload the form. The
  // countdown has already been set back, so using the player keeps the menu open.
  autoexit_.stop();
  QPointer<Touchscreen> alive(this);
  host_.Form_KeyDown(keyCode, 0);
  if (alive.isNull() || unloaded_) return;
  if (zustand_.TouchMinimiert) host_.NaviVordergrund(0);
  autoexit_.start();
}

void Touchscreen::T_Extra_Click(int n) {
  runTouchUserButton(touchLayoutFile(window_.values().ProgrammPfad), QStringLiteral("T_Extra%1").arg(n), host_);
}

void Touchscreen::showTrayPicture() {
  const QPixmap tray = host_.trayPicture();
  // Without a tray picture the symbol keeps the one it has.
  if (!tray.isNull()) symbol_->setPixmap(tray.scaled(symbol_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The one-second upkeep -----------------------------------------------------------------------

void Touchscreen::Autoexit_Timer() {
  if (unloaded_) return;
  const QString title = host_.PlayerTitel();
  songText_->setText(title);
  for (WindowControl* outline : songLabels_) outline->setText(title);
  pause_->setFrameStyle(host_.PlayerPause() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  showTrayPicture();
  const ProgramValues& values = window_.values();
  if (!zustand_.TouchMinimiert && !values.EmbeddedModus) {
    const WindowHandle front = host_.activeWindow();
    // The timer ticks once a second, so this holds about every fifth tick, and only while a window
    // of another program is in front.
    if (values.clock->now().time().second() % 5 == 0 && check(kForegroundCheck) && front != 0 &&
        !host_.ownWindow(front)) {
      makeTopmost();
    }
  }
  if (zustand_.TouchMinimiert) {
    const WindowHandle front = host_.activeWindow();
    // Remembers the window the user works in, so a later player key can hand the front back to it.
    // The form itself is left out, as it would otherwise return to itself.
    if (front != 0 && front != winId()) host_.setVordergrundFenster(front);
    return;
  }
  // A start value of 0 switches the countdown off. From 3 the ticks give 2, 1, 0 and then -1, so
  // the fourth one collapses or closes the menu.
  if (countdownStart() > 0) --countdown_;
  if (countdown_ < 0) {
    // Closing may unload the form: the host outlives it.
    TouchscreenHost& host = host_;
    const bool collapse = countdown_ > -5 && (values.DesignGewechselt || (!title.isEmpty() && values.NaviTyp > 0));
    if (collapse) {
      T_Minim_Click();
    } else {
      Beenden_Click();
    }
    // `values` belongs to the main window, so this too needs nothing of the form. It brings back
    // the night dimming that `T_Maxm_Click` hid.
    if (values.GammaFaktor == kNight) host.startDimming();
    return;
  }
  countdownDisplay();
}

}  // namespace korvian
