#include "platform/jet/convert/target_file.h"

#include "platform/jet/convert/jet_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvian::jet {
namespace {

void syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw JetError(QStringLiteral("cannot sync %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
  }
  ::close(fd);
}

}  // namespace

void placeFinishedFile(const QString& built, const QString& target, bool replace) {
  syncPath(built, O_RDONLY);
  const QByteArray from = QFile::encodeName(built);
  const QByteArray to = QFile::encodeName(target);
  // link() refuses an existing target, so a file that appeared meanwhile is never replaced.
  const int rc = replace ? ::rename(from.constData(), to.constData()) : ::link(from.constData(), to.constData());
  if (rc != 0) {
    const int error = errno;
    if (error == EEXIST) throw JetError(QStringLiteral("the target file exists"));
    throw JetError(QStringLiteral("cannot write the target file: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
  }
  syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace korvian::jet
