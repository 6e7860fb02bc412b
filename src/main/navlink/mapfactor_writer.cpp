/*
 * Brings the navigator's port settings in the Wine prefix in line with the system check and offers
 * the program for the touch menu. The entry function looks for the installation first, sets the
 * ports only when one was found, and makes the menu offer in either case, if need be with the
 * folder stored earlier. Both halves report through the dialog's rows and pictures and through
 * lauf.befund. Neither the ports nor the menu change before the user has said Yes.
 */
#include "main/navlink/mapfactor_writer.h"

#include "common/atomic_file.h"
#include "common/vb_error.h"
#include "main/navlink/mapfactor_finder.h"
#include "main/navlink/mapfactor_settings.h"
#include "main/navlink/navi_menu.h"
#include "main/navlink/navi_port_publication.h"
#include "main/navlink/navi_steps.h"
#include "main/navlink/navi_target_port.h"
#include "main/navlink/navi_texts.h"
#include "main/navlink/system_check.h"
#include "main/shell/text_templates.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace korvian {
namespace {

// Goes to the program's own key under HKEY_CURRENT_USER; the prefix has a registry of its own,
// read through WineRegistry.
void programmWert(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, wert);
}

QString programmWertLesen(const QString& name, const QString& vorgabe) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, vorgabe);
}

// A virtual pair, or a splitter port with check setting 215, serves.
bool verteilt(const SystemCheckWerte& werte) {
  return werte.VirtPortNr < 99 || (werte.XPortNr < 99 && werte.splitterEinstellung215);
}

void portsEinstellen(SystemCheck& dialog, const MapfactorFund& fund, const QString& installOrdner) {
  const SystemCheckTeile& teile = dialog.teile();
  QLabel* label = dialog.label(QStringLiteral("MapDir7Label"));
  QLabel* bild = dialog.bild(QStringLiteral("Map7Image"));
  const SystemCheckWerte werte = teile.werte();
  SystemCheckLauf& lauf = dialog.lauf();
  const bool ohneSplitter = dialog.mapOhneSplitter();
  const bool ueberPaarOderSplitter = !ohneSplitter && verteilt(werte);
  // With mapOhneSplitter() the pair and the splitter do not count, so a usable GPS port is then
  // required. Otherwise either way is enough.
  if (!lauf.gpsPortNutzbar && !ueberPaarOderSplitter) return;

  NaviSchritte schritt(teile.texte, teile.prompts);
  const QString version = fund.versionText();
  // Starts as not OK; the exits after a No or a failed write rely on this and leave the picture
  // alone.
  dialog.bildSetzen(bild, false);
  programmWert(QStringLiteral("MapFactorPfad"), installOrdner);
  lauf.befund.naviPfad = installOrdner;
  lauf.befund.naviVersion = version;
  const QString dtd = QFileInfo(fund.settingsDatei).dir().filePath(QStringLiteral("settings.dtd"));
  if (!QFileInfo::exists(dtd)) {
    // Error 75 is the number that NaviSchritte reports as missing write permission, with the file
    // path as its description.
    schritt([&] {
      if (!writeFileAtomically(dtd, " \r\n")) throw VbError(75, dtd, QStringLiteral("settings.dtd"));
    });
  }

  const MapfactorPorts ist = mapfactorPortsLesen(fund.settingsDatei, fund.major);
  ZielPortLage lage;
  lage.verteilt = ueberPaarOderSplitter;
  lage.aktuellerPort = ist.gpsPort;
  if (ueberPaarOderSplitter) {
    // The result of this call arrives in lauf.splitterFlag, so the flag must be read right after
    // it, before the port choice below overwrites it.
    dialog.SplitterPortCheck(ist.gpsPort);
    lage.aktuellVerteilt = lauf.splitterFlag;
  }
  lage.tempoGleich = ist.gpsTempo == lauf.gpsBaud;
  lage.naviPortNr = werte.VirtGPSNr;
  lage.splitter1 = werte.PortTabelle[1];
  lage.splitter2 = werte.PortTabelle[2];
  lage.empfaengerPort = werte.GPSPortNr;
  const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
  lauf.splitterFlag = ziel.splitterFlag;
  programmWert(QStringLiteral("MapFactorGPS"), ohneSplitter ? QStringLiteral("1") : QStringLiteral("0"));

  const QString istWort = tmcWort(teile.texte, ist.tmcPort > 0);
  const QString zielWort = tmcWort(teile.texte, lauf.tmcAktiv);
  lauf.befund.naviPort = ist.gpsPort;
  const QString titel = QStringLiteral("MapFactor Navigator ") + version + QStringLiteral(" - ");
  const bool tmcGleich = ist.tmcPort == ziel.port && ist.tmcTempo == lauf.gpsBaud;
  // The last term asks for a matching TMC entry exactly when TMC is active. With 3 / 4800 as
  // target and as current GPS setting, active TMC and a TMC port of 0, tmcGleich is false against
  // true, so the user is asked. With TMC inactive the same settings count as unchanged.
  if (ziel.port == ist.gpsPort && lauf.gpsBaud == ist.gpsTempo && tmcGleich == lauf.tmcAktiv) {
    dialog.bildSetzen(bild, true);
    label->setText(titel + portStand(ist.gpsPort, ist.gpsTempo, istWort));
    return;
  }

  // Cleared until the user agrees, so a No leaves 0 as the port in the findings.
  lauf.befund.naviPort = 0;
  const bool splitterFall = ziel.splitterFlag && ueberPaarOderSplitter;
  lauf.befund.naviSplit = splitterFall ? 1 : 0;
  const QString frage = portFrage(teile.texte, portStand(ist.gpsPort, ist.gpsTempo, istWort), splitterFall,
                                  portStand(ziel.port, lauf.gpsBaud, zielWort));
  if (!teile.prompts.askYesNo(titel + teile.texte.text(60, kMessageColumn), frage)) {
    label->setText(titel + portStand(ziel.port, lauf.gpsBaud, istWort));
    return;
  }
  lauf.befund.naviPort = ziel.port;
  const bool geschrieben = schritt([&] {
    mapfactorPortsSchreiben(fund.settingsDatei, fund.major,
                            MapfactorZiel{ziel.port, lauf.gpsBaud, lauf.tmcAktiv, ohneSplitter});
  });
  // The error was already shown by the step; nothing is published and the picture stays as set at
  // the start.
  if (!geschrieben) return;
  naviPortVeroeffentlichen(dialog, ziel.port);
  dialog.bildSetzen(bild, true);
  teile.prompts.message(WindowPrompts::Icon::Information, teile.texte.text(165, kMessageColumn),
                        teile.texte.text(74, kMessageColumn));
  label->setText(titel + portStand(ziel.port, lauf.gpsBaud, zielWort));
}

// Offers the navigator as the touch menu's navigation program (kind 9) with its remote control.
void einbinden(SystemCheck& dialog, const MapfactorFund* fund, const QString& installOrdner,
               const wine::WineOrdner& ordner) {
  const SystemCheckTeile& teile = dialog.teile();
  QLabel* bild = dialog.bild(QStringLiteral("IntImage"));
  SystemCheckLauf& lauf = dialog.lauf();
  const QString version = fund ? fund->versionText() : QString();
  const QString programm = installOrdner + QStringLiteral("\\PC_Navigator.exe");
  const QString programmDatei = teile.prefix ? teile.prefix->linuxPfad(programm) : QString();
  // "X" stands for no known folder. Otherwise the program file itself must exist below the prefix,
  // so a stored folder whose program has been removed does not count.
  const bool vorhanden = installOrdner != u"X" && !programmDatei.isEmpty() && QFileInfo(programmDatei).isFile();
  const bool bedingung = dialog.mapOhneSplitter() || verteilt(teile.werte());
  const QString art = programmWertLesen(QStringLiteral("NavigationID"), QStringLiteral("0"));
  const QString titel = teile.texte.text(75, kMessageColumn);
  const QString eingebunden = titel + QStringLiteral(" - MapFactor Navigator ") + version;
  // Already integrated as kind 9: the state is only checked and shown again, without a question
  // and without writing.
  if (art == u"9") {
    lauf.befund.naviIntegriert = vorhanden && bedingung;
    dialog.bildSetzen(bild, lauf.befund.naviIntegriert);
    if (lauf.befund.naviIntegriert) dialog.label(QStringLiteral("StartMenuLabel"))->setText(eingebunden);
    return;
  }
  // Any kind other than "0" belongs to another choice and is left alone; an offer also needs the
  // program file and a port way that serves.
  if (art != u"0" || !vorhanden || !bedingung) return;
  const QString name = QStringLiteral("Mapfactor Navigator ") + version;
  if (!teile.prompts.askYesNo(titel, SystemAPI::TextVorlage(teile.vorlagen, teile.texte.text(76, kMessageColumn), name))) {
    dialog.bildSetzen(bild, false);
    lauf.befund.naviIntegriert = false;
    return;
  }
  QString fehler;
  // The menu comes before the two registry values. When it fails, NavigationID is still "0", so
  // the next check makes the offer again.
  if (!naviMenueEinbinden(teile.programmOrdner, QStringLiteral("menu_navigator.jpg"), &fehler)) {
    teile.prompts.message(WindowPrompts::Icon::Critical, teile.texte.text(62, kMessageColumn), fehler);
    dialog.bildSetzen(bild, false);
    return;
  }
  QString befehl = programm;
  // 10.0 gives 100 and is not asked about; 10.1 gives 101 and is.
  const bool ueber10 = fund && fund->major * 10 + fund->minor > 100;
  if (ueber10 && teile.prompts.askYesNo(titel, name + QStringLiteral(" FREE-Version?"))) {
    // The atlas lies in a folder named after the version below the data folder, whose place
    // depends on the Windows version the prefix presents. The single quotes keep a path with
    // blanks together as one argument.
    const QString atlasOrdner = ordner.abVista ? ordner.programData + QStringLiteral("\\Navigator\\")
                                               : ordner.allUsersProfile + QStringLiteral("\\Anwendungsdaten\\Navigator\\");
    befehl += QStringLiteral(" --atlas='") + atlasOrdner + version + QStringLiteral("\\atlas_pcn_free.idc'");
  }
  programmWert(QStringLiteral("NavigationEXE"), befehl);
  programmWert(QStringLiteral("NavigationID"), QStringLiteral("9"));
  // Without a found installation there is no settings file to write, although the program file may
  // still have been located through the stored folder.
  if (fund) {
    NaviSchritte schritt(teile.texte, teile.prompts);
    schritt([&] { mapfactorFernsteuerungSchreiben(fund->settingsDatei); });
    // No scheme of our own ships for 10.0, so its schemes stay and only the other keys change.
    if (fund->major == 10 && fund->minor == 0) schritt([&] { mapfactor10Ansicht(fund->settingsDatei); });
  }
  dialog.bildSetzen(bild, true);
  dialog.label(QStringLiteral("StartMenuLabel"))->setText(eingebunden);
  lauf.befund.naviIntegriert = true;
}

}  // namespace

void mapfactorKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  std::optional<MapfactorFund> fund;
  wine::WineOrdner ordner;
  // The folder stored by an earlier run is the fallback when the search below finds nothing, or
  // when there is no prefix; "X" means that none was ever stored.
  QString installOrdner = programmWertLesen(QStringLiteral("MapFactorPfad"), QStringLiteral("X"));
  if (teile.prefix && teile.prefix->vorhanden()) {
    const wine::WineRegistry registry(*teile.prefix);
    ordner = wine::wineOrdnerLesen(registry);
    fund = mapfactorFinden(*teile.prefix, ordner);
    if (fund) installOrdner = mapfactorInstallOrdner(registry, *fund);
  }
  dialog.label(QStringLiteral("MapDir7Label"))->setEnabled(fund.has_value());
  // Points into `fund`, which lives until both calls have ended; null tells einbinden that there
  // is neither a version nor a settings file.
  const MapfactorFund* gefunden = fund ? &*fund : nullptr;
  if (gefunden) portsEinstellen(dialog, *gefunden, installOrdner);
  einbinden(dialog, gefunden, installOrdner, ordner);
}

}  // namespace korvian
