/*
 * Finds the RC-Win installation in the Wine prefix and adapts its settings after asking the user.
 * rcWinKonfigurieren compares the ports now set with the targets that suit the receiver, splitter
 * and port pair, and passes the difference on as a proposal together with the function that writes
 * it. rcWinWarnungPruefen prepares a changed skin file in memory, asks, and then writes volume and
 * skin. Both start with rcWinFinden and do nothing when it finds no program. File work runs inside
 * NaviSchritte steps, whose result tells whether it succeeded.
 */
#include "main/navlink/program_settings/rcwin_writer.h"

#include "main/navlink/program_settings/navi_file_edit.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/program_settings/rcwin_settings.h"
#include "main/navlink/system_check/system_check.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace korvian {
namespace {

const QStringList kStandardPfade = {QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 3\\RC-Win.exe"),
                                    QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 4\\RC-Win 4.exe")};

// The program file: the stored `RCWinPfad`, else the first default installation that exists.
struct RCWinProgramm {
  QString windowsPfad;
  RCWinInstallation installation;
};

// Tries the candidates in order and returns the first that is a file in the prefix, so a stored
// path wins over the defaults and RC-Win 3 wins over RC-Win 4 if both are installed.
std::optional<RCWinProgramm> rcWinFinden(const SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  if (!teile.prefix || !teile.prefix->vorhanden()) return std::nullopt;
  // The "X" is returned when no path is stored; as long as it names no file, the loop passes over
  // it to the defaults.
  QStringList kandidaten{Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey,
                                               QStringLiteral("RCWinPfad"), QStringLiteral("X"))};
  kandidaten += kStandardPfade;
  for (const QString& kandidat : kandidaten) {
    const QString datei = teile.prefix->linuxPfad(kandidat);
    if (datei.isEmpty() || !QFileInfo(datei).isFile()) continue;
    const wine::WineRegistry registry(*teile.prefix);
    const std::optional<wine::RegWert> wert331 =
        registry.wert(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Elektrobit\\streetdirector\\Datapool"),
                      QStringLiteral("331"));
    // Starting from "1" makes a missing value count as generation 2. A dword is turned into
    // decimal text, so the number 1 and the text "1" have the same effect.
    QString text331 = QStringLiteral("1");
    if (wert331 && wert331->alsText()) text331 = *wert331->alsText();
    if (wert331 && wert331->alsDword()) text331 = QString::number(*wert331->alsDword());
    // The folder comes from the Linux path, while the Windows path is kept for display and for the
    // generation test by file name.
    return RCWinProgramm{kandidat, {rcWinGeneration(kandidat, text331), QFileInfo(datei).path()}};
  }
  return std::nullopt;
}

// The TMC word: [Messages] 58 with the port in brackets, or 59.
QString tmcWortMitPort(const LanguageTexts& texte, bool an, int port) {
  // With port 12 this gives "on( 12)"; when TMC is off no port is added.
  return tmcWort(texte, an) + (an ? QStringLiteral("(") + mitBlank(port) + u')' : QString());
}

}  // namespace

void rcWinKonfigurieren(SystemCheck& dialog) {
  const std::optional<RCWinProgramm> programm = rcWinFinden(dialog);
  if (!programm) return;
  const RCWinInstallation& rcwin = programm->installation;
  const SystemCheckTeile& teile = dialog.teile();
  const SystemCheckWerte werte = teile.werte();
  SystemCheckLauf& lauf = dialog.lauf();
  NaviSchritte schritt(teile.texte, teile.prompts);
  const QString datei = rcwin.settingsDatei();
  // Has to come before portSchrittBeginnen, which is told whether the settings file exists.
  // Without a backup nothing is restored and the row is handled as missing.
  if (!QFileInfo::exists(datei) && !rcwin.sicherung().isEmpty() && QFileInfo::exists(rcwin.sicherung())) {
    schritt([&] { dateiErsetzen(datei, dateiInhalt(rcwin.sicherung())); });
  }
  const std::optional<NaviZeile> zeile =
      portSchrittBeginnen(dialog, QStringLiteral("RCWinLabel"), QStringLiteral("RCWinImage"), QFileInfo::exists(datei),
                          programm->windowsPfad, rcwin.versionText());
  if (!zeile) return;
  const bool verteilt = naviVerteilt(werte);

  const RCWinPorts ist = rcWinPortsLesen(rcwin);
  ZielPortLage lage = naviZielLage(dialog, verteilt, ist.gpsPort, ist.gpsTempo == lauf.gpsBaud);
  ZielPort ziel;
  int tmcZiel = 0;
  // TMC needs a port of its own beside GPS, so here the splitter outputs are offered before the
  // pair. In the other branch the pair comes first, as GPS may take it.
  if (verteilt && lauf.tmcAktiv) {
    // GPS from a splitter output and TMC emulated on the pair; without splitter the pair (or
    // the receiver) carries GPS and no TMC target is left.
    lage.tempoGleich = false;
    ziel = zielPortWaehlen(lage, {PortQuelle::Splitter1, PortQuelle::Splitter2, PortQuelle::Paar});
    const bool ueberSplitter = ziel.port > 0 && (ziel.port == lage.splitter1 || ziel.port == lage.splitter2);
    // The pair can serve TMC only while GPS comes from a splitter output. Otherwise tmcZiel stays
    // 0, which leads to the message below and to emptied TMC entries.
    if (werte.VirtPortNr < 99 && ueberSplitter) tmcZiel = werte.VirtGPSNr;
  } else {
    ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
  }
  lauf.splitterFlag = ziel.splitterFlag;

  const QString zielWort = tmcWortMitPort(teile.texte, lauf.tmcAktiv, tmcZiel);
  const QString istWort = tmcWortMitPort(teile.texte, ist.tmcPort > 0, ist.tmcPort);
  // The message does not end the step: the GPS port is still proposed, with TMC port 0.
  if (lauf.tmcAktiv && tmcZiel == 0) {
    teile.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Hold"),
                          QStringLiteral("For use TMC with RC-Win, please download and configure XPort2 as splitter."));
  }
  const QString titel = QStringLiteral("RC-Win ") + QString::number(rcwin.generation) + QStringLiteral(" - ");
  PortVorschlag vorschlag = portVorschlag(titel, {ist.gpsPort, ist.gpsTempo, istWort}, {ziel.port, lauf.gpsBaud, zielWort},
                                          ziel.splitterFlag && verteilt, QStringLiteral("/"));
  vorschlag.frageTitel = QStringLiteral("RC-Win - ");
  vorschlag.tmcZielPort = tmcZiel;
  // TMC agrees when it is on the target, or when none is in use and none is set.
  const bool tmcGleich = lauf.tmcAktiv ? ist.tmcPort == tmcZiel : ist.tmcPort == 0;
  // Port, speed and TMC must all agree; a TMC speed that differs on its own does not count as a
  // change.
  vorschlag.unveraendert = ziel.port == ist.gpsPort && lauf.gpsBaud == ist.gpsTempo && tmcGleich;
  // Generation 2 shows the TMC port once more in the row after a change, as in "5/9600/off( 0)".
  if (rcwin.generation == 2) vorschlag.zeileGeaendert += QStringLiteral("(") + mitBlank(tmcZiel) + u')';
  // The captured locals are references, so the writing function may only be called before this
  // method returns.
  portVorschlagen(dialog, zeile->label, zeile->bild, vorschlag,
                  [&] { rcWinPortsSchreiben(rcwin, ziel.port, lauf.gpsBaud, tmcZiel); });
}

void rcWinWarnungPruefen(SystemCheck& dialog) {
  const std::optional<RCWinProgramm> programm = rcWinFinden(dialog);
  if (!programm) return;
  const RCWinInstallation& rcwin = programm->installation;
  const QString skin = programPath(rcwin.ordner, QStringLiteral("SkinL\\PFSkin.skn"));
  if (!QFileInfo(skin).isFile()) return;
  const SystemCheckTeile& teile = dialog.teile();
  NaviSchritte schritt(teile.texte, teile.prompts);
  QByteArray neu;
  bool warnung = false;
  // The new text is built before the question, so a skin that cannot be read ends the method
  // without asking.
  if (!schritt([&] {
        neu = zeilenUmschreiben(dateiInhalt(skin), [](const QByteArray& zeile) -> std::optional<QByteArray> {
          // A warning already switched off keeps its "X".
          if (!zeile.contains("StVOArea\t") || zeile.contains("XStVOArea\t")) return std::nullopt;
          // Replaces the whole line text, so "StVOArea", tab, "1" loses its "1". Line ends are
          // kept by zeilenUmschreiben.
          return QByteArray("XStVOArea\t");
        }, &warnung);
      })) {
    return;
  }
  // Nothing needs changing when no active warning line was found and the volume is below 90
  // percent. A missing volume value reads as 100 and so leads to the question.
  if (!warnungAbschalten(dialog, !warnung && rcWinLautstaerke(rcwin) < 90)) return;
  bool ok = schritt([&] { rcWinLautstaerkeSetzen(rcwin, QStringLiteral("dword:00006666")); });
  if (warnung) {
    // The step stands before "&& ok", so the skin is still written when setting the volume failed,
    // and the image then shows the failure. The old skin is kept as PFSkin.old.
    ok = schritt([&] { dateiErsetzen(skin, neu, programPath(rcwin.ordner, QStringLiteral("SkinL\\PFSkin.old"))); }) && ok;
  }
  dialog.bildSetzen(dialog.bild(QStringLiteral("WarnImage")), ok);
}

}  // namespace korvian
