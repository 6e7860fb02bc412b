/*
 * Reads the program path and the COM port from the prefix's registry, proposes a better port and
 * then offers the program for the touch menu. The port step runs only when portSchrittBeginnen
 * returns a row; the menu step follows in either case. Both share the path, the version and
 * whether the program file exists, and the chosen splitter flag is left in the dialog's run state.
 */
#include "main/navlink/program_settings/garmin_writer.h"

#include "common/vb/vb_error.h"
#include "main/navlink/program_settings/navi_integration.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/system_check/system_check.h"
#include "platform/formats/file_version.h"
#include "platform/wineprefix/wine_registry.h"

#include <QFileInfo>

namespace korvian {
namespace {

// The same key path is used under two roots: QuePath comes from the machine's part, ComPort from
// the user's part.
const QString kQueKey = QStringLiteral("Software\\Garmin\\Que");

// "5.00.30.12" -> "5.30": the first two characters and two from the sixth on.
QString garminVersion(const QString& datei) {
  const QString text = SystemAPI::DateiVersion(datei);
  return text.left(2) + text.mid(5, 2);
}

}  // namespace

void garminKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  if (!teile.prefix || !teile.prefix->vorhanden()) return;
  wine::WineRegistry registry(*teile.prefix);
  const QString programm =
      registry.StringLesen(Registry::HKEY_LOCAL_MACHINE, kQueKey, QStringLiteral("QuePath"), QStringLiteral("X"));
  // "X" stands for a missing QuePath and must not be taken for a path to translate.
  const QString datei = programm == u"X" ? QString() : teile.prefix->linuxPfad(programm);
  const bool vorhanden = !datei.isEmpty() && QFileInfo(datei).isFile();
  const bool verteilt = naviVerteilt(teile.werte());
  SystemCheckLauf& lauf = dialog.lauf();
  const QString version = vorhanden ? garminVersion(datei) : QString();
  const QString titel = QStringLiteral("Garmin MobilePC ") + version + QStringLiteral(" - ");
  if (const std::optional<NaviZeile> zeile = portSchrittBeginnen(dialog, QStringLiteral("GarminLabel"),
                                                                 QStringLiteral("GarminImage"), vorhanden, programm, version)) {
    // A missing ComPort reads as 0, which differs from a target such as 3 and so leads to a
    // proposal.
    const int port = registry.DWordLesen(Registry::HKEY_CURRENT_USER, kQueKey, QStringLiteral("ComPort"), 0);
    // It keeps no speed of its own: a splitter or virtual port it reads stays.
    const ZielPortLage lage = naviZielLage(dialog, verteilt, port, true);
    const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
    lauf.splitterFlag = ziel.splitterFlag;
    // Speed and TMC stay empty on both sides, so the question shows bare ports, such as "Now: 0"
    // and "Direct: 3."
    PortVorschlag vorschlag = portVorschlag(titel, {port, {}, {}}, {ziel.port, {}, {}}, ziel.splitterFlag && verteilt);
    vorschlag.unveraendert = ziel.port == port;
    portVorschlagen(dialog, zeile->label, zeile->bild, vorschlag, [&] {
      if (!registry.DWordSchreiben(Registry::HKEY_CURRENT_USER, kQueKey, QStringLiteral("ComPort"), ziel.port)) {
        // A failed write becomes an error naming the registry file, so it does not pass as a
        // change made.
        throw VbError(75, teile.prefix->registryDatei(Registry::HKEY_CURRENT_USER), QStringLiteral("ComPort"));
      }
    });
  }
  NaviEinbindung e;
  e.art = QStringLiteral("6");
  e.frageName = QStringLiteral("Garmin MobilePC ") + version;
  e.anzeigeName = e.frageName;
  e.pic5 = QStringLiteral("menu_garmin.jpg");
  e.programm = programm;
  e.vorhanden = vorhanden;
  e.bedingung = verteilt;
  // Keeps this integration out of the run's findings: naviIntegriert stays false even after the
  // user agrees.
  e.befundSetzen = false;
  naviEinbinden(dialog, e);
}

}  // namespace korvian
