/*
 * Tells whether a wineserver runs for a prefix by deriving its possible lock files and asking the
 * kernel about their locks. Nothing is kept between calls, so a changed TMPDIR or hint file counts
 * at the next call.
 */
#include "platform/wineprefix/wine_server.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvian::wine {
namespace {

QString tempOrdner() {
  const QString tmp = qEnvironmentVariable("TMPDIR");
  return tmp.isEmpty() ? QStringLiteral("/tmp") : tmp;
}

bool gesperrt(const QString& datei) {
  const int fd = ::open(QFile::encodeName(datei).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock sperre {};
  // A write lock conflicts with read and write locks alike. F_GETLK takes nothing: it sets l_type
  // to F_UNLCK if the lock could be had, and the zero l_len covers the whole file.
  sperre.l_type = F_WRLCK;
  sperre.l_whence = SEEK_SET;
  const bool belegt = ::fcntl(fd, F_GETLK, &sperre) == 0 && sperre.l_type != F_UNLCK;
  ::close(fd);
  return belegt;
}

}  // namespace

QStringList wineServerSperrdateien(const QString& prefixOrdner) {
  struct stat info {};
  if (::stat(QFile::encodeName(prefixOrdner).constData(), &info) != 0) return {};
  // Device 2049 and inode 6699 give "server-801-1a2b".
  const QString serverOrdner = QStringLiteral("server-%1-%2")
                                   .arg(static_cast<qulonglong>(info.st_dev), 0, 16)
                                   .arg(static_cast<qulonglong>(info.st_ino), 0, 16);
  QStringList ordner;
  QFile hinweis(prefixOrdner + QStringLiteral("/wineserver"));
  if (hinweis.open(QIODevice::ReadOnly)) {
    const QString name = QString::fromLocal8Bit(hinweis.readLine().trimmed());
    if (!name.isEmpty()) ordner.append(QDir(tempOrdner()).absoluteFilePath(name));
  }
  ordner.append(tempOrdner() + QStringLiteral("/.wine-%1").arg(::getuid()));
  QStringList dateien;
  for (const QString& basis : ordner) dateien.append(basis + u'/' + serverOrdner + QStringLiteral("/lock"));
  return dateien;
}

bool wineServerLaeuft(const QString& prefixOrdner) {
  const QStringList dateien = wineServerSperrdateien(prefixOrdner);
  return std::any_of(dateien.begin(), dateien.end(), gesperrt);
}

}  // namespace korvian::wine
