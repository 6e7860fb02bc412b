/*
 * Carries out the clicks of the design menu and the picture menu on the instrument window.
 * MOber_Click hands each entry to its method, and some methods call it again to switch another
 * entry, so the tick marks serve as state as well as display. Changes of design or full screen
 * follow one pattern: leave the docked or enlarged view, do the work, then return to it. Settings
 * are held as texts and flags by number in the window's values, and lists that are too short grow
 * on access. host_ and design_.host() are separate interfaces with different calls.
 */
#include "main/designs/instrument/design_menu.h"

#include "common/run/pause.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/design_switch.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>

#include <cmath>

namespace korvian {
namespace {

// The same entry pauses and resumes, so a second click undoes the first.
constexpr int kGpsPauseItem = 4;       // GPS menu: pause or resume
constexpr int kAlphaSetting = 30;      // transparency alpha, 255 off
constexpr int kNightFileSetting = 50;
constexpr int kSecondFileSetting = 250;
constexpr int kNightByTimeCheck = 80;  // "NachtSkin automatisch laden"
constexpr int kAutoBrightnessCheck = 207;
constexpr int kTouchCheck = 201;
constexpr int kTouchBarCheck = 233;    // "Playerleiste/Touchscreen mitstarten"
constexpr int kFastDrawingOption = 200;
constexpr int kNormalDrawingOption = 201;
constexpr int kBestDrawingOption = 202;
constexpr int kFastDrawing = 10;
// An alpha of 255 is fully opaque; an empty setting is read as this value too.
constexpr int kAlphaOff = 255;
constexpr int kFirstAlpha = 150;
constexpr qint64 kTransparencyStepSecs = 120;

// [Messages]
constexpr int kAutomaticBrightness = 3;
constexpr int kDayMode = 4;
constexpr int kNightMode = 5;
constexpr int kTransparencyOff = 18;
constexpr int kTransparencyPercent = 19;
// [Text]
constexpr int kLeaveFullScreenHint = 4;
constexpr int kPicturesFilterName = 5;
constexpr int kRemovePictureQuestion = 6;
constexpr int kPictureTitle = 7;
constexpr int kNotValidDesign = 20;
constexpr int kLoadDesignTitle = 21;
constexpr int kStretchQuestion = 76;

constexpr int kHintMs = 2500;
constexpr int kStateWaitMs = 10;
constexpr int kDockedViewWaitMs = 50;
constexpr int kGpsPauseWaitMs = 100;

// In the order of picture settings 36 to 39, which MBilder_Click uses to find the box; reordering
// would put pictures into the wrong displays.
const char* const kPictureBoxes[] = {"Anzeige_Hoehe", "Anzeige_Tacho", "Anzeige_Kompass", "Anzeige_Sats"};
constexpr int kBackgroundPicture = 35;

// Extends the row with empty texts up to the number, so no setting is out of range. The reference
// points into the row and is good only until that row grows again.
QString& value(QStringList& row, int number) {
  while (row.size() <= number) row.append(QString());
  return row[number];
}

}  // namespace

// The handlers hold a pointer to this object, so it has to live as long as the menus can call
// them.
void DesignMenu::connect() {
  MainMenus& menus = window_.menus();
  menus.setClickHandler(MenuArray::MOber, [this](int index) { MOber_Click(index); });
  menus.setClickHandler(MenuArray::MBilder, [this](int index) { MBilder_Click(index); });
}

bool DesignMenu::ticked(int entry) const { return window_.menus().ticked(MenuArray::MOber, entry); }

void DesignMenu::setTicked(int entry, bool on) { window_.menus().setTicked(MenuArray::MOber, entry, on); }

// An entry the menu does not have is passed over.
void DesignMenu::setEnabled(int entry, bool enabled) {
  if (QAction* action = window_.menus().item(MenuArray::MOber, entry)) action->setEnabled(enabled);
}

bool DesignMenu::check(int number) const { return isSet(window_.values().settings.EinstCheck, number); }

void DesignMenu::setCheck(int number, bool on) {
  QList<bool>& checks = window_.values().settings.EinstCheck;
  while (checks.size() <= number) checks.append(false);
  checks[number] = on;
}

// The value takes the place of #1 in the message; texts without that mark stay as they are.
void DesignMenu::notice(int message, int category, const QString& value) {
  QString text = window_.values().texts.text(message, kMessageColumn);
  text.replace(QStringLiteral("#1"), value);
  window_.Hinweis(text, category, true, 120);
}

// Both night entries lead to the same method. An unknown index does nothing.
void DesignMenu::MOber_Click(int Index) {
  switch (Index) {
    case kEnd: host_.programEnd(); break;
    case kFullScreen: fullScreen(); break;
    case kBrightness: brightness(); break;
    case kNightDesign:
    case kNightByTime: nightDesign(); break;
    case kSecondDesign: secondDesign(); break;
    case kTransparency: transparency(); break;
    case kSettings: host_.OpenEinstellungen(); break;
    case kLoadDesign: loadDesign(); break;
    case kSaveDesign: saveDesign(); break;
    case kLocked: lock(); break;
    case kAdjust: adjust(); break;
    default: break;
  }
}

// Switches between the two views by the tick mark. In embedded mode full screen means docking the
// view again, otherwise the host docks the window.
void DesignMenu::fullScreen() {
  const QAction* item = window_.menus().item(MenuArray::MOber, kFullScreen);
  // The method is also reached by calls from code, which a disabled menu entry does not stop.
  if (item == nullptr || !item->isEnabled()) return;
  ProgramValues& values = window_.values();
  // Transparency is off while the window changes and is asked for again at the end of either path.
  host_.TransparenzSchalten(false);
  if (ticked(kFullScreen)) {
    design_.host().Vollbild(false, 0);
    setTicked(kFullScreen, false);
    // While an alternative design is active, loading and saving remain disabled even after leaving
    // full screen.
    if (!values.AltDesignActive) {
      setEnabled(kLoadDesign, true);
      setEnabled(kSaveDesign, true);
    }
    // Back to the upper left corner with the size unchanged.
    if (values.EmbeddedModus) window_.MoveWindow(0, 0, window_.WinWidth(), window_.WinHeight());
  } else {
    values.ShiftFrei = true;
    QApplication::processEvents();
    if ((window_.isMaximized() || window_.isMinimized()) && host_.windowExists(QStringLiteral("CES V3"))) {
      window_.showNormal();
      Pause(kStateWaitMs);
    }
    setTicked(kFullScreen, true);
    if (values.EmbeddedModus) {
      // The view is released first and docked anew after a short wait, so that it is set up from
      // its normal state.
      design_.layout().EmbView(false);
      Pause(kDockedViewWaitMs);
      design_.layout().EmbView(true);
    } else {
      design_.host().Vollbild(true, 0);
      // Loading and saving a design are blocked for as long as the window is docked this way; the
      // branch above enables them again.
      setEnabled(kLoadDesign, false);
      setEnabled(kSaveDesign, false);
      if (!check(kTouchCheck)) host_.showHint(values.texts.text(kLeaveFullScreenHint, kTextColumn), kHintMs);
    }
  }
  host_.TransparenzSchalten(true);
}

// Day, night, automatic: the forced states of the brightness, computed again at the next tick.
void DesignMenu::brightness() {
  // The state runs in a circle: 0 or more becomes -1 for day, -1 becomes -2 for night, and
  // anything else becomes 2 for automatic.
  ProgramValues& values = window_.values();
  int message = kAutomaticBrightness;
  if (values.GammaStand >= 0) {
    values.GammaStand = -1;
    message = kDayMode;
  } else if (values.GammaStand == -1) {
    values.GammaStand = -2;
    message = kNightMode;
  } else {
    values.GammaStand = 2;
  }
  // The setting is on only in the automatic state, so both forced states clear it.
  setCheck(kAutoBrightnessCheck, message == kAutomaticBrightness);
  values.GammaFaktor = -1;
  notice(message, 2);
}

// Brings the window to its normal state before a design is switched and returns what it left, so
// the caller can restore it.
DesignMenu::View DesignMenu::leaveView() {
  View view{window_.windowState()};
  if (view.state != Qt::WindowNoState) {
    window_.showNormal();
    Pause(kStateWaitMs);
  }
  if (window_.values().EmbeddedModus) {
    design_.layout().EmbView(false);
  } else if (ticked(kFullScreen)) {
    view.fullScreen = true;
    // Full screen is ticked here, so this click switches it off; the mark in the view is what
    // remains of it.
    MOber_Click(kFullScreen);
  }
  Pause(kStateWaitMs);
  return view;
}

// Counterpart of leaveView for embedded mode only. Window state and full screen are left to the
// caller.
void DesignMenu::enterDockedView() {
  if (window_.values().EmbeddedModus) design_.layout().EmbView(true);
}

void DesignMenu::nightDesign() {
  ProgramValues& values = window_.values();
  QStringList& settings = values.settings.EinstWerte[1];
  const QString nightFile = value(settings, kNightFileSetting);
  // An active night design can be left even if its file has gone; only switching it on needs the
  // file.
  if (!(values.NightDesignActive || (!nightFile.isEmpty() && QFile::exists(nightFile)))) return;
  if (design_.layout().LayoutBusy) return;
  const View view = leaveView();
  // With both designs active, it is the second design's file that is handed over, not the night
  // file.
  if (values.AltDesignActive && values.NightDesignActive) {
    switch_.AltSkinladen(value(settings, kSecondFileSetting), DesignSwitch::kSecondDesign);
  } else {
    // Read before the switch and set again after it, so the automatic night setting holds whatever
    // the switch does to it.
    const bool byTime = check(kNightByTimeCheck);
    switch_.AltSkinladen(nightFile, DesignSwitch::kNightDesign);
    if (byTime) setCheck(kNightByTimeCheck, true);
  }
  // The tick follows what the switch reached, not what was asked for.
  setTicked(kNightDesign, values.NightDesignActive);
  if (view.fullScreen) {
    // leaveView took full screen off, so the same click puts it back on; otherwise the former
    // window state is restored.
    MOber_Click(kFullScreen);
  } else {
    window_.setWindowState(view.state);
  }
  enterDockedView();
}

void DesignMenu::secondDesign() {
  ProgramValues& values = window_.values();
  if (design_.layout().LayoutBusy) return;
  // The returned view is not used: after this switch only the docked view of embedded mode is
  // restored.
  leaveView();
  switch_.AltSkinladen(value(values.settings.EinstWerte[1], kSecondFileSetting), DesignSwitch::kSecondDesign);
  if (values.AltDesignActive) {
    setTicked(kSecondDesign, true);
    setTicked(kNightDesign, false);
    // The touch bar is started along with the second design only if its setting asks for that.
    if (check(kTouchBarCheck)) host_.TouchscreenZeigen();
  } else {
    setTicked(kSecondDesign, false);
  }
  enterDockedView();
}

// Each press within two minutes makes the window less see-through; a later one, or one at the
// last step, switches the transparency off.
void DesignMenu::transparency() {
  ProgramValues& values = window_.values();
  // Row 1 holds the alpha and row 0 the time of the last change. They are different rows, so
  // growing one leaves the reference into the other intact.
  QString& alphaText = value(values.settings.EinstWerte[1], kAlphaSetting);
  QString& lastChange = value(values.settings.EinstWerte[0], kAlphaSetting);
  const QDateTime now = values.clock->now();
  // Without a stored time the change counts as made just now, so the press moves on a step instead
  // of switching off.
  if (lastChange.isEmpty()) lastChange = now.toString(Qt::ISODateWithMs);
  int alpha = alphaText.isEmpty() ? kAlphaOff : static_cast<int>(Val(alphaText));
  int category = 2;
  if (alpha < kAlphaOff) {
    const QDateTime last = QDateTime::fromString(lastChange, Qt::ISODateWithMs);
    // An unreadable time counts as too old. From 245 on there is no further step below 255.
    if (!last.isValid() || last.secsTo(now) > kTransparencyStepSecs || alpha >= 245) {
      host_.TransparenzSchalten(false);
      alphaText = QString::number(kAlphaOff);
      notice(kTransparencyOff, 2);
      return;
    }
    // Starting from off, the presses give 150, 175, 200, 225, 235, 245 and then off again; the
    // steps get smaller near the end.
    alpha += alpha >= 225 ? 10 : 25;
    category = 0;
  } else {
    alpha = kFirstAlpha;
  }
  alphaText = QString::number(alpha);
  // Shown as a percentage of transparency: alpha 150 gives 100 - 60 = 40, alpha 200 gives 20.
  notice(kTransparencyPercent, category, QString::number(static_cast<int>(std::floor(100 - 0.4 * alpha))));
  host_.TransparenzSchalten(true);
  // Each step starts the two minutes anew. Switching off returns earlier and needs no time, as the
  // next press begins at 150 in any case.
  lastChange = now.toString(Qt::ISODateWithMs);
}

// Pauses a running GPS, leaves the docked view, loads the chosen file and then undoes both in
// reverse order, also when the dialog is cancelled.
void DesignMenu::loadDesign() {
  ProgramValues& values = window_.values();
  // Remembers that the pause was made here, so a GPS that was not running is not started at the
  // end.
  bool paused = false;
  if (values.GPSAktiv) {
    design_.host().MGPS_Click(kGpsPauseItem);
    paused = true;
    Pause(kGpsPauseWaitMs);
  }
  if (values.EmbeddedModus) design_.layout().EmbView(false);
  QApplication::processEvents();
  const std::optional<QString> chosen = window_.prompts().openFileName(
      QStringLiteral("DesignImage (*.JPG)|*.jpg|Design (*.KVD)|*.kvd"), values.ProgrammPfad + QStringLiteral("/Design"));
  if (chosen) {
    QString file = *chosen;
    // The user may pick the preview picture; the design lies beside it under the same name, so
    // Mine.jpg leads to Mine.kvd.
    if (file.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) file = file.chopped(4) + QStringLiteral(".kvd");
    window_.setUpdatesEnabled(false);
    if (isDesignFile(file)) {
      design_.files().DesignLaden(file);
      // The settings loader must come second and with the same file: it loads the pictures whose
      // names DesignLaden has just put into the settings.
      host_.loadDesignSettings(file);
    } else {
      window_.prompts().message(WindowPrompts::Icon::Information, values.texts.text(kLoadDesignTitle, kTextColumn),
                                values.texts.text(kNotValidDesign, kTextColumn).replace(QStringLiteral("#P"), values.ProgrammName));
    }
    // Runs after a refused file too, which lays out and draws the old design again.
    design_.layout().OrdneControls();
    design_.drawing().GDIZeichnen();
    window_.setUpdatesEnabled(true);
  }
  enterDockedView();
  if (paused) design_.host().MGPS_Click(kGpsPauseItem);
}

void DesignMenu::saveDesign() {
  if (window_.values().EmbeddedModus) design_.layout().EmbView(false);
  // The empty path together with true makes DesignSpeichern ask for the file.
  design_.files().DesignSpeichern(QString(), true);
  enterDockedView();
}

// Unlocked, the labels are plain controls that can be grabbed and the window keeps its alpha
// without the colour key; locking brings back the drawing mode and the transparency.
void DesignMenu::lock() {
  ProgramValues& values = window_.values();
  QList<bool>& options = values.settings.EinstOptions;
  while (options.size() <= kBestDrawingOption) options.append(false);
  if (ticked(kLocked)) {
    setTicked(kLocked, false);
    if (values.GrafikModus < kFastDrawing) {
      // The drawing mode is put aside here so that locking can find it again. Modes from
      // kFastDrawing on need no change and are not stored.
      values.DialogParameter = values.GrafikModus;
      options[kFastDrawingOption] = true;
      options[kNormalDrawingOption] = false;
      options[kBestDrawingOption] = false;
      host_.EinstUmsetzen();
    }
    const QString& alphaText = value(values.settings.EinstWerte[1], kAlphaSetting);
    const int alpha = alphaText.isEmpty() ? kAlphaOff : static_cast<int>(Val(alphaText));
    if (alpha < kAlphaOff) {
      // The full transparency goes first, then the plain alpha is set.
      host_.TransparenzSchalten(false);
      host_.windowAlpha(alpha);
    }
  } else {
    setTicked(kLocked, true);
    host_.TransparenzSchalten(true);
    if (design_.drawing().GDIBereit()) {
      const int kept = values.DialogParameter.toInt();
      // Only 0 and 7 stand for a mode to bring back: 0 sets the normal option, 7 the best one. Any
      // other number leaves the options alone.
      if (kept == 0 || kept == 7) {
        options[kFastDrawingOption] = false;
        options[kNormalDrawingOption] = kept == 0;
        options[kBestDrawingOption] = kept == 7;
      }
      values.DialogParameter = 0;
    }
  }
}

// Adjusting works only with the labels locked, so locking comes first when needed. That click
// toggles, hence the check before it.
void DesignMenu::adjust() {
  if (ticked(kAdjust)) {
    setTicked(kAdjust, false);
    return;
  }
  if (!ticked(kLocked)) MOber_Click(kLocked);
  setTicked(kAdjust, true);
}

void DesignMenu::MBilder_Click(int Index) {
  // Accepts 35 for the background and 36 to 39 for the four boxes, which also keeps the index into
  // kPictureBoxes in range.
  if (Index < kBackgroundPicture || Index > kBackgroundPicture + 4) return;
  ProgramValues& values = window_.values();
  const LanguageTexts& texts = values.texts;
  // From here on, a null box stands for the background of the window.
  WindowControl* box =
      Index == kBackgroundPicture ? nullptr : window_.control(QLatin1String(kPictureBoxes[Index - kBackgroundPicture - 1]));
  // Refers to the setting itself, so the assignments below change the stored path at once; it also
  // serves as the start of the file dialog.
  QString& path = value(values.settings.EinstWerte[1], Index);
  QApplication::processEvents();
  const std::optional<QString> chosen = window_.prompts().openFileName(
      texts.text(kPicturesFilterName, kTextColumn) + QStringLiteral(" (*.jpg,*.gif,*.bmp,*.png)|*.jpg;*.gif;*.bmp;*.png"),
      path);
  // Cancelling the dialog is the way to remove a picture, so it is followed by a question; No
  // leaves everything as it was.
  if (!chosen) {
    if (!window_.prompts().askYesNo(texts.text(kPictureTitle, kTextColumn), texts.text(kRemovePictureQuestion, kTextColumn))) {
      return;
    }
    if (box != nullptr) {
      box->setPixmap(QPixmap());
    } else {
      window_.setBackgroundPicture(QPixmap());
    }
    // A removed picture leaves this mark in the setting, not an empty text.
    path = QStringLiteral("X");
    design_.layout().OrdneControls();
    return;
  }
  path = *chosen;
  const QPixmap picture(path);
  if (box != nullptr) {
    const bool stretched =
        window_.prompts().askYesNo(texts.text(kPictureTitle, kTextColumn), texts.text(kStretchQuestion, kTextColumn));
    // Stretching and automatic size exclude each other: a stretched picture fits the box,
    // otherwise the box follows the picture. It is set before the picture so that the new one is
    // placed by this choice.
    box->setAutoSize(!stretched);
    box->setScaledContents(true);
    box->setPixmap(picture);
  } else {
    window_.setBackgroundPicture(picture);
  }
  // Modes below kFastDrawing draw through the drawing part, which is set up again for the new
  // picture before the layout runs.
  if (values.GrafikModus < kFastDrawing) design_.drawing().GDIInit();
  design_.layout().OrdneControls();
}

}  // namespace korvian
