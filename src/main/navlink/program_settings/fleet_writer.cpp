/*
 * Sets the navigator's GPS and TMC ports in its Navigator.INI and, as a separate check, turns off
 * its start warning and adds buttons for this program to its menus. Both entry functions locate
 * the installation anew through the prefix's registry and share no state but the dialog. The port
 * step asks the user and shows its errors, while the warning check ends silently on an error. The
 * buttons come last, once the warning settings have been written.
 */
#include "main/navlink/program_settings/fleet_writer.h"

#include "common/files/atomic_file.h"
#include "common/files/ini_file.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_error.h"
#include "main/navlink/program_settings/navi_file_edit.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/program_settings/wine_program_link.h"
#include "main/navlink/system_check/system_check.h"
#include "main/shell/languages/text_templates.h"
#include "platform/settings/program_folder.h"
#include "platform/wineprefix/wine_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace korvian {
namespace {

// Holds only the two folders; the INI paths are put together at each call, so they always follow
// `ordner`.
struct Fleet {
  QString installOrdner;  // Windows path
  QString ordner;         // its Linux path
  QString navigatorIni() const { return programPath(ordner, QStringLiteral("PROG\\Navigator.INI")); }
  QString extappIni() const { return programPath(ordner, QStringLiteral("PROG\\extapp.INI")); }
};

// The install folder from the prefix's registry; its default "1" names none.
std::optional<Fleet> fleetFinden(const SystemCheckTeile& teile) {
  if (!teile.prefix || !teile.prefix->vorhanden()) return std::nullopt;
  const wine::WineRegistry registry(*teile.prefix);
  QString ordner = registry.StringLesen(Registry::HKEY_LOCAL_MACHINE,
                                        QStringLiteral("Software\\MAP&GUIDE GmbH\\fleet navigator 4\\8.00"),
                                        QStringLiteral("PATH"), QStringLiteral("1"));
  while (ordner.endsWith(u'\\')) ordner.chop(1);
  // The backslash taken off above is put back for the lookup, so an install path of "C:\" is
  // looked up as the root "C:\" and not as a bare "C:".
  const QString linux = teile.prefix->linuxPfad(ordner + u'\\');
  if (linux.isEmpty() || !QFileInfo(linux).isDir()) return std::nullopt;
  Fleet fleet{ordner, linux};
  // Without its main INI file the program counts as not installed, so the callers can rely on the
  // file having been there.
  if (!QFileInfo(fleet.navigatorIni()).isFile()) return std::nullopt;
  return fleet;
}

QString lesen(const QString& datei, const char* abschnitt, const char* schluessel) {
  // A missing key reads as "0", which gives port 0 and so counts as no TMC.
  return SystemAPI::INILesen(datei, QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), QStringLiteral("0"));
}

void setzen(const QString& datei, const char* abschnitt, const char* schluessel, const QString& wert) {
  iniSetzen(datei, QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), wert);
}

// The buttons of one menu ("Mainmenu" or "Navigationmenu") when it has none yet, with the
// picture copied into `bildOrdner` below the install folder.
void menueKnopf(const Fleet& fleet, const QString& menue, const QString& name, const QString& programm,
                const QString& bild, const QString& bildOrdner) {
  const QString ini = fleet.extappIni();
  const QString abschnitt = QStringLiteral("ExternalApplicationInformation");
  // Puts the menu's name before the key: "Mainmenu" and "IconText" give "MainmenuIconText", so
  // both menus share one section.
  const auto schluessel = [&menue](const char* rest) { return menue + QString::fromLatin1(rest); };
  // An existing text means the button is taken, whoever set it, and none of its values are
  // touched.
  if (!SystemAPI::INILesen(ini, abschnitt, schluessel("IconText")).isEmpty()) return;
  iniSetzen(ini, abschnitt, schluessel("IconText"), name);
  iniSetzen(ini, abschnitt, schluessel("IconActive"), QStringLiteral("1"));
  iniSetzen(ini, abschnitt, schluessel("IconBitmap"), u'\\' + name.toLower() + QStringLiteral(".bmp"));
  iniSetzen(ini, abschnitt, schluessel("IconApplication"), programm);
  const QString ziel = programPath(fleet.ordner, bildOrdner + u'\\' + QFileInfo(bild).fileName());
  // The picture folder may not exist yet, and the write below needs it.
  QDir().mkpath(QFileInfo(ziel).path());
  if (!writeFileAtomically(ziel, dateiInhalt(bild))) throw VbError(75, ziel, QStringLiteral("copy"));
}

}  // namespace

void fleetKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  const std::optional<Fleet> fleet = fleetFinden(teile);
  SystemCheckLauf& lauf = dialog.lauf();
  const std::optional<NaviZeile> zeile = portSchrittBeginnen(dialog, QStringLiteral("TB5Label"), QStringLiteral("Image3"),
                                                             fleet.has_value(), fleet ? fleet->installOrdner : QString(), {});
  // `fleet` is dereferenced only after this exit; the step was told above whether an installation
  // was found.
  if (!zeile) return;
  const bool verteilt = naviVerteilt(teile.werte());
  const QString ini = fleet->navigatorIni();
  const int port = lesen(ini, "GPS_HW", "COMPort").toInt();
  const QString tempo = lesen(ini, "GPS_HW", "Baudrate");
  const int tmcPort = lesen(ini, "TMC_HW", "Port").toInt();
  const QString tmcTempo = lesen(ini, "TMC_HW", "BaudRate");

  const ZielPortLage lage = naviZielLage(dialog, verteilt, port, tempo == lauf.gpsBaud);
  const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
  lauf.splitterFlag = ziel.splitterFlag;
  const QString zielWort = tmcWort(teile.texte, lauf.tmcAktiv);
  // Any TMC port above 0 counts as TMC in use, which matches the 0 written below when TMC is off.
  const QString istWort = tmcWort(teile.texte, tmcPort > 0);
  const QString titel = QStringLiteral("M&G Navigator - ");
  const bool tmcGleich = tmcPort == ziel.port && tmcTempo == lauf.gpsBaud;
  PortVorschlag vorschlag =
      portVorschlag(titel, {port, tempo, istWort}, {ziel.port, lauf.gpsBaud, zielWort}, ziel.splitterFlag && verteilt);
  // The speeds are compared as text. With TMC active, a TMC port or speed that differs from the
  // target is enough for a question even when the GPS port is right: GPS at 3 / 4800 with TMC port
  // 0 is asked about.
  vorschlag.unveraendert = ziel.port == port && lauf.gpsBaud == tempo && tmcGleich == lauf.tmcAktiv;
  portVorschlagen(dialog, zeile->label, zeile->bild, vorschlag, [&] {
    setzen(ini, "GPS_HW", "COMPort", QString::number(ziel.port));
    setzen(ini, "GPS_HW", "BaudRate", lauf.gpsBaud);
    // GPS and TMC share one port and speed. PassiveMode goes with TMC: 1 when it is active, 0 when
    // not. Turning TMC off sets only its port to 0 and leaves its speed in the file.
    if (lauf.tmcAktiv) {
      setzen(ini, "TMC_HW", "Port", QString::number(ziel.port));
      setzen(ini, "TMC_HW", "BaudRate", lauf.gpsBaud);
      setzen(ini, "GPS_HW", "PassiveMode", QStringLiteral("1"));
    } else {
      setzen(ini, "TMC_HW", "Port", QStringLiteral("0"));
      setzen(ini, "GPS_HW", "PassiveMode", QStringLiteral("0"));
    }
  });
}

void fleetWarnungPruefen(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  const std::optional<Fleet> fleet = fleetFinden(teile);
  if (!fleet) return;
  const QString ini = fleet->navigatorIni();
  // The second argument says whether the warning is off already: the intro is skipped and the
  // volume is below 90. A volume of 90 does not pass, while a missing one reads as 0 and does.
  if (!warnungAbschalten(dialog, lesen(ini, "General", "SkipIntro") == u"1" && lesen(ini, "Speaker", "Volume").toInt() < 90)) {
    return;
  }
  // Errors end the warning check without a word.
  StepRunner schritt;
  // Both values form one step, so an error at the first skips the second and everything after it.
  if (!schritt.run([&] {
        setzen(ini, "General", "SkipIntro", QStringLiteral("1"));
        setzen(ini, "Speaker", "Volume", QStringLiteral("40"));
      })) {
    return;
  }
  dialog.bildSetzen(dialog.bild(QStringLiteral("WarnImage")), true);
  const QString name = teile.vorlagen.programName();
  // The prefix pointer can be used here, because fleetFinden returns an installation only when the
  // prefix exists.
  const std::optional<QString> programm =
      wineProgrammVerweis(*teile.prefix, teile.programmOrdner, name, QCoreApplication::applicationFilePath());
  if (!programm) return;
  const QString knopfBild = programPath(teile.programmOrdner, QStringLiteral("POI\\") + name + QStringLiteral(".bmp"));
  // Each menu is a step of its own, with its own picture folder. The results are not read, in
  // keeping with the silent handling of errors above.
  schritt.run([&] { menueKnopf(*fleet, QStringLiteral("Mainmenu"), name, *programm, knopfBild, QStringLiteral("Prog")); });
  schritt.run([&] {
    menueKnopf(*fleet, QStringLiteral("Navigationmenu"), name, *programm, knopfBild, QStringLiteral("Prog\\OEM"));
  });
}

}  // namespace korvian
