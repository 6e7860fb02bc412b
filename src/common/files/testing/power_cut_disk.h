#pragma once

// A folder on a disk that loses its power: what a sync forced onto the disk stays, the rest may
// be lost. It notes the contents that file syncs forced there and the names that folder syncs
// forced there; at the cut it lays the folder out as the disk may hold it once the power is back,
// the way a journalling file system may: names changed since the folder's last sync kept or
// lost, writes since a file's last sync lost or torn (some of its sectors new, the others old).
// Everything in the folder when the disk is made counts as on the disk.

#include "common/files/disk_sync.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace korvian::testing {

class PowerCutDisk {
 public:
  // What the folder's names are after the cut.
  enum class Names {
    AsLastSynced,     // only the changes a sync of the folder forced onto the disk
    EveryChangeKept,  // the file system wrote each change of a name to its journal in time
  };
  // What each file holds after the cut.
  enum class Contents {
    UnsyncedLost,  // what its last sync forced onto the disk, nothing of the writes since
    UnsyncedTorn,  // its size now, every other sector as written since its last sync
  };
  struct Outcome {
    Names names;
    Contents contents;
  };

  explicit PowerCutDisk(const QString& folder) : folder_(QFileInfo(folder).canonicalFilePath()) {
    folderSynced();
    for (const auto& [name, file] : namesNow().asKeyValueRange()) durable_[file] = read(QDir(folder_).filePath(name));
  }
  ~PowerCutDisk() { detail::setDiskSyncWatch({}); }
  PowerCutDisk(const PowerCutDisk&) = delete;
  PowerCutDisk& operator=(const PowerCutDisk&) = delete;

  // The file or folder at path was synced. Files below the folder count (one may be built in a
  // folder below and then moved up); anything else is no concern of it.
  void synced(const QString& path) {
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    if (info.isDir() && info.filePath() == folder_) {
      folderSynced();
    } else if (info.isFile() && info.filePath().startsWith(folder_ + QLatin1Char('/'))) {
      if (const std::optional<FileId> file = idOf(info.filePath())) durable_[*file] = read(info.filePath());
    }
  }

  // Notes the syncs of our own code (syncToDisk) while it lives.
  void watchSyncsToDisk() {
    detail::setDiskSyncWatch([this](int fd) {
      synced(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget());
    });
  }
  // Lays the folder out as the disk holds it after a cut with this outcome.
  void cut(Outcome outcome) {
    const QHash<QString, FileId> now = namesNow();
    QHash<QString, QByteArray> after;
    for (const auto& [name, file] : (outcome.names == Names::AsLastSynced ? syncedNames_ : now).asKeyValueRange()) {
      const auto onDisk = durable_.find(file);
      const QByteArray kept = onDisk == durable_.end() ? QByteArray() : onDisk->second;
      const QString written = now.key(file);
      after.insert(name, outcome.contents == Contents::UnsyncedLost || written.isEmpty() ? kept : torn(kept, read(QDir(folder_).filePath(written))));
    }
    QDir folder(folder_);
    for (const QString& name : now.keys()) folder.remove(name);
    for (const auto& [name, bytes] : after.asKeyValueRange()) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
  }

 private:
  // A file, not its name: the same across renames, another one after the file was removed and
  // its inode number given to a new file (told apart by the time the inode was made).
  using FileId = std::tuple<dev_t, ino_t, long long, unsigned>;
  static constexpr qsizetype kSector = 512;

  static std::optional<FileId> idOf(const QString& path) {
    struct statx found {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &found) != 0) {
      return std::nullopt;
    }
    const bool born = (found.stx_mask & STATX_BTIME) != 0;
    return FileId{makedev(found.stx_dev_major, found.stx_dev_minor), found.stx_ino, born ? found.stx_btime.tv_sec : 0,
                  born ? found.stx_btime.tv_nsec : 0};
  }

  QHash<QString, FileId> namesNow() const {
    QHash<QString, FileId> names;
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (const std::optional<FileId> file = idOf(QDir(folder_).filePath(name))) names.insert(name, *file);
    }
    return names;
  }

  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void folderSynced() { syncedNames_ = namesNow(); }

  // The file at the size it was written to, every odd sector as it was at the last sync.
  static QByteArray torn(const QByteArray& kept, QByteArray written) {
    for (qsizetype at = kSector; at < written.size(); at += 2 * kSector) {
      const qsizetype length = std::min(kSector, written.size() - at);
      const QByteArray old = kept.mid(at, length);
      std::memset(written.data() + at, 0, static_cast<size_t>(length));
      std::memcpy(written.data() + at, old.constData(), static_cast<size_t>(old.size()));
    }
    return written;
  }

  QString folder_;
  QHash<QString, FileId> syncedNames_;
  std::map<FileId, QByteArray> durable_;
};

}  // namespace korvian::testing

namespace korvian::testing {

// Every outcome a cut may have on the disk.
inline constexpr PowerCutDisk::Outcome kEveryPowerCutOutcome[] = {
    {PowerCutDisk::Names::AsLastSynced, PowerCutDisk::Contents::UnsyncedLost},
    {PowerCutDisk::Names::AsLastSynced, PowerCutDisk::Contents::UnsyncedTorn},
    {PowerCutDisk::Names::EveryChangeKept, PowerCutDisk::Contents::UnsyncedLost},
    {PowerCutDisk::Names::EveryChangeKept, PowerCutDisk::Contents::UnsyncedTorn},
};

inline std::string nameOf(PowerCutDisk::Outcome outcome) {
  return std::string(outcome.names == PowerCutDisk::Names::AsLastSynced ? "names as last synced"
                                                                       : "every change of a name kept") +
         (outcome.contents == PowerCutDisk::Contents::UnsyncedLost ? ", unsynced writes lost"
                                                                   : ", unsynced writes torn");
}

// Runs `work` in a forked child whose disk is `folder`, with the syncs of our own code noted.
// work gets the disk and the cut: called, it lays the folder out as the disk holds it after a
// cut with `outcome` and ends the child at once (nothing flushed, no destructor run). True when
// the child was cut off.
inline bool cutOffByPowerLoss(const QString& folder, PowerCutDisk::Outcome outcome,
                              const std::function<void(PowerCutDisk&, const std::function<void()>&)>& work) {
  constexpr int kCutOff = 86;
  const pid_t child = ::fork();
  if (child == 0) {
    PowerCutDisk disk(folder);
    disk.watchSyncsToDisk();
    work(disk, [&] {
      disk.cut(outcome);
      std::_Exit(kCutOff);
    });
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == kCutOff;
}

}  // namespace korvian::testing
