/*
 * Turns registry changes into calls of Wine's `reg` program and waits for the outcome. Each change
 * is built as an argument list of action, key path, value name and data, so blanks and quotes need
 * no shell quoting. For a DWORD "Port" of 20 the call is `reg add HKCU\Software\X /v Port /t
 * REG_DWORD /d 20 /f`. The trailing "/f" answers the question `reg` would otherwise ask before it
 * overwrites or deletes, and on which the call would wait.
 */
#include "platform/wineprefix/wine_reg_command.h"

#include <QProcess>
#include <QStringList>

#include <optional>

namespace korvian::wine {
namespace {

constexpr int kRegZeitMs = 60000;

QString wurzelPfad(Registry::RootKey root, const QString& key) {
  const QString wurzel = root == Registry::HKEY_LOCAL_MACHINE ? QStringLiteral("HKLM") : QStringLiteral("HKCU");
  // Drops empty parts: "\Software\\X\" becomes "HKCU\Software\X".
  const QString rest = key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
  return rest.isEmpty() ? wurzel : wurzel + u'\\' + rest;
}

QStringList namenArgumente(const QString& name) {
  // The default value has no name to pass with "/v"; `reg` addresses it with "/ve".
  return name.isEmpty() ? QStringList{QStringLiteral("/ve")} : QStringList{QStringLiteral("/v"), name};
}

// "/t TYPE /d DATA" for the value; nullopt for a type `reg` cannot take.
std::optional<QStringList> datenArgumente(const RegWert& wert) {
  const auto mit = [](const char* typ, const QString& daten) {
    return QStringList{QStringLiteral("/t"), QString::fromLatin1(typ), QStringLiteral("/d"), daten};
  };
  switch (wert.typ) {
    case 1: return mit("REG_SZ", wert.alsText().value_or(QString()));
    case 2: return mit("REG_EXPAND_SZ", wert.alsText().value_or(QString()));
    // `reg` takes bytes as hex digits without separators: 01 FF is passed as "01ff".
    case 3: return mit("REG_BINARY", QString::fromLatin1(wert.daten.toHex()));
    case 4:
      if (const std::optional<quint32> zahl = wert.alsDword()) return mit("REG_DWORD", QString::number(*zahl));
      return std::nullopt;
    default: return std::nullopt;
  }
}

bool regAusfuehren(const WinePrefix& prefix, const QStringList& argumente) {
  QProcess prozess;
  QProcessEnvironment umgebung = prefix.umgebung();
  // Silences Wine's debug messages, unless the user's environment already sets its own choice.
  if (!umgebung.contains(QStringLiteral("WINEDEBUG"))) umgebung.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  prozess.setProcessEnvironment(umgebung);
  prozess.setProcessChannelMode(QProcess::MergedChannels);
  prozess.start(prefix.wineProgramm(), QStringList{QStringLiteral("reg")} + argumente);
  // Also false when the program could not be started, so a missing Wine ends here too.
  if (!prozess.waitForFinished(kRegZeitMs)) {
    prozess.kill();
    // Waits for the killed process to end before the QProcess is destroyed.
    prozess.waitForFinished();
    return false;
  }
  return prozess.exitStatus() == QProcess::NormalExit && prozess.exitCode() == 0;
}

}  // namespace

bool wineRegAnlegen(const WinePrefix& prefix, Registry::RootKey root, const QString& key) {
  return regAusfuehren(prefix, {QStringLiteral("add"), wurzelPfad(root, key), QStringLiteral("/f")});
}

bool wineRegSetzen(const WinePrefix& prefix, Registry::RootKey root, const QString& key, const QString& name,
                   const RegWert& wert) {
  // A value that cannot be expressed for `reg` gives false without starting Wine.
  const std::optional<QStringList> daten = datenArgumente(wert);
  return daten && regAusfuehren(prefix, QStringList{QStringLiteral("add"), wurzelPfad(root, key)} +
                                            namenArgumente(name) + *daten + QStringList{QStringLiteral("/f")});
}

bool wineRegWertLoeschen(const WinePrefix& prefix, Registry::RootKey root, const QString& key, const QString& name) {
  return regAusfuehren(prefix, QStringList{QStringLiteral("delete"), wurzelPfad(root, key)} + namenArgumente(name) +
                                   QStringList{QStringLiteral("/f")});
}

bool wineRegSchluesselLoeschen(const WinePrefix& prefix, Registry::RootKey root, const QString& key) {
  return regAusfuehren(prefix, {QStringLiteral("delete"), wurzelPfad(root, key), QStringLiteral("/f")});
}

}  // namespace korvian::wine
