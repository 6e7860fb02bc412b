/*
 * Reads and writes the GPS and TMC ports, their speeds and the volume in the settings files of an
 * RC-Win installation. The generation selects the file and its format: XML for 4, a registry
 * export with separate port and speed values for 3, and an export with port and speed packed into
 * one code for 2. Readers and writers take the same RCWinInstallation, and the registry exports
 * are edited as INI files through regLesen and regSetzen. The rcWinCode functions convert between
 * the packed code and its parts.
 */
#include "main/navlink/program_settings/rcwin_settings.h"

#include "common/files/ini_file.h"
#include "main/navlink/program_settings/navi_steps.h"
#include "main/navlink/program_settings/navi_texts.h"
#include "platform/settings/program_folder.h"


namespace korvian {
namespace {

const QString kHmi = QStringLiteral("HKEY_CURRENT_USER\\Software\\Elektrobit\\streetdirector_hmi\\DataPool");
const QString kStreetdirector = QStringLiteral("HKEY_CURRENT_USER\\Software\\Elektrobit\\streetdirector\\DataPool");
const QString kPosEquipment = QStringLiteral("HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\PosEquipmentConfig");
const QString kCommon = QStringLiteral("HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\CommonSettings");
const QString kAudio = QStringLiteral("HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\Audio");
// Written as the TMC speed whenever a TMC port is set; generation 2 has no TMC speed entry of its
// own.
const QString kTmcTempo = QStringLiteral("38400");

// The four values of a generation that keeps GPS and TMC port and speed apart.
struct Schluessel {
  QString abschnitt;
  QString gpsPort, gpsTempo, tmcPort, tmcTempo;
};
const Schluessel kGeneration4{kHmi, QStringLiteral("2132017153"), QStringLiteral("2132607122"),
                              QStringLiteral("2132017154"), QStringLiteral("2132607126")};
const Schluessel kGeneration3{kStreetdirector, QStringLiteral("1966221"), QStringLiteral("1966228"),
                              QStringLiteral("1966222"), QStringLiteral("1966227")};

// The settings file of a generation and the backup restored when it is missing.
struct GenerationsDateien {
  const char* settings;
  // May be null, which sicherung() turns into an empty path.
  const char* sicherung;
};

GenerationsDateien generationsDateien(int generation) {
  switch (generation) {
    case 4:
      return {"Configurator.xml", "Configurator.bak"};
    case 3:
      return {"Settings\\Navigation\\streetdirector.reg", "Settings\\Navigation\\streetdirector_bak.reg"};
    // Takes generation 2 and also any number other than 3 and 4.
    default:
      return {"Settings\\Navigation\\pathfinder.reg", nullptr};
  }
}

// Registry exports put value names and text values in double quotes, so the INI key has to include
// them.
QString inAnfuehrung(const QString& text) { return u'"' + text + u'"'; }

QString regLesen(const QString& datei, const QString& abschnitt, const QString& name, const QString& vorgabe = {}) {
  return SystemAPI::INILesen(datei, abschnitt, inAnfuehrung(name), vorgabe);
}

// Quotes only the name. Callers quote text values themselves and pass dwords bare, because a
// quoted "dword:00001D27" would be imported as text.
void regSetzen(const QString& datei, const QString& abschnitt, const QString& name, const QString& wert) {
  iniSetzen(datei, abschnitt, inAnfuehrung(name), wert);
}


RCWinPorts regPortsLesen(const QString& datei, const Schluessel& s) {
  return {comNummer(regLesen(datei, s.abschnitt, s.gpsPort)), regLesen(datei, s.abschnitt, s.gpsTempo),
          comNummer(regLesen(datei, s.abschnitt, s.tmcPort)), regLesen(datei, s.abschnitt, s.tmcTempo)};
}

// With tmcPort 0 both TMC entries are set to an empty text instead of being removed, so an earlier
// port does not stay behind.
void regPortsSchreiben(const QString& datei, const Schluessel& s, int gpsPort, const QString& gpsTempo, int tmcPort) {
  regSetzen(datei, s.abschnitt, s.gpsPort, inAnfuehrung(comText(gpsPort)));
  regSetzen(datei, s.abschnitt, s.gpsTempo, inAnfuehrung(gpsTempo));
  regSetzen(datei, s.abschnitt, s.tmcPort, inAnfuehrung(tmcPort > 0 ? comText(tmcPort) : QString()));
  regSetzen(datei, s.abschnitt, s.tmcTempo, inAnfuehrung(tmcPort > 0 ? kTmcTempo : QString()));
}

}  // namespace

QString RCWinInstallation::settingsDatei() const {
  return programPath(ordner, QString::fromLatin1(generationsDateien(generation).settings));
}

QString RCWinInstallation::sicherung() const {
  const char* sicherung = generationsDateien(generation).sicherung;
  return sicherung ? programPath(ordner, QString::fromLatin1(sicherung)) : QString();
}

QString RCWinInstallation::hmiDatei() const {
  return programPath(ordner, QStringLiteral("Settings\\Navigation\\streetdirector_hmi.reg"));
}

QString RCWinInstallation::pathfinderDatei() const {
  return programPath(ordner, QStringLiteral("Settings\\Navigation\\pathfinder.reg"));
}

QString RCWinInstallation::versionText() const { return QString::number(generation) + QStringLiteral(".x"); }

int rcWinGeneration(const QString& programmDatei, const QString& wert331) {
  // Cutting at both separators accepts Windows and Linux paths. "C:\x\rc-win 4.EXE" gives 4
  // whatever wert331 holds.
  if (programmDatei.section(u'\\', -1).section(u'/', -1).compare(QStringLiteral("RC-Win 4.exe"), Qt::CaseInsensitive) == 0) {
    return 4;
  }
  // Only the exact text "1" means 2; "0", "00" and an empty text give 3. A caller that finds no
  // value must therefore pass "1" itself.
  return wert331 != u"1" ? 3 : 2;
}

// Needs a port from 1 up. Port 5 at 9600 gives 2 + 3 * 4 = 14, while port 0 at 4800 would give -2,
// which rcWinPortsLesen takes as no port.
int rcWinCode(int port, const QString& tempo) {
  const int tempoCode = tempo == u"9600" ? 2 : tempo == u"38400" ? 3 : 1;
  return tempoCode + 3 * (port - 1);
}

QString rcWinCodeId(int code) {
  // toUpper() covers only the digits, so "dword:" stays in lower case: 14 + 7449 = 7463 becomes
  // dword:00001D27.
  return QStringLiteral("dword:") + QStringLiteral("%1").arg(code + 7449, 8, 16, QLatin1Char('0')).toUpper();
}

// The 0.5 keeps multiples of 3 with their own port: 9 gives 8.5 / 3 = 2.83, cut to 2, plus 1 is
// port 3, where a plain 9 / 3 + 1 would give 4.
int rcWinCodePort(int code) { return static_cast<int>((code - 0.5) / 3) + 1; }

QString rcWinCodeTempo(int code) {
  // The speed codes 1 and 2 come back as the remainder, and 3 comes back as 0: 14 % 3 = 2 is 9600,
  // 9 % 3 = 0 is 38400.
  switch (code % 3) {
    case 0:
      return QStringLiteral("38400");
    case 1:
      return QStringLiteral("4800");
    default:
      return QStringLiteral("9600");
  }
}

RCWinPorts rcWinPortsLesen(const RCWinInstallation& rcwin) {
  const QString datei = rcwin.settingsDatei();
  switch (rcwin.generation) {
    case 4:
      return {comNummer(xmlWert(datei, QStringLiteral("/config/GPS/UserComGPS"))),
              xmlWert(datei, QStringLiteral("/config/GPS/UserBaudGPS")),
              comNummer(xmlWert(datei, QStringLiteral("/config/GPS/UserComTMC"))),
              xmlWert(datei, QStringLiteral("/config/GPS/UserBaudTMC"))};
    case 3:
      return regPortsLesen(datei, kGeneration3);
    default: {
      // A missing or non-numeric code becomes 0, which is reported as port 0 with an empty speed
      // and never reaches the decoding functions.
      const int code = regLesen(datei, kPosEquipment, QStringLiteral("00000005-SettingsString")).toInt();
      const QString tempo = code > 0 ? rcWinCodeTempo(code) : QString();
      // The single speed is returned for GPS and TMC alike.
      return {code > 0 ? rcWinCodePort(code) : 0, tempo,
              comNummer(regLesen(datei, kCommon, QStringLiteral("RdsTmcPort"))), tempo};
    }
  }
}

void rcWinPortsSchreiben(const RCWinInstallation& rcwin, int gpsPort, const QString& gpsTempo, int tmcPort) {
  const QString datei = rcwin.settingsDatei();
  switch (rcwin.generation) {
    case 4:
      xmlSetzen(datei, QStringLiteral("/config/GPS/UserComGPS"), comText(gpsPort));
      xmlSetzen(datei, QStringLiteral("/config/GPS/UserBaudGPS"), gpsTempo);
      xmlSetzen(datei, QStringLiteral("/config/GPS/UserComTMC"), tmcPort > 0 ? comText(tmcPort) : QString());
      xmlSetzen(datei, QStringLiteral("/config/GPS/UserBaudTMC"), tmcPort > 0 ? kTmcTempo : QString());
      // The same values go into the HMI export too, so the two files agree; rcWinPortsLesen looks
      // only at the XML.
      regPortsSchreiben(rcwin.hmiDatei(), kGeneration4, gpsPort, gpsTempo, tmcPort);
      return;
    case 3:
      regPortsSchreiben(datei, kGeneration3, gpsPort, gpsTempo, tmcPort);
      return;
    default: {
      const int code = rcWinCode(gpsPort, gpsTempo);
      regSetzen(datei, kPosEquipment, QStringLiteral("00000005-SettingsString"), inAnfuehrung(QString::number(code)));
      // The id is derived from the same code as the settings text, so both must be written
      // together.
      regSetzen(datei, kPosEquipment, QStringLiteral("00000005-id"), rcWinCodeId(code));
      // Here "simulation" stands for no TMC port, where the other generations use an empty entry.
      regSetzen(datei, kCommon, QStringLiteral("RdsTmcPort"),
                inAnfuehrung(tmcPort > 0 ? QStringLiteral("com") + QString::number(tmcPort) : QStringLiteral("simulation")));
    }
  }
}

int rcWinLautstaerke(const RCWinInstallation& rcwin) {
  const QString wert = regLesen(rcwin.pathfinderDatei(), kAudio, QStringLiteral("Audio1_0"), QStringLiteral("dword:0000ffff"));
  bool ok = false;
  // Skips "dword:" and the four high digits, leaving the low 16 bits: "dword:00006666" yields
  // "6666".
  const uint roh = wert.mid(10, 4).toUInt(&ok, 16);
  // Integer division rounds down: 0x6666 is 26214, and 2621400 / 65535 = 40. Text that is not
  // hexadecimal counts as 0 percent.
  return ok ? static_cast<int>(static_cast<quint16>(roh) * 100 / 65535) : 0;
}

void rcWinLautstaerkeSetzen(const RCWinInstallation& rcwin, const QString& dword) {
  regSetzen(rcwin.pathfinderDatei(), kAudio, QStringLiteral("Audio1_0"), dword);
}

}  // namespace korvian
