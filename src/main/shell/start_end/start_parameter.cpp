/*
 * Carries out the service switches before the normal start goes on. StartParameter tests them in a
 * fixed order, and the first one that ends the program leaves the rest of the command line unused.
 * The reset is the longest path: it exports the settings to a file, offers to upload that file
 * under a ticket number, closes down the settings and the traffic window, and deletes registry
 * keys last, because the export still reads from them.
 */
#include "main/shell/start_end/start_parameter.h"

#include "common/files/atomic_file.h"
#include "common/files/durable_replace.h"
#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_val.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/settings_listing.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/start_end/start_parts.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_export.h"

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;
using Icon = WindowPrompts::Icon;

// Deleted by a reset, in this order; a key that still has subkeys stays.
constexpr const char* kResetKeys[] = {"Software\\Korvian\\SWerte",    "Software\\Korvian\\Programm",
                                      "Software\\Korvian\\CheckMenu", "Software\\Korvian\\TMCWindow",
                                      "Software\\Korvian\\TMCFilter", "Software\\Korvian\\VEZEZ",
                                      "Software\\Korvian"};

// Reads straight from the store, because the settings arrays are not loaded when the switches run.
QString storedValue(int number, const QString& defaultValue) {
  return Registry::StringLesen(HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Werte"),
                               QString::number(number), defaultValue);
}

void exportSettings(const QString& file) {
  const QByteArray exported =
      Registry::exportKey(HKEY_CURRENT_USER, kProgramKey, [](const QString& key, const QString& name) {
        // True leaves the value out of the export, so secrets do not reach the file at all.
        return isSecretStoredValue(key, name);
      });
  // With nothing to export, no file is written.
  if (!exported.isEmpty()) writePrivateFileAtomically(file, exported);
}

// Without a server the user is only told which file to send. A "no" leaves the export in the
// program folder under its own name.
void offerUpload(GPSWindow& window, StartParts& parts, const QString& exportFile) {
  ProgramValues& values = window.values();
  const bool german = values.texts.german();
  if (!parts.InternetUpdate(1)) {
    window.prompts().message(
        Icon::Information, german ? QStringLiteral("Fehlerübermittlung") : QStringLiteral("Internet"),
        german ? QStringLiteral("Um Fehlerursachen eingrenzen zu können, schicken sie bitte die "
                                "Datei ") + exportFile + QStringLiteral(" an den Support. Vielen Dank.")
               : QStringLiteral("Please send the file ") + exportFile +
                     QStringLiteral(" to the support. Thank you."));
    return;
  }
  const bool yes = window.prompts().askYesNo(
      german ? QStringLiteral("Fehlerübermittlung per Internet") : QStringLiteral("Internet"),
      german ? QStringLiteral("Die Programm-Einstellungen können nun anonym an unseren Server "
                              "übertragen werden. Möchten sie das?\nHelfen sie uns, die Qualität "
                              "des Programms zu verbessern.")
             : QStringLiteral("Would you send the program-settings to our server? So, we can find "
                              "problems."));
  if (!yes) return;
  const QString ticket = ticketNumber(values.ProgrammName, values.clock->now());
  const QString ticketFile = values.ProgrammPfad + u'/' + ticket + QStringLiteral(".txt");
  // The file takes the ticket name before the upload, so the server receives it under the number
  // the user is told. If the renaming fails, nothing is uploaded; if either part fails, no number
  // is shown.
  if (replaceFileDurably(exportFile, ticketFile) &&
      parts.DateiHochladen(ticketFile, QStringLiteral("system"))) {
    window.prompts().message(
        Icon::Information, german ? QStringLiteral("Ihre Ticketnummer") : QStringLiteral("Ticketnumber"),
        german ? QStringLiteral("Ihre Ticketnummer lautet: ") + ticket +
                     QStringLiteral("\nWenn sie sich mit uns in Verbindung setzen, nennen sie uns "
                                    "diese Nummer.")
               : QStringLiteral("Your ticketnumber is: ") + ticket +
                     QStringLiteral("\nPlease let us know this number, when you write to support."));
  }
  Pause(0, *values.clock);
}

// The steps run one by one through the runner, so a failed export or upload does not stop the
// deletion.
void reset(GPSWindow& window, StartParts& parts) {
  ProgramValues& values = window.values();
  StepRunner runner(&programDebugLog());
  const QString exportFile = values.ProgrammPfad + QStringLiteral("/Settings.reg");
  runner.run([&] { exportSettings(exportFile); });
  runner.run([&] { offerUpload(window, parts, exportFile); });
  runner.run([&] {
    // Must be off before EndeSpeichern is called; Load had turned it on shortly before.
    values.EinstBehalten = false;
    EndeSpeichern(window, parts, 0);
  });
  runner.run([&] { parts.unloadTrafficWindow(); });
  runner.run([&] {
    // Comes after EndeSpeichern and the unloading of the traffic window, so that whatever these
    // still write under the listed keys goes as well.
    for (const char* key : kResetKeys) {
      Registry::SchluesselLoeschen(HKEY_CURRENT_USER, QLatin1String(key));
    }
  });
  const QString& name = values.ProgrammName;
  window.prompts().message(
      Icon::Information, QStringLiteral("Reset"),
      values.texts.german()
          ? QStringLiteral("Einstellungen wurden erfolgreich zurückgesetzt. Bitte starten sie ") +
                name + QStringLiteral(" neu.")
          : QStringLiteral("Delete of ") + name + QStringLiteral("-Registry OK. Please restart ") +
                name + u'.');
}

void navigon(GPSWindow& window, StartParts& parts, const CommandLine& commandLine) {
  ProgramValues& values = window.values();
  SettingsArrays& settings = values.settings;
  // With no settings loaded the rows may still be short. The loop fills them up to and including
  // the upper bound, which the write to index 211 below relies on.
  for (QStringList& row : settings.EinstWerte) {
    while (row.size() <= upperBound(SettingsArray::Werte)) row.append(QString());
  }
  settings.EinstWerte[1][211] = storedValue(211, QStringLiteral("4800,n,8,1"));
  // A missing or non-numeric entry gives port 0.
  values.GPSPortNr = static_cast<int>(Val(storedValue(210, QStringLiteral("0"))));
  values.GPSAktiv = true;
  values.ports.GPSPort.PortNr = static_cast<qint16>(values.GPSPortNr);
  parts.ComPortAuto();
  // ComPortAuto leaves its result in Offen. Without an open port there is no receiver to send to,
  // so the switches below have no effect.
  if (!values.ports.GPSPort.Offen) return;
  // The two tests are independent: with both switches given, the call with true comes first.
  if (commandLine.has(QStringLiteral("/sirf"))) parts.reprogramReceiver(true);
  if (commandLine.has(QStringLiteral("/ever"))) parts.reprogramReceiver(false);
}

}  // namespace

// For "Korvian" on 4 May at 10:07:09 the result is "K05040709": month 05, day 04, minute 07,
// second 09. The hour is not part of it.
QString ticketNumber(const QString& programName, const QDateTime& moment) {
  return programName.left(1) + Format(moment, QStringLiteral("MMDDnnss"));
}

SwitchOutcome StartParameter(GPSWindow& window, StartParts& parts, const CommandLine& commandLine) {
  ProgramValues& values = window.values();
  if (commandLine.has(QStringLiteral("/reset"))) {
    reset(window, parts);
    return SwitchOutcome::ProgramEnds;
  }
  // The order of these tests decides, not that of the command line: "/systemlow /systemhigh" sets
  // 0 and then 6, so 6 stays.
  if (commandLine.has(QStringLiteral("/systemhigh"))) values.SystemMode = 0;
  if (commandLine.has(QStringLiteral("/systemnormal"))) values.SystemMode = 2;
  if (commandLine.has(QStringLiteral("/systemlow"))) values.SystemMode = 6;
  if (commandLine.has(QStringLiteral("/balance"))) {
    // Set before the call, because Balance finds the distance in the fix.
    parts.fix().Tageskm = -999;
    parts.Balance(0);
    return SwitchOutcome::ProgramEnds;
  }
  if (commandLine.has(QStringLiteral("/laut"))) {
    // Uses the stored value 230, or 20 if there is none.
    parts.SoundVol(static_cast<int>(Val(storedValue(230, QStringLiteral("20")))));
    return SwitchOutcome::ProgramEnds;
  }
  if (commandLine.has(QStringLiteral("/navigon"))) {
    navigon(window, parts, commandLine);
    return SwitchOutcome::ProgramEnds;
  }
  return SwitchOutcome::GoOn;
}

}  // namespace korvian
