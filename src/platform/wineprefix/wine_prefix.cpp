/*
 * Translates paths between the Windows and the Linux view of a Wine prefix and supplies what is
 * needed to run programs in it. Both directions go through the links in dosdevices/, which are
 * looked up on each call, so a drive added or removed later takes effect at once. Drive folders
 * are compared in canonical form, so a Linux path is brought into that form before a drive is
 * chosen for it.
 */
#include "platform/wineprefix/wine_prefix.h"

#include "platform/settings/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvian::wine {
namespace {

const QString kProgrammKey = QStringLiteral("Software\\Korvian\\Programm");

// The Linux folder a drive link of dosdevices/ leads to; empty when it is missing.
QString laufwerksOrdner(const QString& prefixOrdner, QChar buchstabe) {
  return QFileInfo(prefixOrdner + QStringLiteral("/dosdevices/") + buchstabe.toLower() + u':')
      .canonicalFilePath();
}

// The absolute, clean form of a path with its existing part resolved through links.
QString aufgeloest(const QString& pfad) {
  QString vorhanden = QDir::cleanPath(QDir::current().absoluteFilePath(pfad));
  QStringList rest;
  // A file yet to be created has no canonical path, so the missing names are set aside until an
  // existing folder is reached. With "neu" missing, "/p/dosdevices/c:/neu/x.exe" leaves "neu" and
  // "x.exe" and becomes "/p/drive_c/neu/x.exe".
  while (!QFileInfo::exists(vorhanden) && vorhanden != u'/') {
    rest.prepend(QFileInfo(vorhanden).fileName());
    vorhanden = QFileInfo(vorhanden).path();
  }
  const QString basis = QFileInfo(vorhanden).canonicalFilePath();
  return rest.isEmpty() ? basis : QDir::cleanPath(basis + u'/' + rest.join(u'/'));
}

bool liegtUnter(const QString& pfad, const QString& ordner) {
  // The added "/" keeps "/p/drive_c2" from counting as inside "/p/drive_c"; for the root it would
  // give "//", hence the separate case.
  return pfad == ordner || ordner == u'/' || pfad.startsWith(ordner + u'/');
}

}  // namespace

WinePrefix WinePrefix::ausEinstellungen() {
  QString ordner = qEnvironmentVariable("WINEPREFIX");
  if (ordner.isEmpty()) ordner = QDir::homePath() + QStringLiteral("/.wine");
  const auto lesen = [](const QString& name, const QString& vorgabe) {
    const QString wert = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgrammKey, name, vorgabe);
    return wert.isEmpty() ? vorgabe : wert;
  };
  return WinePrefix(lesen(kWertOrdner, ordner), lesen(kWertProgramm, QStringLiteral("wine")));
}

WinePrefix::WinePrefix(QString ordner, QString wineProgramm)
    : ordner_(QDir::cleanPath(std::move(ordner))), wineProgramm_(std::move(wineProgramm)) {}

bool WinePrefix::vorhanden() const { return QFileInfo(registryDatei(Registry::HKEY_LOCAL_MACHINE)).isFile(); }

QString WinePrefix::registryDatei(Registry::RootKey root) const {
  return ordner_ + (root == Registry::HKEY_LOCAL_MACHINE ? QStringLiteral("/system.reg") : QStringLiteral("/user.reg"));
}

QString WinePrefix::linuxPfad(const QString& windowsPfad) const {
  static const QRegularExpression kLaufwerk(QStringLiteral("^([A-Za-z]):[\\\\/]"));
  const QRegularExpressionMatch treffer = kLaufwerk.match(windowsPfad);
  if (!treffer.hasMatch()) return {};
  const QString laufwerk = laufwerksOrdner(ordner_, treffer.captured(1).at(0));
  if (laufwerk.isEmpty()) return {};
  const QString rest = windowsPfad.mid(3);
  // A bare drive such as "C:\" is the drive's folder itself, without a trailing slash.
  if (rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts).isEmpty()) return laufwerk;
  const QString pfad = programPath(laufwerk, QString(rest).replace(u'/', u'\\'));
  return laufwerk == u'/' ? QDir::cleanPath(pfad) : pfad;
}

QString WinePrefix::windowsPfad(const QString& linuxPfad) const {
  if (linuxPfad.isEmpty()) return {};
  const QString pfad = aufgeloest(linuxPfad);
  QString besterOrdner;
  QChar besterBuchstabe;
  for (char c = 'a'; c <= 'z'; ++c) {
    const QString ordner = laufwerksOrdner(ordner_, QChar::fromLatin1(c));
    // With c: at "/p/drive_c" and z: at "/", both hold "/p/drive_c/x", and the longer folder wins.
    // Between drives with the same folder the earlier letter stays.
    if (!ordner.isEmpty() && liegtUnter(pfad, ordner) && ordner.size() > besterOrdner.size()) {
      besterOrdner = ordner;
      besterBuchstabe = QChar::fromLatin1(c).toUpper();
    }
  }
  if (besterOrdner.isEmpty()) return {};
  QString rest = pfad.mid(besterOrdner == u'/' ? 1 : besterOrdner.size() + 1);
  return besterBuchstabe + QStringLiteral(":\\") + rest.replace(u'/', u'\\');
}

QProcessEnvironment WinePrefix::umgebung() const {
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  // Replaces an inherited WINEPREFIX, which may name another prefix than the stored one.
  umgebung.insert(QStringLiteral("WINEPREFIX"), ordner_);
  return umgebung;
}

}  // namespace korvian::wine
