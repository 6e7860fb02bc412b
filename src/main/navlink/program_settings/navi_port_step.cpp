/*
 * Carries out the part of a port step that the writers have in common: it decides whether a
 * program's row is worked on, gathers the facts for the port choice, then asks, writes and
 * reports. A writer calls portSchrittBeginnen first and stops when it gets no row. It then takes
 * the position from naviZielLage, has a port chosen from it, and hands the proposal to
 * portVorschlagen. The steps share the run object of the dialog, which holds the splitter flag and
 * the report.
 */
#include "main/navlink/program_settings/navi_port_step.h"

#include "main/navlink/program_settings/navi_port_publication.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/system_check/system_check.h"

#include <QLabel>

namespace korvian {

// A number below 99 counts as a present port. VirtPortNr 12 is enough alone; XPortNr 12 counts
// only together with splitterEinstellung215.
bool naviVerteilt(const SystemCheckWerte& werte) {
  return werte.VirtPortNr < 99 || (werte.XPortNr < 99 && werte.splitterEinstellung215);
}

ZielPortLage naviZielLage(SystemCheck& dialog, bool verteilt, int aktuellerPort, bool tempoGleich) {
  const SystemCheckWerte werte = dialog.teile().werte();
  ZielPortLage lage;
  lage.verteilt = verteilt;
  lage.aktuellerPort = aktuellerPort;
  if (verteilt) {
    // The check leaves its answer in the run's splitterFlag, so the flag is read right after the
    // call. Without pair or splitter aktuellVerteilt stays false.
    dialog.SplitterPortCheck(aktuellerPort);
    lage.aktuellVerteilt = dialog.lauf().splitterFlag;
  }
  lage.tempoGleich = tempoGleich;
  lage.naviPortNr = werte.VirtGPSNr;
  lage.splitter1 = werte.PortTabelle[1];
  lage.splitter2 = werte.PortTabelle[2];
  lage.empfaengerPort = werte.GPSPortNr;
  return lage;
}

bool warnungAbschalten(SystemCheck& dialog, bool schonRichtig) {
  QLabel* bild = dialog.bild(QStringLiteral("WarnImage"));
  dialog.bildSetzen(bild, schonRichtig);
  // False also stands for "nothing to do", so the caller stops on it just as it does after a No.
  if (schonRichtig) return false;
  const SystemCheckTeile& teile = dialog.teile();
  return teile.prompts.askYesNo(teile.texte.text(60, kMessageColumn), teile.texte.text(77, kMessageColumn));
}

std::optional<NaviZeile> portSchrittBeginnen(SystemCheck& dialog, const QString& label, const QString& bild,
                                             bool gefunden, const QString& pfad, const QString& version) {
  const NaviZeile zeile{dialog.label(label), dialog.bild(bild)};
  SystemCheckLauf& lauf = dialog.lauf();
  if (!gefunden || (!naviVerteilt(dialog.teile().werte()) && !lauf.gpsPortNutzbar)) {
    zeile.label->setEnabled(false);
    return std::nullopt;
  }
  // Set before any work, so a No or a failed write leaves the error picture standing;
  // portVorschlagen changes it to OK.
  dialog.bildSetzen(zeile.bild, false);
  lauf.befund.naviPfad = pfad;
  lauf.befund.naviVersion = version;
  return zeile;
}

PortVorschlag portVorschlag(const QString& titel, const PortAngabe& ist, const PortAngabe& ziel, bool splitterFall,
                            const QString& zeilenTrenner) {
  PortVorschlag v;
  v.frageTitel = titel;
  v.frageAktuell = portStand(ist.port, ist.tempo, ist.wort);
  v.frageZiel = portStand(ziel.port, ziel.tempo, ziel.wort);
  v.splitterFall = splitterFall;
  v.aktuellerPort = ist.port;
  v.zielPort = ziel.port;
  v.zeileUnveraendert = titel + portStand(ist.port, ist.tempo, ist.wort, zeilenTrenner);
  // Port and speed of the target but the current word: from 5 / 4800 / off to 3 / 4800 / on, the
  // row after No ends in "3 / 4800 / off".
  v.zeileAbgelehnt = titel + portStand(ziel.port, ziel.tempo, ist.wort, zeilenTrenner);
  v.zeileGeaendert = titel + portStand(ziel.port, ziel.tempo, ziel.wort, zeilenTrenner);
  return v;
}

bool portVorschlagen(SystemCheck& dialog, QLabel* label, QLabel* bild, const PortVorschlag& vorschlag,
                     const std::function<void()>& schreiben) {
  const SystemCheckTeile& teile = dialog.teile();
  SyscheckBefund& befund = dialog.lauf().befund;
  befund.naviPort = vorschlag.aktuellerPort;
  if (vorschlag.unveraendert) {
    dialog.bildSetzen(bild, true);
    label->setText(vorschlag.zeileUnveraendert);
    return false;
  }
  // The report has no port while the question is open, and it stays 0 after a No.
  befund.naviPort = 0;
  befund.naviSplit = vorschlag.splitterFall ? 1 : 0;
  const QString frage = portFrage(teile.texte, vorschlag.frageAktuell, vorschlag.splitterFall, vorschlag.frageZiel);
  if (!teile.prompts.askYesNo(vorschlag.frageTitel + teile.texte.text(60, kMessageColumn), frage)) {
    label->setText(vorschlag.zeileAbgelehnt);
    return false;
  }
  befund.naviPort = vorschlag.zielPort;
  NaviSchritte schritt(teile.texte, teile.prompts);
  // The step has already shown its error; leaving here keeps an unwritten port from being
  // published or reported as changed.
  if (!schritt(schreiben)) return false;
  naviPortVeroeffentlichen(dialog, vorschlag.zielPort);
  // An equal TMC port was published by the call above and is not published twice.
  if (vorschlag.tmcZielPort > 0 && vorschlag.tmcZielPort != vorschlag.zielPort) {
    naviPortVeroeffentlichen(dialog, vorschlag.tmcZielPort);
  }
  dialog.bildSetzen(bild, true);
  teile.prompts.message(WindowPrompts::Icon::Information, teile.texte.text(165, kMessageColumn),
                        teile.texte.text(74, kMessageColumn));
  label->setText(vorschlag.zeileGeaendert);
  return true;
}

}  // namespace korvian
