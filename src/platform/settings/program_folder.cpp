#include "platform/settings/program_folder.h"

#include "common/files/disk_sync.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace korvian {
namespace {

constexpr QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Copies one file so that the target never appears half-written, not even after a power cut
// (it takes its name once on the disk; one cut off before stays missing and is copied by the
// next seeding), and stays writable for the user; an existing target is kept.
bool copyMissingFile(const QString& source, const QString& target) {
  const QString partial = target + QStringLiteral(".seeding");
  QFile::remove(partial);
  if (!QFile::copy(source, partial)) {
    return false;
  }
  QFile::setPermissions(partial,
                        QFile::permissions(partial) | QFile::ReadOwner | QFile::WriteOwner);
  if (!syncPathToDisk(partial) || !QFile::rename(partial, target)) {
    QFile::remove(partial);
    return QFileInfo::exists(target);  // someone else put it there meanwhile
  }
  return true;
}

// The name of an entry of folder matching name case-insensitively; the exact name wins.
QString matchingEntry(const QString& folder, const QString& name) {
  if (QFileInfo::exists(folder + u'/' + name)) {
    return name;
  }
  const QStringList entries = QDir(folder).entryList(kAllEntries, QDir::Name);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) {
      return entry;
    }
  }
  return name;
}

}  // namespace

QString defaultProgramFolder() {
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  return (dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome) +
         QStringLiteral("/Korvian");
}

QString programFolder(const QString& templateFolder) {
  QString folder = Registry::StringLesen(Registry::HKEY_CURRENT_USER,
                                         QStringLiteral("Software\\Korvian\\Programm"),
                                         QStringLiteral("Directory"));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    folder = defaultProgramFolder();
  }
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  if (!templateFolder.isEmpty()) {
    seedProgramFolder(folder, templateFolder);
  }
  return folder;
}

bool seedProgramFolder(const QString& folder, const QString& templateFolder) {
  const QDir source(templateFolder);
  if (!source.exists() || !QDir().mkpath(folder)) {
    return false;
  }
  bool complete = true;
  QDirIterator it(templateFolder, kAllEntries, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    const QString target = folder + u'/' + source.relativeFilePath(entry.filePath());
    const QFileInfo existing(target);
    if (entry.isDir()) {
      complete = (existing.isDir() || QDir().mkpath(target)) && complete;
    } else if (!existing.exists() && !existing.isSymLink()) {
      complete = QFileInfo(existing.path()).isDir() && copyMissingFile(entry.filePath(), target) &&
                 complete;
    }
  }
  return complete;
}

QString programPath(const QString& base, const QString& windowsPath) {
  if (base.isEmpty()) return {};
  QString path = base;
  const QStringList parts =
      QString(windowsPath).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == u"." || part == u"..") {
      continue;
    }
    path += u'/' + matchingEntry(path, part);
  }
  return path;
}

}  // namespace korvian
