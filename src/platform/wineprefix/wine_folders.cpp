/*
 * Reads a prefix's standard Windows folders from its registry and derives other places where a
 * program path may be found. wineOrdnerLesen() fetches each value through text(), which expands
 * %NAME% from a table that gains the user's profile along the way. standardpfadKandidaten() then
 * works on the finished folders alone, without the registry.
 */
#include "platform/wineprefix/wine_folders.h"

#include <QRegularExpression>

namespace korvian::wine {
namespace {

const QString kCurrentVersion = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");
const QString kNtVersion = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion");
// kNtVersion must stay defined above this line: constants of one file are initialised in the order
// they stand.
const QString kProfileList = kNtVersion + QStringLiteral("\\ProfileList");
const QString kShellFolders = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// The text of a text or expandable text value in the native view, variables expanded.
QString text(const WineRegistry& registry, Registry::RootKey root, const QString& key, const QString& name,
             const QHash<QString, QString>& variablen) {
  // A missing value and one that yields no text both become an empty string.
  const std::optional<RegWert> wert = registry.wert(root, key, name, Ansicht::Nativ);
  QString t = wert ? wert->alsText().value_or(QString()) : QString();
  static const QRegularExpression kVariable(QStringLiteral("%([^%]+)%"));
  QRegularExpressionMatch treffer;
  // Searches from the start after each replacement, so inserted text is expanded too:
  // %SystemDrive%\ProgramData becomes C:\ProgramData. The loop ends at the first name the table
  // lacks and leaves it in place.
  while ((treffer = kVariable.match(t)).hasMatch() && variablen.contains(treffer.captured(1).toUpper())) {
    t.replace(treffer.capturedStart(), treffer.capturedLength(), variablen.value(treffer.captured(1).toUpper()));
  }
  return t;
}

}  // namespace

WineOrdner wineOrdnerLesen(const WineRegistry& registry) {
  using enum Registry::RootKey;
  // Names are stored in capitals because text() looks them up that way.
  QHash<QString, QString> variablen{{QStringLiteral("SYSTEMDRIVE"), QStringLiteral("C:")},
                                    {QStringLiteral("SYSTEMROOT"), QStringLiteral("C:\\windows")}};
  WineOrdner o;
  const QString version = text(registry, HKEY_LOCAL_MACHINE, kNtVersion, QStringLiteral("CurrentVersion"), variablen);
  // "6.1" gives 6 and counts as Vista or later, "5.1" does not; a missing version gives 0 and so
  // the older layout.
  o.abVista = version.section(u'.', 0, 0).toInt() >= 6;
  for (const QString& sid : registry.SchluesselAuflisten(HKEY_LOCAL_MACHINE, kProfileList, Ansicht::Nativ)) {
    // The first key with this prefix wins; without one the profile stays empty.
    if (sid.startsWith(QStringLiteral("S-1-5-21-"))) {
      o.userProfile = text(registry, HKEY_LOCAL_MACHINE, kProfileList + u'\\' + sid,
                           QStringLiteral("ProfileImagePath"), variablen);
      break;
    }
  }
  // Has to precede the reading of AppData, whose text may contain %USERPROFILE%.
  variablen.insert(QStringLiteral("USERPROFILE"), o.userProfile);
  o.appData = text(registry, HKEY_CURRENT_USER, kShellFolders, QStringLiteral("AppData"), variablen);
  o.programFiles = text(registry, HKEY_LOCAL_MACHINE, kCurrentVersion, QStringLiteral("ProgramFilesDir"), variablen);
  o.programFilesX86 =
      text(registry, HKEY_LOCAL_MACHINE, kCurrentVersion, QStringLiteral("ProgramFilesDir (x86)"), variablen);
  if (o.programFilesX86.isEmpty()) o.programFilesX86 = o.programFiles;
  o.programData = text(registry, HKEY_LOCAL_MACHINE, kProfileList, QStringLiteral("ProgramData"), variablen);
  if (o.abVista) {
    o.allUsersProfile = o.programData;
  } else {
    const QString profile = text(registry, HKEY_LOCAL_MACHINE, kProfileList, QStringLiteral("ProfilesDirectory"), variablen);
    const QString alle = text(registry, HKEY_LOCAL_MACHINE, kProfileList, QStringLiteral("AllUsersProfile"), variablen);
    // Older layout: the value holds only a folder name, joined to the profiles directory. If
    // either part is missing the result stays empty.
    if (!profile.isEmpty() && !alle.isEmpty()) o.allUsersProfile = profile + u'\\' + alle;
  }
  return o;
}

QStringList standardpfadKandidaten(const WineOrdner& ordner, const QString& windowsPfad) {
  QStringList kandidaten{windowsPfad};
  // The tail after the drive and the program folder's own name.
  const QString rest = windowsPfad.section(u'\\', 2);
  if (rest.isEmpty()) return kandidaten;
  for (const QString& programme : {ordner.programFiles, ordner.programFilesX86}) {
    const QString kandidat = programme + u'\\' + rest;
    // The duplicate check matters when both program folders are the same, as after the fallback in
    // wineOrdnerLesen().
    if (!programme.isEmpty() && !kandidaten.contains(kandidat)) kandidaten.append(kandidat);
  }
  return kandidaten;
}

}  // namespace korvian::wine
