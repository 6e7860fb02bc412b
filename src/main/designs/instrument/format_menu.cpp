/*
 * Opens the format popup for the control being edited and carries out its entries. PopFormat
 * matches the entries to that control, and show then opens either the popup or a page of the touch
 * menu. Clicks come back through MTMaus_Click once connect has run; they change the control
 * directly or go on to the scale editing or the station memory. EditControl refers to a pointer
 * held elsewhere, so each call sees the present control, or null once it has been destroyed.
 */
#include "main/designs/instrument/format_menu.h"

#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/designs/instrument/station_memory.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QTimer>

namespace korvian {
namespace {

constexpr int kTouchCheck = 201;       // "Touchscreen benutzen"
constexpr int kTouchMenuCheck = 212;   // "Touchscreen-Menü anzeigen"
constexpr int kFormatPage = 190;       // touch menu page of MTMaus
constexpr int kTouchStartPage = 200;
constexpr int kFontRatioRow = 5;       // client width / font size

// Hold states of a station.
constexpr int kSearchNext = -1;
constexpr int kAutomatic = 1;
constexpr int kHeld = 2;

// [Messages] of the station entries.
constexpr int kAutomaticMessage = 90;
constexpr int kHeldMessage = 91;
constexpr int kClearedMessage = 92;
constexpr int kMemoryResetMessage = 93;
constexpr int kMemoryKeptMessage = 94;

constexpr int kNoticeCategory = 2;
constexpr int kNoticeSeconds = 120;

constexpr int kLowestFrequency = 875;  // 87.5 MHz
constexpr int kFirstMarkBackMs = 14000;
constexpr int kSecondMarkBackMs = 27000;

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255. Bits
// above these three bytes are dropped.
QColor colourOf(qint32 windowsColour) {
  return QColor(windowsColour & 0xFF, (windowsColour >> 8) & 0xFF, (windowsColour >> 16) & 0xFF);
}

}  // namespace

FormatMenu::FormatMenu(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host,
                       QPointer<QWidget>& editControl)
    : window_(window), design_(design), host_(host), EditControl(editControl) {}

void FormatMenu::connect() {
  // The handler keeps `this`, so the menu must not deliver clicks after this object is gone.
  window_.menus().setClickHandler(MenuArray::MTMaus, [this](int index) { MTMaus_Click(index); });
  // The pointer stays while the popup is open.
  if (QMenu* popup = window_.menus().formatPopup()) {
    QTimer& pointerTimer = window_.timer(MainTimer::Maustimer);
    // With the timer as context object, the connection ends when the timer is destroyed, and the
    // captured reference cannot outlive it.
    QObject::connect(popup, &QMenu::aboutToShow, &pointerTimer, [&pointerTimer] { pointerTimer.stop(); });
  }
}

void FormatMenu::setEntryVisible(int entry, bool visible) {
  if (QAction* action = window_.menus().item(MenuArray::MTMaus, entry)) action->setVisible(visible);
}

void FormatMenu::setEntryEnabled(int entry, bool enabled) {
  if (QAction* action = window_.menus().item(MenuArray::MTMaus, entry)) action->setEnabled(enabled);
}

// The separator goes with the three entries, or a line would be left at the end of the popup.
void FormatMenu::showStationEntries(bool shown) {
  for (const int entry : {kStationSeparator, kHoldStation, kNextStation, kStationMemory}) setEntryVisible(entry, shown);
}

bool FormatMenu::touchMenuInstead() const {
  const QList<bool>& checks = window_.values().settings.EinstCheck;
  // A list too short for the number counts as not checked.
  const auto on = [&](int number) { return number < checks.size() && checks[number]; };
  return on(kTouchCheck) && on(kTouchMenuCheck);
}

void FormatMenu::PopFormat() {
  setEntryEnabled(kFont, true);
  setEntryEnabled(kTextColour, true);
  setEntryEnabled(kTransparent, true);
  const auto* control = qobject_cast<const WindowControl*>(EditControl.data());
  const bool transparent = control != nullptr && control->BackStyle() == WindowControl::kTransparent;
  window_.menus().setTicked(MenuArray::MTMaus, kTransparent, transparent);
  // A transparent control shows no background, so its colour cannot be chosen. Without a control
  // the entry stays enabled, but a click on it does nothing.
  setEntryEnabled(kBackground, !transparent);
  show();
}

void FormatMenu::show() {
  if (touchMenuInstead()) {
    host_.touchMenu(kFormatPage, kTouchStartPage);
  } else if (QMenu* popup = window_.menus().formatPopup()) {
    host_.popupMenu(*popup);
  }
}

// The control is looked up at the time of the click, as it may have gone since the popup opened.
// Scale editing and the station entries work without one.
void FormatMenu::MTMaus_Click(int Index) {
  auto* control = qobject_cast<WindowControl*>(EditControl.data());
  switch (Index) {
    case kScale: design_.scaleEditing().switchMode(); break;
    case kFont:
      if (control != nullptr) chooseFont(*control);
      break;
    case kTextColour:
      if (control != nullptr) chooseColour(*control, true);
      break;
    case kBackground:
      if (control != nullptr) chooseColour(*control, false);
      break;
    case kTransparent:
      if (control != nullptr) {
        control->setBackStyle(control->BackStyle() == WindowControl::kTransparent ? WindowControl::kOpaque
                                                                                  : WindowControl::kTransparent);
      }
      break;
    case kHoldStation: switchHold(); break;
    case kNextStation: nextStation(); break;
    case kStationMemory: stationMemory(); break;
    default: break;
  }
}

void FormatMenu::chooseFont(WindowControl& control) {
  // Works off pending events, such as the repaint after the popup closes, before the font prompt
  // opens.
  QApplication::processEvents();
  QFont current = control.font();
  current.setFamily(control.FontName());
  current.setPointSizeF(control.FontSize());
  const std::optional<QFont> chosen = window_.prompts().chooseFont(current);
  if (chosen) {
    control.setFontName(chosen->family());
    control.setFontSize(chosen->pointSizeF());
    control.setFontBold(chosen->bold());
    control.setFontItalic(chosen->italic());
    control.setFontStrikethru(chosen->strikeOut());
    control.setFontUnderline(chosen->underline());
  }
  // The layout divides the client width by this ratio to find the font size again: 12000 / 8 gives
  // 1500, and at a width of 9000 the size becomes 6. The check avoids a division by zero. The
  // ratio is also written when the choice was cancelled.
  if (control.FontSize() > 0) {
    window_.values().LayoutRatios.set(kFontRatioRow, control.TabIndex(),
                                      static_cast<float>(window_.ScaleWidth() / control.FontSize()));
  }
  refreshBox(control);
}

// A cancelled choice changes nothing. Only a new text colour has the displays drawn again; a
// background change needs no refresh from here.
void FormatMenu::chooseColour(WindowControl& control, bool text) {
  const qint32 current = text ? control.ForeColor() : control.BackColor();
  const std::optional<QColor> chosen = window_.prompts().chooseColour(colourOf(current));
  if (!chosen) return;
  if (text) {
    control.setForeColor(windowsColourOf(*chosen));
    refreshBox(control);
  } else {
    control.setBackColor(windowsColourOf(*chosen));
  }
}

// The order is left in AnzeigeAuftrag. While GPSAktiv is off, Ablauf is called here to carry it
// out; otherwise it stays there for the running program.
void FormatMenu::refreshBox(const WindowControl& control) {
  if (control.kind() != WindowControl::Kind::PictureBox) return;
  ProgramValues& values = window_.values();
  values.AnzeigeAuftrag = 1;
  if (!values.GPSAktiv) design_.host().Ablauf();
}

void FormatMenu::announce(int message, int station) {
  QString text = window_.values().texts.text(message, kMessageColumn);
  text.replace(QStringLiteral("#1"), QString::number(station));
  window_.Hinweis(text, kNoticeCategory, true, kNoticeSeconds);
}

// Any state other than held, be it 0, automatic or searching, becomes held; held becomes
// automatic.
void FormatMenu::switchHold() {
  StationMemory* memory = host_.stationMemory();
  if (memory == nullptr) return;
  const int station = memory->current();
  const bool held = memory->holdState(station) == kHeld;
  memory->setHoldState(station, held ? kAutomatic : kHeld);
  announce(held ? kAutomaticMessage : kHeldMessage, station);
}

// On a held station the first click only releases it to automatic. The next click then asks for
// the search, so a held station is not left by a single click.
void FormatMenu::nextStation() {
  StationMemory* memory = host_.stationMemory();
  if (memory == nullptr) return;
  const int station = memory->current();
  if (memory->holdState(station) == kHeld) {
    memory->setHoldState(station, kAutomatic);
    announce(kAutomaticMessage, station);
  } else {
    memory->setHoldState(station, kSearchNext);
  }
}

// What happens depends on the current station: above 1 it is cleared itself, while station 1 acts
// on slots 2 to 4.
void FormatMenu::stationMemory() {
  StationMemory* memory = host_.stationMemory();
  if (memory == nullptr) return;
  const int station = memory->current();
  if (station > 1) {
    memory->setFrequency(station, 0);
    memory->setHoldState(station, 0);
    memory->setTableNumber(station, 0);
    announce(kClearedMessage, station);
    memory->moveTimeMarksBack(kFirstMarkBackMs, kSecondMarkBackMs);
  } else if (memory->frequency(2) == 0) {
    for (int slot = 2; slot <= 4; ++slot) {
      memory->setFrequency(slot, kLowestFrequency);
      memory->setHoldState(slot, 0);
      memory->setTableNumber(slot, 0);
      memory->clearNameAndText(slot);
    }
    announce(kMemoryResetMessage, station);
  } else {
    announce(kMemoryKeptMessage, station);
  }
}

}  // namespace korvian
