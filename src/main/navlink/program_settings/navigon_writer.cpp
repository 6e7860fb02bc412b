/*
 * Finds the Navigon installation and brings its port settings and its warning settings into line
 * with the check, each after a question to the user. navigonKonfigurieren reads the current state,
 * has the target port chosen and passes a proposal with a write callback to portVorschlagen.
 * navigonWarnungPruefen works on prefs.INI alone. Both begin with navigonFinden and return without
 * touching a row when it finds no installation.
 */
#include "main/navlink/program_settings/navigon_writer.h"

#include "common/files/ini_file.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/program_settings/navigon_settings.h"
#include "main/navlink/system_check/system_check.h"
#include "platform/settings/registry.h"

#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace korvian {
namespace {

// The Windows path goes into the report, while the installation holds the Linux path through which
// the files are opened.
struct NavigonProgramm {
  QString windowsPfad;  // the program file, or the folder when none is stored
  NavigonInstallation installation;
};

// The folder the check found, with the key set by the program file's date.
std::optional<NavigonProgramm> navigonFinden(const SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  // "X" stands for a folder that was not found; it must be ruled out before the path is
  // translated.
  if (!teile.prefix || !teile.prefix->vorhanden() || dialog.navigonPfad() == u"X") return std::nullopt;
  const QString ordner = teile.prefix->linuxPfad(dialog.navigonPfad());
  if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) return std::nullopt;
  QString programm = Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey,
                                           QStringLiteral("NavigonPfad"), QStringLiteral("X"));
  // The name is appended without a separator, so the folder has to end in a backslash.
  if (programm == u"X") programm = dialog.navigonPfad() + QStringLiteral("NavigatoR.exe");
  const QFileInfo programmDatei(teile.prefix->linuxPfad(programm));
  // Without a program file there is no date to judge by; the older key set is then used and the
  // report names the folder.
  const bool neu = programmDatei.isFile() && navigonNeueSchluessel(programmDatei.lastModified());
  return NavigonProgramm{programmDatei.isFile() ? programm : dialog.navigonPfad(), {ordner, neu}};
}

}  // namespace

void navigonKonfigurieren(SystemCheck& dialog) {
  const std::optional<NavigonProgramm> programm = navigonFinden(dialog);
  if (!programm) return;
  const NavigonInstallation& navigon = programm->installation;
  const SystemCheckTeile& teile = dialog.teile();
  const SystemCheckWerte werte = teile.werte();
  SystemCheckLauf& lauf = dialog.lauf();
  const std::optional<NaviZeile> zeile =
      portSchrittBeginnen(dialog, QStringLiteral("NavLabel"), QStringLiteral("Image5"), QFileInfo(navigon.spgps()).isFile(),
                          programm->windowsPfad, navigon.versionText());
  if (!zeile) return;
  const bool verteilt = naviVerteilt(werte);
  const NavigonStand ist = navigonLesen(navigon);

  // Read before anything is written. "X" means that there is nothing to rename, which also holds
  // without pair or splitter.
  const QString init = verteilt ? navigonInit(navigon) : QStringLiteral("X");
  // The speeds are compared as texts, so they must be written alike to count as equal.
  const ZielPortLage lage = naviZielLage(dialog, verteilt, ist.port, ist.tempo == lauf.gpsBaud);
  // Navigon takes the second output before the first: with outputs 21 and 22 and no pair the
  // target is 22.
  const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter2, PortQuelle::Splitter1});
  // naviZielLage left the flag for the current port in the run; from here on it has to describe
  // the target port.
  lauf.splitterFlag = ziel.splitterFlag;

  const QString zielWort = tmcWort(teile.texte, lauf.tmcAktiv);
  const QString istWort = tmcWort(teile.texte, ist.tmc);
  const QString titel = QStringLiteral("Navigon - ");
  PortVorschlag vorschlag = portVorschlag(titel, {ist.port, ist.tempo, istWort}, {ziel.port, lauf.gpsBaud, zielWort},
                                          ziel.splitterFlag && verteilt);
  // All three must agree. With port 3 and speed 4800 on both sides, a different TMC state alone
  // still leads to the question.
  vorschlag.unveraendert = ziel.port == ist.port && lauf.gpsBaud == ist.tempo && ist.tmc == lauf.tmcAktiv;
  // The callback holds references to locals of this function, so it must not be kept beyond this
  // call. Its writes form one step: if navigonSchreiben fails, Init1 is not touched.
  portVorschlagen(dialog, zeile->label, zeile->bild, vorschlag, [&] {
    navigonSchreiben(navigon, ist.empfaenger, ziel.port, lauf.gpsBaud, lauf.tmcAktiv);
    // Behind a splitter the receiver is set up by the splitter, not by Navigon.
    if (ziel.splitterFlag && werte.XPortNr < 99 && init != u"X") navigonInitAbschalten(navigon, init);
  });
}

void navigonWarnungPruefen(SystemCheck& dialog) {
  const std::optional<NavigonProgramm> programm = navigonFinden(dialog);
  if (!programm || !programm->installation.neu) return;
  const QString prefs = programm->installation.prefs();
  // Without its preferences file there is nothing to switch off.
  if (!QFileInfo(prefs).isFile()) return;
  const auto lesen = [&prefs](const char* abschnitt, const char* schluessel) {
    return SystemAPI::INILesen(prefs, QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), QStringLiteral("NO"));
  };
  QString hinweis = lesen("NCK", "showsecuhint");
  // The Navigator section is asked only when NCK has no entry. If both lack it, "NO" remains and
  // the hint counts as on.
  if (hinweis == u"NO") hinweis = lesen("Navigator", "showsecuhint");
  // A missing volume reads as "NO", which toInt turns into 0, so it counts as quiet.
  const int lautstaerke = lesen("Volume", "volume").toInt();
  if (!warnungAbschalten(dialog, hinweis == u"0" && lautstaerke < 90)) return;
  const SystemCheckTeile& teile = dialog.teile();
  NaviSchritte schritt(teile.texte, teile.prompts);
  // One step for the three values: the first failure ends it, and ok is then false.
  const bool ok = schritt([&] {
    // Both sections are set, whichever held the hint, so the next check finds 0 in NCK already.
    iniSetzen(prefs, QStringLiteral("NCK"), QStringLiteral("showsecuhint"), QStringLiteral("0"));
    iniSetzen(prefs, QStringLiteral("Navigator"), QStringLiteral("showsecuhint"), QStringLiteral("0"));
    iniSetzen(prefs, QStringLiteral("Volume"), QStringLiteral("volume"), QStringLiteral("40"));
  });
  dialog.bildSetzen(dialog.bild(QStringLiteral("WarnImage")), ok);
}

}  // namespace korvian
