// The touch form's menu: building the two columns over the main window's menus, drawing them,
// pressing a button, the countdown and closing.
#include "main/designs/touchscreen/touchscreen.h"

#include "common/drawing/colour.h"
#include "common/drawing/font.h"
#include "common/drawing/font_substitution.h"
#include "common/drawing/graphics.h"
#include "common/run/pause.h"
#include "common/text/text_functions.h"
#include "main/designs/instrument/design_objects.h"
#include "main/designs/instrument/window_drawing.h"
#include "main/designs/touchscreen/touch_menu_pages.h"
#include "main/designs/touchscreen/touchscreen_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/window_services/transparency.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QPainter>
#include <QPointer>

#include <set>

namespace korvian {
namespace {

// From this GrafikModus on, the buttons show their captions themselves. Below it, drawMenu()
// paints the captions into canvas_ and the controls stay on top with empty texts.
constexpr int kPlainDrawing = 10;
constexpr int kAreaGap = 150;
constexpr int kLeftColumn = 300;
constexpr int kFadeStep = 15;
constexpr int kFadeStepMs = 10;
constexpr int kRedrawWaitMs = 50;
constexpr int kClosesAfterCommand = -5;
constexpr qint32 kCountdownColour = 0x0000FFFF;

// Buttons that open another window: the menu hides at once and closes on the next tick.
const std::set<int>& opensWindow() {
  // The numbers are label indexes, that is page start plus item: 74 is item 4 of page 70. Those
  // from 205 on are handled one by one in dispatch().
  static const std::set<int> buttons{32, 33, 36, 37, 42, 57, 68, 74, 77, 80, 92, 93, 95, 150, 165, 176, 205,
                                     207, 208, 209, 210};
  return buttons;
}

// The main menu's items that open a page on the right instead of their menu.
int pageOfMainItem(int index) {
  // The result is the first label index of the page. Item 9 gives 70, so the page's item 4 becomes
  // label 74. With -1, dispatch() clicks the menu item itself.
  switch (index) {
    case 2: return 20;
    case 4: return 30;
    case 5: return 40;
    case 8: return 50;
    case 9: return 70;
    case 10: return 130;
    case 13: return 160;
    case 15: return 170;
    default: return -1;
  }
}

constexpr int kEndItem = 16;

}  // namespace

// Rebuilds the whole menu from zustand_, so callers set the pages there first and then call this.
// The canvas is cleared before anything is laid out because drawMenu() paints over what it holds,
// and old captions would show through.
void Touchscreen::Menu_Anzeigen() {
  if (unloaded_) return;
  if (zustand_.TouchMinimiert) {
    // Opening the bar builds the menu.
    T_Maxm_Click();
    return;
  }
  const ProgramValues& values = window_.values();
  const bool plain = values.GrafikModus >= kPlainDrawing;
  SetzeForm();
  if (!plain) clearCanvas();
  Buttonsetzen();
  placeEndButtons();
  // After closing or a reset both pages are -1, so the menu opens afresh with the main menu on the
  // left and the start page on the right. A left page above 0 is kept.
  if (zustand_.TouchMenuRechts < 1 && zustand_.TouchMenuLinks <= 0) {
    zustand_.TouchMenuLinks = 0;
    zustand_.TouchMenuRechts = kStartPage;
  }
  const bool mainHidden = mainMenuHidden();
  // Taken before the left page changes: when the main menu is hidden, page 70 stands in for it,
  // and the main menu button is still highlighted. The colour must be set after placeEndButtons(),
  // which resets it.
  const bool wasMain = zustand_.TouchMenuLinks == 0;
  if (wasMain && mainHidden) zustand_.TouchMenuLinks = 70;
  hauptMenu_->setForeColor(wasMain ? highlight_ : foreColor_);
  layOutPages(mainHidden);
  if (!plain) drawMenu();
}

void Touchscreen::placeEndButtons() {
  const LanguageTexts& texts = window_.values().texts;
  for (WindowControl* button : {beenden_, hauptMenu_}) {
    // The texts are set anew at each build because drawMenu() leaves them empty.
    button->setText(button == beenden_ ? texts.ButtonTexte[4] + QLatin1Char(' ') : texts.SprachTexte[81][1]);
    button->setFontSize(buttonFontSize_);
    button->setFontName(fontName_);
    button->setForeColor(foreColor_);
    button->setAutoSize(false);
    const int top = Height() - (button->Height() + 200);
    button->Move(button == beenden_ ? Width() / 2 + kAreaGap : kLeftColumn, top, button->Width(), button->Height());
    button->show();
  }
}

// Every label is first hidden and tagged "X" for unused. Those that touchMenuButtons() asks for
// then get their page number as the tag, which Lab_Click() reads back to know which menu an index
// belongs to.
void Touchscreen::layOutPages(bool mainHidden) {
  const ProgramValues& values = window_.values();
  const bool plain = values.GrafikModus >= kPlainDrawing;
  for (int index : lab_.indexes()) {
    lab_.at(index)->hide();
    lab_.at(index)->setTag(QStringLiteral("X"));
  }
  const TouchMenuSources sources{window_.menus(), values.settings, values.texts, values.EmbeddedModus,
                                 host_.gpsLoopRuns(),
                                 [this](const QString& file) { return host_.DateiBeschreibung(file); }};
  const QList<TouchMenuButton> buttons =
      touchMenuButtons(sources, zustand_.TouchMenuLinks, zustand_.TouchMenuRechts, mainHidden);
  // With a form width of 3300 a column is 1500 wide: the left one runs from 300 to 1800, the right
  // one from 1800 to 3300. Wider forms leave a gap between the columns, narrower ones would make
  // them overlap.
  const int width = static_cast<int>(Width() / 2.2);
  // A button fills its row, so no two rows overlap.
  const int height = std::max(1, std::min(lab_.at(0)->Height(), rowSpacing_));
  for (const TouchMenuButton& button : buttons) {
    WindowControl& lab = label(button.index);
    lab.setAutoSize(false);
    // Rows count from 1, so row 1 lies kAreaGap below the bar and row 3 two row spacings further
    // down.
    lab.Move(button.right ? Width() / 2 + kAreaGap : kLeftColumn,
             barHeight_ + kAreaGap + rowSpacing_ * (button.row - 1), width, height);
    lab.setFontName(fontName_);
    lab.setFontBold(fontBold_);
    lab.setFontSize(buttonFontSize_);
    lab.setForeColor(button.highlighted ? highlight_ : foreColor_);
    lab.setTag(QString::number(button.page));
    lab.setText(button.caption);
    lab.setEnabled(button.enabled);
    // In the painted mode drawMenu() shows the label once its caption is in the bitmap.
    if (plain) lab.show();
  }
}

// Paints the captions of all used labels and the two end buttons into a transparent bitmap and
// lays that over canvas_. It needs the geometry, fonts and colours that layOutPages() and
// placeEndButtons() have set.
void Touchscreen::drawMenu() {
  const ProgramValues& values = window_.values();
  QImage bitmap(size(), QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  {
    // The inner block ends this painter before the bitmap is drawn onto the canvas.
    QPainter painter(&bitmap);
    cGraphics graphics;
    graphics.CreateFromHdc(&painter);
    graphics.SetQuality(values.GrafikModus);
    cFont font;
    font.CreateFont(fontName_, static_cast<float>(buttonFontSize_), fontBold_, fontItalic_);
    QList<WindowControl*> drawn;
    for (int index : lab_.indexes()) {
      if (lab_.at(index)->Tag() != QLatin1String("X")) drawn.append(lab_.at(index));
    }
    drawn << beenden_ << hauptMenu_;
    for (WindowControl* label : drawn) {
      label->setText(QLatin1Char(' ') + SystemAPI::OhneAmpersand(label->text()));
      graphics.DrawLabel(lookOf(*label), font);
      label->setAutoSize(false);
      // The caption is in the bitmap now, and a text left in the control would be drawn a second
      // time. The control itself is still shown, since it takes the touches.
      label->setText(QString());
      label->show();
    }
    graphics.Dispose();
  }
  QPainter painter(&canvas_);
  painter.drawImage(0, 0, bitmap);
  painter.end();
  update();
}

// Shows the time left until the menu closes: as a number in the close button when drawing is
// plain, otherwise as a shrinking line below it.
void Touchscreen::countdownDisplay() {
  const int seconds = countdownStart();
  if (window_.values().GrafikModus >= kPlainDrawing) {
    const QString close = window_.values().texts.ButtonTexte[4];
    // The number appears only for the last seconds: at 6 the button shows its plain text, at 5 it
    // adds "(5)".
    beenden_->setText(countdown_ < 6 && seconds > 0 ? QStringLiteral("%1 (%2) ").arg(close).arg(countdown_)
                                                    : close + QLatin1Char(' '));
    return;
  }
  QPainter painter(&canvas_);
  cGraphics graphics;
  graphics.CreateFromHdc(&painter);
  const QRect place = beenden_->geometry();
  // QRect::bottom() is the last row inside the button, so 1 is added to reach its edge and 3 more
  // for the distance.
  const int y = place.bottom() + 1 + 3;
  // The full width in the background colour wipes the longer line of the tick before.
  graphics.DrawLineI(backColor_, 5, place.left(), y, place.right() + 1, y);
  if (seconds > 0) {
    // Multiplied before dividing, as these are integers: 5 of 20 seconds on a button 200 wide
    // gives 50. The check above keeps a zero start time from dividing.
    graphics.DrawLineI(kCountdownColour, 5, place.left(), y, place.left() + place.width() * countdown_ / seconds, y);
  }
  graphics.Dispose();
  painter.end();
  update();
}

// In the painted mode only a frame is used, because an opaque background would cover the caption
// on the canvas beneath the control.
void Touchscreen::pressFeedback(WindowControl& control, bool pressed) {
  if (window_.values().GrafikModus >= kPlainDrawing) {
    control.setBackStyle(pressed ? WindowControl::kOpaque : WindowControl::kTransparent);
  } else {
    control.setFrameStyle(pressed ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  }
}

void Touchscreen::HauptMenu_Click() {
  zustand_.TouchMenuLinks = 0;
  zustand_.TouchMenuRechts = kStartPage;
  zustand_.EditControl.clear();
  Menu_Anzeigen();
  countdown_ = countdownStart();
}

// Runs a button's command and then rebuilds the menu, as the command may have changed the page or
// the ticks. An index without a label, or one tagged "X", does nothing.
void Touchscreen::Lab_Click(int Index) {
  WindowControl* pressed = lab_.at(Index);
  if (pressed == nullptr || pressed->Tag() == QLatin1String("X") || unloaded_) return;
  const int page = pressed->Tag().toInt();
  const ProgramValues& values = window_.values();
  if (opensWindow().contains(Index)) {
    if (values.EmbeddedModus) setWindowTitle(QString());
    hide();
    autoexit_.stop();
    countdown_ = kClosesAfterCommand;
  } else {
    countdown_ = countdownStart();
  }
  // Kept here because the command may change EditControl; it is put back after dispatch().
  const QPointer<QWidget> remembered = zustand_.EditControl;
  const bool mainHidden = mainMenuHidden();
  // The command can unload the form. The loader deletes it later from the event loop, so the
  // object may still exist though unloaded, and both conditions are checked after each call that
  // can lead there.
  QPointer<Touchscreen> alive(this);
  // After the end item nothing of the form is touched any more, neither redrawing nor the timer.
  if (page == 0 && Index == kEndItem) {
    window_.menus().click(MenuArray::Menu, Index);
    return;
  }
  dispatch(page, Index, mainHidden);
  if (alive.isNull() || unloaded_) return;
  if (remembered && !remembered->objectName().isEmpty() && remembered->objectName() != QLatin1String("GPSWindow")) {
    zustand_.EditControl = remembered;
    const auto* control = qobject_cast<const WindowControl*>(remembered.data());
    // Anything that is not a WindowControl counts as not transparent, which leaves the background
    // item enabled.
    const bool transparent = control != nullptr && control->BackStyle() == WindowControl::kTransparent;
    window_.menus().setTicked(MenuArray::MTMaus, 5, transparent);
    if (QAction* background = window_.menus().item(MenuArray::MTMaus, 4)) background->setEnabled(!transparent);
  }
  Pause(kRedrawWaitMs, *values.clock);
  if (alive.isNull() || unloaded_) return;
  Menu_Anzeigen();
  // Also restarts the timer stopped above for buttons that open a window; with kClosesAfterCommand
  // in countdown_ its next tick closes the form.
  autoexit_.start();
  if (values.EmbeddedModus) setWindowTitle(values.ProgrammName);
}

// Page 0 is the main menu, kStartPage has commands of its own, and on other pages the item is the
// index less the page start: label 74 on page 70 is item 4. A page without a menu array does
// nothing.
void Touchscreen::dispatch(int page, int Index, bool mainHidden) {
  MainMenus& menus = window_.menus();
  if (page == 0) {
    const int right = pageOfMainItem(Index);
    if (right >= 0) {
      zustand_.TouchMenuRechts = right;
    } else {
      menus.click(MenuArray::Menu, Index);
    }
    return;
  }
  if (page != kStartPage) {
    if (const std::optional<MenuArray> array = touchPageMenu(page)) menus.click(*array, Index - page);
    return;
  }
  const bool embedded = window_.values().EmbeddedModus;
  switch (Index) {
    case 201:
    case 202:
    case 203:
    case 204:
      // Indexes 201 to 204 become key codes 49 to 52.
      host_.Form_KeyDown(Index - 152, 0);
      break;
    case 205:
      if (mainHidden) {
        menus.click(MenuArray::MGPS, 2);
      } else {
        menus.click(MenuArray::MOber, 4);
      }
      break;
    case 206:
      host_.Form_KeyDown(65, 0);
      break;
    case 207:
      menus.click(MenuArray::MPOI, 2);
      break;
    case 208:
      menus.click(MenuArray::MKarte, 2);
      break;
    case 209:
      if (embedded) {
        menus.click(MenuArray::MPOI, 3);
        break;
      }
      chooseFont();
      break;
    case 210:
      if (embedded) menus.click(MenuArray::MExtra, 5);
      break;
    default:
      break;
  }
}

void Touchscreen::chooseFont() {
  zustand_.EditControl = this;
  // The countdown must not close the menu while the dialog is open.
  autoexit_.stop();
  QPointer<Touchscreen> alive(this);
  host_.fontDialog();
  if (alive.isNull() || unloaded_) return;
  autoexit_.start();
  zustand_.EditControl.clear();
  // The dialog changes the form's font; the name keeps the one it was chosen by.
  if (font().family() != installedFamilyFor(fontName_)) fontName_ = font().family();
  fontBold_ = font().bold();
  // With this set, the font lasts only as long as the form and the registry stays as it was.
  if (general_.layout) return;
  const QString key = QLatin1String(kTouchMenuKey);
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, QStringLiteral("FontName"), fontName_);
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, QStringLiteral("FontBold"),
                            fontBold_ ? QStringLiteral("-1") : QStringLiteral("0"));
}

void Touchscreen::Beenden_Click() {
  if (unloaded_) return;
  QPointer<Touchscreen> alive(this);
  // Without a compositing manager the form has no opacity to fade.
  if (host_.compositing() && isVisible()) {
    // Starting at 200, the steps are 200, 185 and so on down to 5, about 140 ms in all. The loop
    // may end above zero, so the opacity is set to 0 afterwards.
    for (int value = general_.transparency; value > 0; value -= kFadeStep) {
      alpha(0, value, kAlpha);
      Pause(kFadeStepMs, *window_.values().clock);
      if (alive.isNull() || unloaded_) return;
    }
    alpha(0, 0, kAlpha);
  }
  zustand_.TouchMenuLinks = -1;
  zustand_.TouchMenuRechts = -1;
  zustand_.EditControl.clear();
  if (window_.values().EmbeddedModus) setWindowTitle(QString());
  // Comes last because it unloads this form. The state written above belongs to the loader and
  // stays for the next opening.
  unload_();
}

}  // namespace korvian
