/*
 * Fits the controls to the client area so that a design keeps its proportions at any window size.
 * The event filter passes size changes to Resize, which deals with the tray and the tied window
 * shape before it calls OrdneControls; each pass then places the controls one by one. Places come
 * from the ratio table or, where a ratio is 0, from the growth since the last pass, measured
 * against LayoutBaseWidth and LayoutBaseHeight. LayoutPending marks a layout that is asked for,
 * and LayoutBusy holds it back.
 */
#include "main/designs/instrument/instrument_layout.h"

#include "common/run/pause.h"
#include "common/vb/vb_rounding.h"
#include "main/designs/instrument/design_host.h"
#include "main/shell/main_window/gps_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

#include <cmath>
#include <optional>

namespace korvian {
namespace {

constexpr int kEdgeInset = 150;       // twips a control beyond an edge comes back inside
constexpr int kSmallestClient = 200;  // a client side this small asks for no layout
constexpr int kShiftHeightAddition = 120;
constexpr double kFourToThree = 1.333333;
constexpr int kConnectItem = 2;      // GPS menu "Verbinden"
constexpr int kFullScreenItem = 4;   // design menu "Vollbild"

int whole(double twips) { return static_cast<int>(std::lround(twips)); }

// The client measure found again from a ratio; nullopt while the ratio is not set.
std::optional<double> fromRatio(double client, float ratio) {
  // Ratios are client measure by control measure: a left of 3000 in a width of 12000 is stored as
  // 4, and at a width of 8000 gives 2000.
  if (ratio == 0) return std::nullopt;
  return client / ratio;
}

// The client's change since the last layout; a base not known yet is the present size.
double factorOf(double client, double base) { return base == 0 ? 1.0 : client / base; }

}  // namespace

// The window is the QObject parent and deletes this object; nobody else may.
InstrumentLayout::InstrumentLayout(GPSWindow& window, DesignHost& host)
    : QObject(&window), window_(window), host_(host) {
  window_.installEventFilter(this);
}

bool InstrumentLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
    Resize();
  }
  // The event is only watched; the window still has to handle it itself.
  return false;
}

void InstrumentLayout::OrdneControls() {
  // Events handled between two controls can bring a resize and lead back here. The inner call just
  // leaves a note, and the running one makes another pass with the new size, so two passes never
  // mix.
  if (layoutRunning_) {
    layoutAskedAgain_ = true;
    return;
  }
  layoutRunning_ = true;
  do {
    layoutAskedAgain_ = false;
    layOutOnce();
  } while (layoutAskedAgain_);
  layoutRunning_ = false;
}

// Both entries are locked during a pass, because clicks can arrive while it handles events. Both
// actions must exist before the first layout.
void InstrumentLayout::setLayoutMenus(bool enabled) {
  window_.menus().item(MenuArray::MGPS, kConnectItem)->setEnabled(enabled);
  window_.menus().item(MenuArray::MOber, kFullScreenItem)->setEnabled(enabled);
}

void InstrumentLayout::layOutOnce() {
  ProgramValues& values = window_.values();
  // Cleared at the start, so that a resize during this pass can set it again.
  LayoutPending = 0;
  setLayoutMenus(false);
  if (layoutStart_) layoutStart_();
  const double clientWidth = window_.ScaleWidth();
  const double clientHeight = window_.ScaleHeight();
  // Worked out before the loop, since the bases are replaced after it: a base of 9000 and a client
  // of 12000 give 1.333 for every control of the pass.
  const double heightFactor = factorOf(clientHeight, values.LayoutBaseHeight);
  const double widthFactor = factorOf(clientWidth, values.LayoutBaseWidth);
  for (WindowControl* control : window_.controls()) {
    if (control->kind() == WindowControl::Kind::ValueBox) continue;
    placeControl(*control, heightFactor, widthFactor);
    QApplication::processEvents();
  }
  if (values.SystemMode > 4 || values.GrafikModus == 10) {
    const QPixmap& picture = window_.Picture();
    const QSize client = window_.instrumentArea().size();
    // Scaled from the original Picture each time, so repeated resizing does not add up losses. The
    // aspect ratio is not kept.
    window_.showBackground(picture.isNull() ? picture
                                            : picture.scaled(client, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation));
  }
  values.LayoutBaseWidth = clientWidth;
  values.LayoutBaseHeight = std::round(clientHeight);
  values.AnzeigeAuftrag = 2;
  if (!values.GPSAktiv) host_.Ablauf();
  setLayoutMenus(true);
}

// Rows of the ratio table: 1 height, 2 width, 3 top, 4 left, 5 font size, 6 right edge, 7 middle.
// The column is the control's TabIndex, so two controls with the same one would share their
// ratios.
void InstrumentLayout::placeControl(WindowControl& control, double heightFactor,
                                    double widthFactor) {
  const ProgramValues& values = window_.values();
  const LayoutRatioTable& ratios = values.LayoutRatios;
  const int column = control.TabIndex();
  const auto r = [&](int row) { return ratios.at(row, column); };
  const double clientWidth = window_.ScaleWidth();
  const double clientHeight = window_.ScaleHeight();
  // Right edge and middle are taken before the font is set, the measures below after it, as a new
  // font may change the width.
  const double oldRight = control.Left() + control.Width();
  const double oldMiddle = control.Left() + control.Width() / 2.0;
  const bool box = control.kind() == WindowControl::Kind::PictureBox;

  if (const auto size = fromRatio(clientWidth, r(5)); size && *size > 0) control.setFontSize(*size);
  double top = control.Top();
  double left = control.Left();
  double width = control.Width();
  double height = control.Height();
  if (box && control.AutoSize()) {
    if (const QPixmap picture = control.pixmap(); !picture.isNull()) {
      width = pixelsToTwips(picture.width());
      height = pixelsToTwips(picture.height());
    }
    if (const auto cellTop = fromRatio(clientHeight, r(3))) {
      // Centres the picture in its cell: a cell 3000 high and a picture of 2400 put it 300 below
      // the cell's top.
      top = *cellTop + (fromRatio(clientHeight, r(1)).value_or(height) - height) / 2;
    }
    if (const auto cellLeft = fromRatio(clientWidth, r(4))) {
      left = *cellLeft + (fromRatio(clientWidth, r(2)).value_or(width) - width) / 2;
    }
  } else {
    top = fromRatio(clientHeight, r(3)).value_or(top * heightFactor);
    const bool label = control.isLabel();
    // The right edge keeps its place and the left follows from the width: an edge at 6000 and a
    // factor of 1.5 give 9000, less a width of 1000 is 8000. Row 6 is used only if row 4 is set.
    if (label && control.Alignment() == WindowControl::kRightJustify) {
      left = r(4) == 0 ? oldRight * widthFactor - width
                       : fromRatio(clientWidth, r(6)).value_or(oldRight * widthFactor) - width;
    } else if (label && control.Alignment() == WindowControl::kCenter) {
      left = r(4) == 0 ? oldMiddle * widthFactor - width / 2
                       : fromRatio(clientWidth, r(7)).value_or(oldMiddle * widthFactor) - width / 2;
    } else {
      left = fromRatio(clientWidth, r(4)).value_or(left * widthFactor);
    }
    // Other kinds are moved but keep their size.
    if (control.kind() == WindowControl::Kind::TextLabel || box) {
      height = fromRatio(clientHeight, r(1)).value_or(height * heightFactor);
      width = fromRatio(clientWidth, r(2)).value_or(width * widthFactor);
    }
  }
  // Leaves 150 twips, ten pixels, in view to take hold of. Only the right and lower edges are
  // checked.
  if (left > clientWidth) left = clientWidth - kEdgeInset;
  if (top > clientHeight) top = clientHeight - kEdgeInset;
  control.Move(whole(left), whole(top), whole(width), whole(height));
}

// The ratios hold for the client size at the time of the call, so the control must already be at
// its final place.
void InstrumentLayout::SaveSize(const WindowControl& editControl) {
  recordLayoutRatios(window_.values().LayoutRatios, editControl.TabIndex(), window_.ScaleWidth(),
                     window_.ScaleHeight(),
                     {static_cast<double>(editControl.Top()), static_cast<double>(editControl.Left()),
                      static_cast<double>(editControl.Width()),
                      static_cast<double>(editControl.Height()), editControl.FontSize()},
                     false);
}

void InstrumentLayout::Resize() {
  ProgramValues& values = window_.values();
  QApplication::processEvents();
  if (window_.isMinimized()) {
    if (!host_.trayIconShown()) host_.showTrayIcon();
    // Hidden only when there is a tray to bring it back from; otherwise it stays minimised.
    if (isSet(values.settings.EinstCheck, 203) && host_.trayAvailable()) window_.hide();
    return;
  }
  // Coming back from the tray only restores and redraws; no layout is made on this way.
  if (host_.trayIconShown()) {
    host_.restoreFromTray();
    if (values.GrafikModus < 10 && draw_) draw_();
    return;
  }
  const bool normal = !window_.isMaximized() && !window_.isFullScreen();
  if (normal && !values.ShiftFrei) {
    LayoutPending = 1;
    // Without ShiftFrei the width follows the height: (7080 + 120) * 4 / 3 gives 9600. The move
    // raises another resize, and the comparison ends the chain once the width fits.
    const int width = whole((window_.ScaleHeight() + kShiftHeightAddition) * kFourToThree);
    if (width != window_.WinWidth()) {
      window_.MoveWindow(window_.WinLeft(), window_.WinTop(), width, window_.WinHeight());
    }
  } else if (window_.ScaleHeight() > kSmallestClient && window_.ScaleWidth() > kSmallestClient) {
    LayoutPending = 1;
  }
  if (!LayoutBusy) {
    // What remains of the window height without client area and both borders: 7800 - 7200 - 2 * 60
    // is 480. Not measured during a switch of designs, when the window may be between two states.
    values.KopfHoehe = window_.WinHeight() - window_.ScaleHeight() - 2 * values.RahmenBreite;
  }
  if (LayoutPending == 1 && !LayoutBusy) {
    OrdneControls();
    if (values.GrafikModus < 10 && draw_) draw_();
  }
}

void InstrumentLayout::EmbView(bool status) {
  ProgramValues& values = window_.values();
  if (!values.EmbeddedModus) return;
  if (status) {
    // Mode 4, plus 1 when the check for in front is set.
    host_.Vollbild(true, isSet(values.settings.EinstCheck, 220) ? 5 : 4);
    window_.menus().setTicked(MenuArray::MOber, kFullScreenItem, true);
    QApplication::processEvents();
    // With no state set the window did not become full screen, so it is at least moved to the
    // corner, in its own size.
    if (window_.windowState() == Qt::WindowNoState) {
      window_.MoveWindow(0, 0, window_.WinWidth(), window_.WinHeight());
    }
    window_.setWindowTitle(values.ProgrammName);
    Pause(50, *values.clock);
  } else {
    window_.setWindowTitle(QStringLiteral("Embedded..."));
    Pause(50, *values.clock);
    QApplication::processEvents();
    host_.Vollbild(false, 0);
  }
  // Asked for directly, so the controls are placed even if the change brought no resize.
  OrdneControls();
}

}  // namespace korvian
