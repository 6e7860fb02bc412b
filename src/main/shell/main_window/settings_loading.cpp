/*
 * Fills the numbered settings at start-up (Reg 0) or takes over a design already read into them
 * (Reg 3), then makes the window follow them. INILaden runs the helpers in a fixed order on the
 * settings arrays of the window's values: defaults, store, menu ticks, upgrades, then counters,
 * pictures, log path and layout ratios, and last the applying. The upgrades depend on the stored
 * version and on the values read before them, and the later steps read what the upgrades left.
 * Steps run through a StepRunner that keeps the last error for a message box, while picture
 * problems are gathered as text and shown at the end.
 */
#include "main/shell/main_window/settings_loading.h"

#include "common/run/debug_log.h"
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/evaluation_settings.h"
#include "main/shell/settings/design_install.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/locale_number.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// Returns a reference into row 1 of the values, so an assignment to the result changes the setting
// itself.
QString& value(SettingsArrays& settings, int number) { return settings.EinstWerte[1][number]; }

// The design's own folder: below the program's design folder from version 2.96 on, else
// beside the design file.
QString designFolderOf(const QString& designFile, const QString& programFolder) {
  const QFileInfo file(designFile);
  // Cuts the dot and a three-letter extension: "Night.kvd" gives "Night", the name of the design's
  // folder.
  const QString name = file.fileName().chopped(4);
  const double version = SystemAPI::ZahlAusText(SystemAPI::INILesen(designFile, "Programm", "Version", 0));
  if (version >= 2.96) return programFolder + QStringLiteral("/Data/Design/") + name;
  return file.path() + '/' + name;
}

void restoreMenuTicks(GPSWindow& window, double storedVersion) {
  MainMenus& menus = window.menus();
  const auto restore = [&menus](MenuArray array, CheckMenu stored, int from) {
    // Goes through the items that exist from index `from` on and sets the tick both ways, so a
    // stored "off" also clears a tick of the design.
    for (const int index : menus.items(array).indexes()) {
      if (index >= from) menus.setTicked(array, index, checkMenuItemStored(stored, index));
    }
  };
  // Below 2.7 the items of MLog keep the ticks of their design; from 2.7 on, items 0 to 2 are
  // still left out.
  if (storedVersion >= 2.7) restore(MenuArray::MLog, CheckMenu::MLog, 3);
  SettingsArrays& settings = window.values().settings;
  if (storedVersion < 2.88 && settings.EinstCheck[255]) {
    const QString name = window.values().ProgrammName;
    window.prompts().message(
        WindowPrompts::Icon::Information, name + QStringLiteral(" - Staudaten"),
        QStringLiteral("Der Dienst für den Internet-Staudaten Download wurde eingestellt. Die "
                       "Funktion wurde in ") +
            name +
            QStringLiteral(" deaktiviert. Bitte nutzen sie in Zukunft ihren TMC-Empfänger für "
                           "diese Funktion. Vielen Dank."));
    // Turned off in the arrays before the settings are applied at the end of INILaden.
    settings.EinstCheck[255] = false;
  }
  restore(MenuArray::MEinst, CheckMenu::MEinst, 0);
  restore(MenuArray::MExtra, CheckMenu::MExtra, 0);
}

// Moves by copying and then deleting, so a failed copy leaves the old file in place. With
// keepExisting an existing target wins and the old file is just deleted.
void moveOldFile(const QString& from, const QString& to, bool keepExisting) {
  if (!QFile::exists(from)) return;
  QDir().mkpath(QFileInfo(to).path());
  if (!(keepExisting && QFile::exists(to))) {
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to)) return;  // the old file stays where it was
  }
  QFile::remove(from);
}

void upgradeFiles(const QString& program) {
  // The old TMC file replaces one already at the new place, while for the POI file the one at the
  // new place is kept.
  moveOldFile(program + "/GPSTMC.res", program + "/Data/TMC/TMC_DB.res", false);
  QFile::remove(program + "/Data/TMC/Temp.res");
  moveOldFile(program + "/GPSPOI.res", program + "/POI/POI_DB.res", true);
  Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kProgramKey + QStringLiteral("\\TMCWindow"));
}

void writeWayPointCategory(const ProgramValues& values) {
  const QString file = values.ProgrammPfad + QStringLiteral("/POI/POI_Settings.ini");
  // The POI folder may not exist yet, and writing the file does not have to rely on it.
  QDir().mkpath(QFileInfo(file).path());
  const QString today = Format(values.clock->now(), QStringLiteral("Short Date"));
  const std::pair<const char*, QString> keys[] = {
      {"DisplayName", "WayPoints"}, {"Category", "0"}, {"Active", "0"}, {"Index", "99"},
      {"Voice", "1"}, {"SayforPOI", values.texts.german() ? "einem Wegpunkt" : "a waypoint"},
      {"SayPOIText", "1"}, {"Sound", ""}, {"Time", "60"}, {"Angle", "70"}, {"Radius", "500000"},
      {"Date", today}, {"DelPOIinTab", "0"}, {"Picture", "#1\\POI\\WayPoint.bmp"}};
  for (const auto& [key, text] : keys) INISchreiben(file, "WayPoints", QLatin1String(key), text);
}

// Brings settings stored by version v up to date. The steps are cumulative and run from old to
// new: 2.59 passes through all of them, 2.75 gets just those below 2.77, 2.8 and 2.96, and 0, a
// first start, gets every one. Mind the bounds: the first two include their version, the others
// exclude it, so 2.6 still gets its step but 2.7 does not get the next.
void upgradeSettings(GPSWindow& window, double v) {
  ProgramValues& values = window.values();
  SettingsArrays& settings = values.settings;
  QList<bool>& check = settings.EinstCheck;
  if (v <= 2.59) {
    // These checks take over what was stored as ticks of MEinst 11, 12 and 15, read from the store
    // and not from the menu.
    check[252] = checkMenuItemStored(CheckMenu::MEinst, 11);
    check[251] = checkMenuItemStored(CheckMenu::MEinst, 12);
    check[249] = checkMenuItemStored(CheckMenu::MEinst, 15);
    for (const int number : {200, 201}) {
      // Rewrites the two counters in the number form of the locale; INILaden parses them after
      // this step.
      value(settings, number) = localeNumberText(SystemAPI::ZahlAusText(value(settings, number)));
    }
  }
  if (v <= 2.6) {
    settings.EinstOptions[201] = true;
    // Has to come after restoreMenuTicks, which would otherwise set the stored tick again.
    window.menus().setTicked(MenuArray::MEinst, 9, false);
  }
  if (v < 2.7) {
    if (!check[237]) value(settings, 221) = QStringLiteral("0");
    value(settings, 90) = value(settings, 190);
    value(settings, 91) = value(settings, 191);
    check[150] = true;
    check[151] = true;
    // Without a background picture (35) the stored GPSWindow key is dropped.
    if (value(settings, 35).isEmpty()) {
      Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kProgramKey + QStringLiteral("\\GPSWindow"));
    }
  }
  if (v < 2.72) settings.EinstOptions[150] = true;
  if (v < 2.77) writeWayPointCategory(values);
  if (v < 2.8) {
    for (const int number : {101, 102, 103, 105, 106, 110}) check[number] = true;
    check[115] = check[160];
  }
  if (v < 2.96) {
    const auto moved = [](QString path) {
      return path.replace(QStringLiteral("\\Design\\"), QStringLiteral("\\Data\\Design\\"));
    };
    // Setting 151 is changed without a look at the disk, for example "\Design\Night" to
    // "\Data\Design\Night". The pictures below take the new path just when a file is there and
    // otherwise keep the stored one.
    value(settings, 151) = moved(value(settings, 151));
    for (int number = 35; number <= 39; ++number) {
      const QString path = moved(value(settings, number));
      if (QFile::exists(path)) value(settings, number) = path;
    }
  }
}

void setPicture(GPSWindow& window, int number, const QPixmap& picture) {
  // Indexed by number - 35, so 37 gives entry 2, "Anzeige_Tacho". Entry 0 is null because 35 goes
  // to the window's background; numbers outside 35 to 39 must not come here.
  static const char* const kTargets[] = {nullptr, "Anzeige_Hoehe", "Anzeige_Tacho",
                                         "Anzeige_Kompass", "Anzeige_Sats"};
  if (number == 35) {
    window.setBackgroundPicture(picture);
  } else if (WindowControl* box = window.control(QLatin1String(kTargets[number - 35]))) {
    box->setScaledContents(true);
    box->setPixmap(picture);
  }
}

// Loads the pictures of value settings 35 to 39; returns the list of missing or broken ones.
QString loadPictures(GPSWindow& window, const QString& designFolder, int Reg) {
  SettingsArrays& settings = window.values().settings;
  QString errors;
  for (int number = 35; number <= 39; ++number) {
    // At start-up the setting holds the path itself; after a design load it holds a name inside
    // the design's folder.
    const QString path = Reg == 0 ? value(settings, number) : designFolder + '/' + value(settings, number);
    // QFileInfo gives size 0 for a missing file too, so missing and empty files both take the
    // other branch.
    if (QFileInfo(path).size() > 0) {
      const QPixmap picture(path);
      if (picture.isNull()) errors += QStringLiteral("\rThe picture cannot be read: ") + path;
      setPicture(window, number, picture);
      // Keeps the full path, because a later start-up uses the setting as it stands, without the
      // design folder.
      value(settings, number) = path;
    } else if (!value(settings, number).isEmpty()) {
      // The MBilder items carry the numbers of the picture settings, so the item's text names the
      // picture in the list. An empty setting means no picture and is no error.
      errors += '\r' + window.menus().item(MenuArray::MBilder, number)->text() + QStringLiteral(" : ") + path;
    }
  }
  return errors;
}

void applyLogPath(GPSWindow& window, int Reg) {
  ProgramValues& values = window.values();
  QString& logPath = value(values.settings, 45);
  QAction* start = window.menus().item(MenuArray::MLog, 2);
  // A replay file rules out a log path: the setting is emptied, and the start item and the title
  // stay as they are.
  if (!values.LogAbspielDatei.isEmpty()) {
    logPath.clear();
    return;
  }
  if (logPath.isEmpty()) {
    start->setEnabled(false);
    return;
  }
  // After a design load the title may already end in " - Log: ...", so it is rebuilt from the
  // program's name and does not get a second one.
  const QString base = Reg == 3 ? values.ProgrammName : window.windowTitle();
  window.SetzeCaption(base + QStringLiteral(" - Log: ") + logPath);
  start->setEnabled(true);
}

void recordLayout(GPSWindow& window) {
  ProgramValues& values = window.values();
  for (WindowControl* control : window.controls()) {
    const bool box = control->kind() == WindowControl::Kind::PictureBox;
    // Takes the labels and the picture boxes not tagged "X". The tag is overwritten with "0"
    // below, so the test must come first.
    if (!control->isLabel() && !(box && control->Tag() != QLatin1String("X"))) continue;
    control->setTag(QStringLiteral("0"));
    recordLayoutRatios(values.LayoutRatios, control->TabIndex(), window.ScaleWidth(), window.ScaleHeight(),
                       {static_cast<double>(control->Top()), static_cast<double>(control->Left()),
                        static_cast<double>(control->Width()), static_cast<double>(control->Height()),
                        control->FontSize()},
                       true);
  }
}

}  // namespace

void INILaden(GPSWindow& window, SettingsLoadParts& parts, const QString& designFile, int Reg) {
  ProgramValues& values = window.values();
  SettingsArrays& settings = values.settings;
  const QString file = designFile.trimmed();
  // "X" counts as no design, just like an empty name; the design folder then stays empty.
  const bool withDesign = !file.isEmpty() && file != QLatin1String("X");
  const QString designFolder = withDesign ? designFolderOf(file, values.ProgrammPfad) : QString();
  StepRunner runner(&programDebugLog());
  // Shown as the code in the error box: 2 until the start-up part is entered, 5 from then on.
  int stage = 2;
  runner.checkpoint(QStringLiteral(" / Code A1"));

  if (Reg == 3) {
    runner.run(QStringLiteral(" / Code A1.1"), [&] {
      // A true result unloads the touch bar, so that it reads the installed Touchmenu.ini when
      // next shown.
      if (installDesignFiles(designFolder, values.ProgrammPfad)) parts.unloadTouchBar();
    });
  } else {
    // Defaults go in before the store is read, so a number without a stored value keeps its
    // default.
    runner.run([&] { takeDialogDefaults(settings); });
    runner.checkpoint(QStringLiteral(" / Code A2 /") + QString::number(settings.EinstWerte[1].size() - 1));
    runner.checkpoint(QStringLiteral(" / Code A2.1 /") + QString::number(settings.EinstFarben[1].size() - 1));
    runner.checkpoint(QStringLiteral(" / Code A2.2 /") + QString::number(settings.EinstCheck.size() - 1));
    runner.checkpoint(QStringLiteral(" / Code A2.3 /") + QString::number(settings.EinstOptions.size() - 1));
    runner.checkpoint(QStringLiteral(" / Code A3 "));
  }
  if (Reg == 0) {
    stage = 5;
    // Lives outside the step because three later steps use it; 0 counts as older than every
    // version bound.
    double storedVersion = 0;
    runner.run([&] {
      storedVersion = storedProgramVersion();
      runner.checkpoint(QStringLiteral(" / Code A4 /") + QString::number(storedVersion));
      // A default that depends on the program folder, set before readSettings so that a stored
      // value can replace it.
      value(settings, 120) = values.ProgrammPfad + QStringLiteral("/Maps/Garmin");
      readSettings(settings);
    });
    runner.checkpoint(QStringLiteral(" / Code A5 /100"));
    runner.run(QStringLiteral(" / Code A6"), [&] { restoreMenuTicks(window, storedVersion); });
    runner.run(QStringLiteral(" / Code A7"), [&] {
      if (storedVersion <= 2.47) upgradeFiles(values.ProgrammPfad);
    });
    runner.run(QStringLiteral(" / Code A8"), [&] { upgradeSettings(window, storedVersion); });
  }
  // Reports the last error of the steps so far and clears it, so the later steps start without
  // one. A positive number gets a space after the dash: 53 reads "- 53", -5 reads "--5".
  if (runner.lastError() != 0) {
    const int number = runner.lastError();
    window.prompts().message(
        WindowPrompts::Icon::Critical, values.texts.text(2, 1),
        values.texts.text(75, 1) + QStringLiteral("\r\n") + runner.lastErrorDescription() + QStringLiteral(" -") +
            (number > 0 ? QStringLiteral(" ") : QString()) + QString::number(number) +
            QStringLiteral(" / Code: ") + QString::number(stage));
    runner.clearError();
  }
  // Runs after the upgrades, which may have rewritten the counters 200 and 201. Without an
  // evaluation there is no fix to fill.
  if (Reg == 0 && values.auswertung != nullptr) {
    runner.checkpoint(QStringLiteral(" / Code A9 / ") + value(settings, 200) + '/' + value(settings, 201));
    runner.run([&] {
      GpsFix& fix = values.auswertung->fix;
      fix.Gesamtkm = SystemAPI::ZahlAusText(value(settings, 200));
      fix.Tageskm = SystemAPI::ZahlAusText(value(settings, 201));
      const auto stored = [](const char* name) {
        // A position missing from the store reads as 0; the value is narrowed to single precision.
        return CSng(SystemAPI::ZahlAusText(
            Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, QLatin1String(name), "0")));
      };
      fix.Breite = stored("DezBreite");
      fix.Laenge = stored("DezLaenge");
    });
  }
  runner.run(QStringLiteral(" / Code A10"), [&] {
    parts.setSpeedometerGeometry({SystemAPI::ZahlAusText(value(settings, 13)),
                                  SystemAPI::ZahlAusText(value(settings, 14)),
                                  SystemAPI::ZahlAusText(value(settings, 15)),
                                  static_cast<double>(CLng(SystemAPI::ZahlAusText(value(settings, 16))))});
  });
  const QString pictureErrors = loadPictures(window, designFolder, Reg);
  runner.run(QStringLiteral(" / Code A11"), [&] { applyLogPath(window, Reg); });
  // The ratios are taken from the controls as they stand before EinstUmsetzen applies the settings
  // to the window.
  runner.run(QStringLiteral(" / Code A12"), [&] { recordLayout(window); });

  // With option 203 off, option 207 is forced on; this must precede the applying, which reads the
  // options.
  if (!settings.EinstOptions[203]) settings.EinstOptions[207] = true;
  EinstUmsetzen(window, parts);
  runner.checkpoint(QStringLiteral(" / Code A13"));
  parts.gdiInit();
  runner.checkpoint(QStringLiteral(" / Code A14"));
  // Each entry starts with a carriage return and has text after it, so an empty list opens no box.
  // The controls are arranged before the box opens.
  if (pictureErrors.size() > 1) {
    parts.arrangeControls();
    window.prompts().message(WindowPrompts::Icon::Critical, values.texts.text(100, 2),
                             values.texts.text(101, 2) + '\r' + pictureErrors);
  }
}

}  // namespace korvian
