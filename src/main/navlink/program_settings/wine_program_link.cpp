/*
 * Gives a Linux executable a Windows path: it looks up the drive that maps "/" first, so that
 * without one nothing on disk changes, then points an .exe symlink at the executable and spells
 * the link's own path with that drive.
 */
#include "main/navlink/program_settings/wine_program_link.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian {
namespace {

// The drive letter whose dosdevices link names "/".
std::optional<QChar> wurzelLaufwerk(const wine::WinePrefix& prefix) {
  const QDir geraete(prefix.ordner() + QStringLiteral("/dosdevices"));
  // Sorted by name, so with several links to "/" the first letter wins.
  for (const QFileInfo& eintrag : geraete.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString name = eintrag.fileName();
    if (name.size() == 2 && name.at(0).isLetter() && name.at(1) == u':' && eintrag.isSymLink() &&
        QDir::cleanPath(eintrag.symLinkTarget()) == u"/") {
      return name.at(0).toUpper();
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> wineProgrammVerweis(const wine::WinePrefix& prefix, const QString& programmOrdner,
                                           const QString& name, const QString& ausfuehrbar) {
  const std::optional<QChar> laufwerk = wurzelLaufwerk(prefix);
  if (!laufwerk) return std::nullopt;
  const QString verweis = QDir(programmOrdner).absoluteFilePath(name.toLower() + QStringLiteral(".exe"));
  // Absolute, because symLinkTarget() below returns an absolute path to compare with.
  const QString ziel = QFileInfo(ausfuehrbar).absoluteFilePath();
  const QFileInfo vorhanden(verweis);
  // A file of that name that is not our link stays.
  if (vorhanden.exists() && !vorhanden.isSymLink()) return std::nullopt;
  // A dangling link also gets here, since exists() follows links; QFile::link does not overwrite,
  // so the old one goes first.
  if (!vorhanden.isSymLink() || vorhanden.symLinkTarget() != ziel) {
    QFile::remove(verweis);
    if (!QFile::link(ziel, verweis)) return std::nullopt;
  }
  // With drive Z, /opt/nav/korvian.exe becomes Z:\opt\nav\korvian.exe.
  return QString(*laufwerk) + u':' + QDir::cleanPath(verweis).replace(u'/', u'\\');
}

}  // namespace korvian
