/*
 * Finds the navigator in the prefix, proposes GPS and TMC ports for its settings.xml and offers it
 * for the touch menu. mapfactorKonfigurieren gathers the find, the install folder and the Windows
 * folders once and hands them to both steps. The port step needs a find, while the menu step also
 * runs without one, on the install folder remembered from an earlier run. Target port, speed and
 * TMC state come from the dialog's run state, where the port step also leaves its splitter flag
 * and findings.
 */
#include "main/navlink/program_settings/mapfactor_writer.h"

#include "common/files/atomic_file.h"
#include "common/vb/vb_error.h"
#include "main/navlink/program_settings/mapfactor_finder.h"
#include "main/navlink/program_settings/mapfactor_settings.h"
#include "main/navlink/program_settings/navi_integration.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_target_port.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/system_check/system_check.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace korvian {
namespace {

// Writes to this program's own settings, not to the registry inside the prefix, which is read
// through WineRegistry.
void programmWert(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, wert);
}

QString programmWertLesen(const QString& name, const QString& vorgabe) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, vorgabe);
}

void portsEinstellen(SystemCheck& dialog, const MapfactorFund& fund, const QString& installOrdner) {
  const SystemCheckTeile& teile = dialog.teile();
  QLabel* label = dialog.label(QStringLiteral("MapDir7Label"));
  QLabel* bild = dialog.bild(QStringLiteral("Map7Image"));
  SystemCheckLauf& lauf = dialog.lauf();
  const bool ohneSplitter = dialog.mapOhneSplitter();
  const bool ueberPaarOderSplitter = !ohneSplitter && naviVerteilt(teile.werte());
  // Without a usable GPS port there is nothing to propose, unless the data reaches the navigator
  // over a pair or splitter. Running without a splitter rules that second way out.
  if (!lauf.gpsPortNutzbar && !ueberPaarOderSplitter) return;

  NaviSchritte schritt(teile.texte, teile.prompts);
  const QString version = fund.versionText();
  dialog.bildSetzen(bild, false);
  // Stored before the question is asked, so the folder is remembered even if the user refuses the
  // change. A later run without a find starts from it.
  programmWert(QStringLiteral("MapFactorPfad"), installOrdner);
  lauf.befund.naviPfad = installOrdner;
  lauf.befund.naviVersion = version;
  const QString dtd = QFileInfo(fund.settingsDatei).dir().filePath(QStringLiteral("settings.dtd"));
  // An existing settings.dtd is never overwritten; a missing one is created with just a blank and
  // a line end.
  if (!QFileInfo::exists(dtd)) {
    schritt([&] {
      if (!writeFileAtomically(dtd, " \r\n")) throw VbError(75, dtd, QStringLiteral("settings.dtd"));
    });
  }

  const MapfactorPorts ist = mapfactorPortsLesen(fund.settingsDatei, fund.major);
  // The last argument tells whether the speed already matches, which here is a real comparison, as
  // this navigator stores its own speed.
  const ZielPortLage lage = naviZielLage(dialog, ueberPaarOderSplitter, ist.gpsPort, ist.gpsTempo == lauf.gpsBaud);
  const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
  lauf.splitterFlag = ziel.splitterFlag;
  programmWert(QStringLiteral("MapFactorGPS"), ohneSplitter ? QStringLiteral("1") : QStringLiteral("0"));

  const QString istWort = tmcWort(teile.texte, ist.tmcPort > 0);
  const QString zielWort = tmcWort(teile.texte, lauf.tmcAktiv);
  const QString titel = QStringLiteral("MapFactor Navigator ") + version + QStringLiteral(" - ");
  const bool tmcGleich = ist.tmcPort == ziel.port && ist.tmcTempo == lauf.gpsBaud;
  PortVorschlag vorschlag = portVorschlag(titel, {ist.gpsPort, ist.gpsTempo, istWort}, {ziel.port, lauf.gpsBaud, zielWort},
                                          ziel.splitterFlag && ueberPaarOderSplitter);
  // With TMC on, its port and speed must equal the target; with TMC off, they must not. For target
  // 3 with TMC off, a TMC port of 0 makes both sides false and counts as unchanged, while a TMC
  // port of 3 at the same speed calls for a change.
  vorschlag.unveraendert = ziel.port == ist.gpsPort && lauf.gpsBaud == ist.gpsTempo && tmcGleich == lauf.tmcAktiv;
  portVorschlagen(dialog, label, bild, vorschlag, [&] {
    mapfactorPortsSchreiben(fund.settingsDatei, fund.major,
                            MapfactorZiel{ziel.port, lauf.gpsBaud, lauf.tmcAktiv, ohneSplitter});
  });
}

// Offers the navigator as the touch menu's navigation program (kind 9) with its remote control.
void einbinden(SystemCheck& dialog, const MapfactorFund* fund, const QString& installOrdner,
               const wine::WineOrdner& ordner) {
  const SystemCheckTeile& teile = dialog.teile();
  const QString version = fund ? fund->versionText() : QString();
  NaviEinbindung e;
  e.art = QStringLiteral("9");
  e.frageName = QStringLiteral("Mapfactor Navigator ") + version;
  e.anzeigeName = QStringLiteral("MapFactor Navigator ") + version;
  e.pic5 = QStringLiteral("menu_navigator.jpg");
  e.programm = installOrdner + QStringLiteral("\\PC_Navigator.exe");
  const QString programmDatei = teile.prefix ? teile.prefix->linuxPfad(e.programm) : QString();
  // "X" means the folder is unknown, and the path built from it above would be meaningless.
  e.vorhanden = installOrdner != u"X" && !programmDatei.isEmpty() && QFileInfo(programmDatei).isFile();
  e.bedingung = dialog.mapOhneSplitter() || naviVerteilt(teile.werte());
  // This and the next function capture locals by reference, so they must be called before
  // einbinden returns.
  e.befehl = [&](const QString& programm) {
    // The minor number is a single digit, so 10.0 gives 100 and is left out, while 10.1 gives 101
    // and 11.0 gives 110. The question about the free version is put for these alone.
    const bool ueber10 = fund && fund->major * 10 + fund->minor > 100;
    if (!ueber10 || !teile.prompts.askYesNo(teile.texte.text(75, kMessageColumn), e.frageName + QStringLiteral(" FREE-Version?"))) {
      return programm;
    }
    // From Vista on, with ProgramData at C:\ProgramData, version 12.3 leads to
    // C:\ProgramData\Navigator\12.3\atlas_pcn_free.idc; older systems keep it below the All Users
    // profile.
    const QString atlasOrdner = ordner.abVista ? ordner.programData + QStringLiteral("\\Navigator\\")
                                               : ordner.allUsersProfile + QStringLiteral("\\Anwendungsdaten\\Navigator\\");
    return programm + QStringLiteral(" --atlas='") + atlasOrdner + version + QStringLiteral("\\atlas_pcn_free.idc'");
  };
  e.danach = [&] {
    if (!fund) return;
    NaviSchritte schritt(teile.texte, teile.prompts);
    // Needed even after the port step, which can be refused or skipped and omits these keys below
    // version 9.
    schritt([&] { mapfactorFernsteuerungSchreiben(fund->settingsDatei); });
    // No scheme of our own ships for 10.0, so its schemes stay and only the other keys change.
    if (fund->major == 10 && fund->minor == 0) schritt([&] { mapfactor10Ansicht(fund->settingsDatei); });
  };
  naviEinbinden(dialog, e);
}

}  // namespace

void mapfactorKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  std::optional<MapfactorFund> fund;
  wine::WineOrdner ordner;
  // The remembered folder counts only until a settings file is found; then the uninstall key
  // decides, even if it yields "X".
  QString installOrdner = programmWertLesen(QStringLiteral("MapFactorPfad"), QStringLiteral("X"));
  if (teile.prefix && teile.prefix->vorhanden()) {
    const wine::WineRegistry registry(*teile.prefix);
    ordner = wine::wineOrdnerLesen(registry);
    fund = mapfactorFinden(*teile.prefix, ordner);
    if (fund) installOrdner = mapfactorInstallOrdner(registry, *fund);
  }
  dialog.label(QStringLiteral("MapDir7Label"))->setEnabled(fund.has_value());
  // Points into the local fund, which outlives both calls below; null tells einbinden that no
  // settings file was found.
  const MapfactorFund* gefunden = fund ? &*fund : nullptr;
  if (gefunden) portsEinstellen(dialog, *gefunden, installOrdner);
  einbinden(dialog, gefunden, installOrdner, ordner);
}

}  // namespace korvian
