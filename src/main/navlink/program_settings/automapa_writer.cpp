/*
 * Finds the navigator through the prefix's registry, follows its profile file to the gps.settings
 * in use and proposes the port and speed the system check wants. The AutoMapa record carries the
 * result from search to port step to menu offer. The port step must run before the offer, because
 * it fills in the version that the offer's texts show.
 */
#include "main/navlink/program_settings/automapa_writer.h"

#include "main/navlink/program_settings/key_value_lines.h"
#include "main/navlink/program_settings/navi_file_edit.h"
#include "main/navlink/program_settings/navi_integration.h"
#include "main/navlink/program_settings/navi_port_step.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "main/navlink/system_check/system_check.h"
#include "platform/settings/program_folder.h"
#include "platform/wineprefix/wine_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvian {
namespace {

struct AutoMapa {
  QString installOrdner;  // Windows path, "X" when not installed
  QString ordner;         // its Linux path
  QString settingsDatei;  // Linux path of the profile's gps.settings
  QString version;
};

// A file that cannot be opened reads as empty, so its keys are simply missing and the callers go
// on with their defaults.
QByteArray inhaltOderLeer(const QString& datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A profile name from the profile file names one folder below "Profiles"; anything else
// counts as no profile.
QString profilName(const QString& wert) {
  // The separators and the drive colon are refused, as are the two dot names, so the name cannot
  // lead out of "Profiles": "..\x" and "C:x" both give an empty name.
  static const QRegularExpression kFremd(QStringLiteral("[\\\\/:]"));
  return wert.contains(kFremd) || wert == u".." || wert == u"." ? QString() : wert;
}

AutoMapa autoMapaFinden(const SystemCheckTeile& teile) {
  AutoMapa am{QStringLiteral("X"), {}, {}, {}};
  if (!teile.prefix || !teile.prefix->vorhanden()) return am;
  const wine::WineRegistry registry(*teile.prefix);
  am.installOrdner = registry.StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Aqurat\\AutoMapa EU TPC"),
                                          QStringLiteral("AmInstallPath"), QStringLiteral("X"));
  if (am.installOrdner == u"X") return am;
  while (am.installOrdner.endsWith(u'\\')) am.installOrdner.chop(1);
  // The trailing backslashes are gone by now, so "C:\AutoMapa\" is kept as "C:\AutoMapa" and later
  // parts can be joined with one backslash.
  am.ordner = teile.prefix->linuxPfad(am.installOrdner);
  if (am.ordner.isEmpty()) return am;
  const QString profil = profilName(
      schluesselWert(inhaltOderLeer(programPath(am.ordner, QStringLiteral("settings files\\Profile.info"))),
                     QStringLiteral("LastProfile"))
          .value_or(QString()));
  // With an empty profile name the path has no folder of its own in the middle and means the
  // settings directly under "Profiles".
  am.settingsDatei =
      programPath(am.ordner, QStringLiteral("Profiles\\") + profil + QStringLiteral("\\settings files\\gps.settings"));
  return am;
}

void portsEinstellen(SystemCheck& dialog, AutoMapa& am) {
  const SystemCheckTeile& teile = dialog.teile();
  SystemCheckLauf& lauf = dialog.lauf();
  const bool gefunden = !am.settingsDatei.isEmpty() && QFileInfo(am.settingsDatei).isFile();
  const std::optional<NaviZeile> zeile = portSchrittBeginnen(dialog, QStringLiteral("AutoMapaLabel"),
                                                             QStringLiteral("AMImage"), gefunden, am.installOrdner, {});
  if (!zeile) return;
  const bool verteilt = naviVerteilt(teile.werte());
  const QByteArray inhalt = inhaltOderLeer(am.settingsDatei);
  // A missing or non-numeric value gives port 0.
  const int port = schluesselWert(inhalt, QStringLiteral("Port")).value_or(QString()).toInt();
  const QString tempo = schluesselWert(inhalt, QStringLiteral("BaudRate")).value_or(QString());
  // "6.12.0" becomes "6.1".
  am.version = schluesselWert(inhalt, QStringLiteral("_AppVersion")).value_or(QString()).left(3);
  lauf.befund.naviVersion = am.version;

  const ZielPortLage lage = naviZielLage(dialog, verteilt, port, tempo == lauf.gpsBaud);
  const ZielPort ziel = zielPortWaehlen(lage, {PortQuelle::Paar, PortQuelle::Splitter1, PortQuelle::Splitter2});
  lauf.splitterFlag = ziel.splitterFlag;
  const QString titel = QStringLiteral("Automapa ") + am.version + QStringLiteral(" - ");
  PortVorschlag vorschlag =
      portVorschlag(titel, {port, tempo, {}}, {ziel.port, lauf.gpsBaud, {}}, ziel.splitterFlag && verteilt);
  // The speeds are compared as numbers, so "04800" in the file equals 4800 and the file stays as
  // it is.
  vorschlag.unveraendert = ziel.port == port && lauf.gpsBaud.toInt() == tempo.toInt();
  portVorschlagen(dialog, zeile->label, zeile->bild, vorschlag, [&] {
    // Autostart and Autodetect are written along with a change, but do not cause one: a file with
    // the right port and speed keeps its own values for them.
    const QHash<QString, QString> werte{{QStringLiteral("Port"), QString::number(ziel.port)},
                                        {QStringLiteral("BaudRate"), lauf.gpsBaud},
                                        {QStringLiteral("Autostart"), QStringLiteral("1")},
                                        {QStringLiteral("Autodetect"), QStringLiteral("0")}};
    // Read again rather than taken from `inhalt`, so the replacement works on the file as it is
    // after the user has answered.
    dateiErsetzen(am.settingsDatei, schluesselWerteErsetzen(dateiInhalt(am.settingsDatei), werte));
  });
}

}  // namespace

void autoMapaKonfigurieren(SystemCheck& dialog) {
  const SystemCheckTeile& teile = dialog.teile();
  AutoMapa am = autoMapaFinden(teile);
  portsEinstellen(dialog, am);
  NaviEinbindung e;
  e.art = QStringLiteral("7");
  e.frageName = QStringLiteral("AutoMapa ") + am.version;
  e.anzeigeName = e.frageName;
  e.pic5 = QStringLiteral("menu_automapa.jpg");
  e.programm = am.installOrdner + QStringLiteral("\\tpcAM.exe");
  // Guards the path above, which is just "X\tpcAM.exe" when nothing is installed.
  e.vorhanden = !am.ordner.isEmpty() && QFileInfo(programPath(am.ordner, QStringLiteral("tpcAM.exe"))).isFile();
  e.bedingung = naviVerteilt(teile.werte());
  naviEinbinden(dialog, e);
}

}  // namespace korvian
