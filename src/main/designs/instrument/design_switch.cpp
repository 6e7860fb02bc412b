/*
 * Swaps the design in use for an alternative one from a file and later puts the earlier one back.
 * AltSkinladen picks the direction from the requested mode and the two active flags in the program
 * values. switchTo saves the normal design to the kept file before loading another, and switchBack
 * loads that file again and deletes it. Both exchange the window position with value settings 90
 * and 91, so each side finds its own place again. LayoutBusy stays set during the switch, which
 * keeps resize events from starting a layout halfway through.
 */
#include "main/designs/instrument/design_switch.h"

#include "common/files/ini_file.h"
#include "common/run/pause.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_editing_host.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>

namespace korvian {
namespace {

constexpr int kFullScreenItem = 4;
constexpr int kSecondDesignItem = 7;
constexpr int kLoadItem = 22;
constexpr int kSaveItem = 23;
constexpr int kKeptTop = 90;     // value settings of the position in the other design
constexpr int kKeptLeft = 91;
constexpr int kInFrontCheck = 220;   // "Im Vordergrund"
constexpr int kNoMenuCheck = 221;    // "Menü ausblenden"
constexpr int kDarkeningLevel = 4;
constexpr int kNotValidText = 20;    // [Text]
constexpr int kLoadDesignTitle = 21;
constexpr int kSwitchWaitMs = 10;

// Lengthens the row with empty strings up to the asked number, so a short row can be read and
// written alike. The reference points into the list: use it at once, because a call with a higher
// number may append and move the entries.
QString& value(GPSWindow& window, int number) {
  QStringList& row = window.values().settings.EinstWerte[1];
  while (row.size() <= number) row.append(QString());
  return row[number];
}

// The whole text must be a number with at least one digit before a comma or point: "-300" and
// "12,5" pass, an empty setting or "90 px" does not.
bool isNumber(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d*)?\\s*$"));
  return kNumber.match(text).hasMatch();
}

}  // namespace

bool isDesignFile(const QString& file) {
  return SystemAPI::INILesen(file, QStringLiteral("Programm"), QStringLiteral("Version"), QStringLiteral("0")) !=
         QLatin1String("0");
}

QString DesignSwitch::keptDesignFile() const {
  return window_.values().ProgrammPfad + QStringLiteral("/Design/Aktuell.kvd");
}

void DesignSwitch::AltSkinladen(const QString& SkinFile, int SkinMode) {
  InstrumentLayout& layout = design_.layout();
  layout.LayoutBusy = true;
  host_.TransparenzSchalten(false);
  ProgramValues& values = window_.values();
  if (values.GammaFaktor == kDarkeningLevel) endDarkening();
  const bool second = values.AltDesignActive;
  const bool night = values.NightDesignActive;
  // Asking for a design that is not active loads it; asking again for the only active one switches
  // back. Both flags can be set, when the night design lies over the second one: mode 0 then loads
  // the second design again instead of going back to the normal one.
  const bool toFile = (SkinMode == kSecondDesign && !second) || (SkinMode == kNightDesign && !night) ||
                      (SkinMode != kNormalDesign && second && night);
  if (toFile) {
    switchTo(SkinFile, SkinMode);
  } else if (SkinMode == kNormalDesign || second != night) {
    switchBack();
  }
  // LayoutBusy is released only after this wait, so a resize handled until then does not start a
  // layout.
  Pause(kSwitchWaitMs);
  layout.LayoutBusy = false;
}

// The neutral ramp is stored in the values even without a displayGamma, and reaches the screen
// only when there is one.
void DesignSwitch::endDarkening() {
  ProgramValues& values = window_.values();
  values.GammaStand = -2;
  host_.unloadDimming();
  values.GammaTabelle = identityGammaRamp();
  if (values.displayGamma != nullptr) values.displayGamma->setRamp(values.GammaTabelle);
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("Gamma"),
                            QStringLiteral("0"));
}

// A file without a design version changes nothing (a missing one is passed over silently).
void DesignSwitch::switchTo(const QString& file, int mode) {
  ProgramValues& values = window_.values();
  if (!isDesignFile(file)) {
    if (QFile::exists(file)) {
      window_.prompts().message(WindowPrompts::Icon::Information, values.texts.text(kLoadDesignTitle, kTextColumn),
                                values.texts.text(kNotValidText, kTextColumn).replace(QStringLiteral("#P"), values.ProgrammName));
    } else {
      host_.TransparenzSchalten(true);
    }
    return;
  }
  // Read before the two settings are overwritten below, as they still hold the place in the other
  // design. Without a number there it stays (0, 0).
  QPoint kept;  // left, top
  if (isNumber(value(window_, kKeptTop))) {
    kept = {static_cast<int>(Val(value(window_, kKeptLeft))), static_cast<int>(Val(value(window_, kKeptTop)))};
  }
  value(window_, kKeptTop) = QString::number(window_.WinTop());
  value(window_, kKeptLeft) = QString::number(window_.WinLeft());

  design_.host().Vollbild(false, 0);
  // Only the normal design is kept. Saving again on the way from the second to the night design
  // would overwrite it with an alternative one, and switchBack would load that.
  if (!values.AltDesignActive && !values.NightDesignActive) {
    QFile::remove(keptDesignFile());
    design_.files().DesignSpeichern(keptDesignFile(), false);
  }
  // The night design leaves AltDesignActive alone, which is how a second design beneath it is
  // remembered.
  if (mode == kNightDesign) {
    values.NightDesignActive = true;
  } else {
    values.AltDesignActive = true;
    values.NightDesignActive = false;
  }
  // No painting between loading and layout, or the controls would show at places not yet fitted to
  // the window.
  window_.setUpdatesEnabled(false);
  design_.files().DesignLaden(file);
  host_.loadDesignSettings(file);
  design_.layout().OrdneControls();
  window_.setUpdatesEnabled(true);

  if ((values.AltDesignActive || mode == kSecondDesign) && !values.EmbeddedModus) {
    const QList<bool>& checks = values.settings.EinstCheck;
    // 1 for in front plus 2 for no menu: both checks give 3, and 0 leaves the window undocked.
    const int docking = (isSet(checks, kInFrontCheck) ? 1 : 0) + (isSet(checks, kNoMenuCheck) ? 2 : 0);
    if (docking > 0) {
      design_.host().Vollbild(true, docking);
      values.AltDesignActive = true;
    }
    // A file with its own PosLeft is not overruled; the kept position is for files without one.
    if (SystemAPI::INILesen(file, QStringLiteral("GPSWindow"), QStringLiteral("PosLeft"), QString()).isEmpty()) {
      window_.MoveWindow(kept.x(), kept.y(), window_.WinWidth(), window_.WinHeight());
    }
  }
  if (values.AltDesignActive) {
    enableDesignFiles(false);
    window_.menus().setTicked(MenuArray::MOber, kSecondDesignItem, true);
  }
}

void DesignSwitch::switchBack() {
  ProgramValues& values = window_.values();
  // Taken before Vollbild and MoveWindow can change it, but stored only at the end, since settings
  // 90 and 91 are still needed for the move.
  const QPoint here(window_.WinLeft(), window_.WinTop());
  window_.setUpdatesEnabled(false);
  values.AltDesignActive = false;
  values.NightDesignActive = false;
  design_.host().Vollbild(false, 0);
  const QString kept = keptDesignFile();
  if (QFile::exists(kept)) {
    design_.files().DesignLaden(kept);
    host_.loadDesignSettings(kept);
    // Deleted only after both loads have read it. With no kept file, a further switch back leaves
    // the loaded design and just turns transparency on again.
    QFile::remove(kept);
  } else {
    host_.TransparenzSchalten(true);
    window_.update();
  }
  if (isNumber(value(window_, kKeptTop))) {
    window_.MoveWindow(static_cast<int>(Val(value(window_, kKeptLeft))), static_cast<int>(Val(value(window_, kKeptTop))),
                       window_.WinWidth(), window_.WinHeight());
  }
  enableDesignFiles(true);
  design_.layout().OrdneControls();
  window_.setUpdatesEnabled(true);
  value(window_, kKeptTop) = QString::number(here.y());
  value(window_, kKeptLeft) = QString::number(here.x());
}

// switchTo disables these entries only while AltDesignActive is set, so a night design over the
// normal one leaves them usable.
void DesignSwitch::enableDesignFiles(bool enabled) {
  for (const int item : {kFullScreenItem, kLoadItem, kSaveItem}) {
    if (QAction* action = window_.menus().item(MenuArray::MOber, item)) action->setEnabled(enabled);
  }
}

}  // namespace korvian
