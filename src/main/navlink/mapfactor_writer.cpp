#include "main/navlink/mapfactor_writer.h"

#include "common/atomic_file.h"
#include "common/vb_error.h"
#include "main/navlink/mapfactor_finder.h"
#include "main/navlink/mapfactor_settings.h"
#include "main/navlink/navi_port_publication.h"
#include "main/navlink/navi_steps.h"
#include "main/navlink/navi_target_port.h"
#include "main/navlink/navi_texts.h"
#include "main/navlink/system_check.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace korvian {
namespace {

void programmWert(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, wert);
}

}  // namespace

void mapfactorKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  QLabel* label = dialog.label(QStringLiteral("MapDir7Label"));
  QLabel* bild = dialog.bild(QStringLiteral("Map7Image"));
  std::optional<MapfactorFund> fund;
  wine::WineOrdner ordner;
  if (teile.prefix && teile.prefix->vorhanden()) {
    ordner = wine::wineOrdnerLesen(wine::WineRegistry(*teile.prefix));
    fund = mapfactorFinden(*teile.prefix, ordner);
  }
  label->setEnabled(fund.has_value());
  if (!fund) return;

  const SystemCheckWerte werte = teile.werte();
  SystemCheckLauf& lauf = dialog.lauf();
  const bool ohneSplitter = dialog.mapOhneSplitter();
  const bool verteilt = !ohneSplitter && (werte.VirtPortNr < 99 || (werte.XPortNr < 99 && werte.splitterEinstellung215));
  if (!lauf.gpsPortNutzbar && !verteilt) return;

  NaviSchritte schritt(teile.texte, teile.prompts);
  const QString version = fund->versionText();
  const QString installOrdner = mapfactorInstallOrdner(wine::WineRegistry(*teile.prefix), *fund);
  dialog.bildSetzen(bild, false);
  programmWert(QStringLiteral("MapFactorPfad"), installOrdner);
  lauf.befund.naviPfad = installOrdner;
  lauf.befund.naviVersion = version;
  const QString dtd = QFileInfo(fund->settingsDatei).dir().filePath(QStringLiteral("settings.dtd"));
  if (!QFileInfo::exists(dtd)) {
    schritt([&] {
      if (!writeFileAtomically(dtd, " \r\n")) throw VbError(75, dtd, QStringLiteral("settings.dtd"));
    });
  }

  const MapfactorPorts ist = mapfactorPortsLesen(fund->settingsDatei, fund->major);
  ZielPortLage lage;
  lage.verteilt = verteilt;
  lage.aktuellerPort = ist.gpsPort;
  if (verteilt) {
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
  if (ziel.port == ist.gpsPort && lauf.gpsBaud == ist.gpsTempo && tmcGleich == lauf.tmcAktiv) {
    dialog.bildSetzen(bild, true);
    label->setText(titel + portStand(ist.gpsPort, ist.gpsTempo, istWort));
    return;
  }

  lauf.befund.naviPort = 0;
  const bool splitterFall = ziel.splitterFlag && verteilt;
  lauf.befund.naviSplit = splitterFall ? 1 : 0;
  const QString frage = portFrage(teile.texte, portStand(ist.gpsPort, ist.gpsTempo, istWort), splitterFall,
                                  portStand(ziel.port, lauf.gpsBaud, zielWort));
  if (!teile.prompts.askYesNo(titel + teile.texte.text(60, kMessageColumn), frage)) {
    label->setText(titel + portStand(ziel.port, lauf.gpsBaud, istWort));
    return;
  }
  lauf.befund.naviPort = ziel.port;
  const bool geschrieben = schritt([&] {
    mapfactorPortsSchreiben(fund->settingsDatei, fund->major,
                            MapfactorZiel{ziel.port, lauf.gpsBaud, lauf.tmcAktiv, ohneSplitter});
  });
  if (!geschrieben) return;
  naviPortVeroeffentlichen(dialog, ziel.port);
  dialog.bildSetzen(bild, true);
  teile.prompts.message(WindowPrompts::Icon::Information, teile.texte.text(165, kMessageColumn),
                        teile.texte.text(74, kMessageColumn));
  label->setText(titel + portStand(ziel.port, lauf.gpsBaud, zielWort));
}

}  // namespace korvian
