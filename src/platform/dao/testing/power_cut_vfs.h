#pragma once

// SQLite's file system, as the default of the process while it lives, telling a disk that a power
// cut hits (PowerCutDisk) of each sync SQLite makes: of a database's files, and of their folder,
// which SQLite syncs once after it made a journal or a write-ahead log, and when it removes one
// with that wish. Everything else goes to the system's own file system unchanged.

#include "common/files/testing/power_cut_disk.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace korvian::dao::testing {

class PowerCutVfs {
 public:
  explicit PowerCutVfs(korvian::testing::PowerCutDisk& noting) {
    system() = sqlite3_vfs_find(nullptr);
    disk() = &noting;
    vfs_ = *system();
    vfs_.zName = "korvian-power-cut";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + system()->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &open;
    vfs_.xDelete = &remove;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~PowerCutVfs() {
    sqlite3_vfs_unregister(&vfs_);
    disk() = nullptr;
  }
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it until the file is closed; nullptr for a temporary file
    bool folderUnsynced;
  };

  static sqlite3_vfs*& system() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
  }
  static korvian::testing::PowerCutDisk*& disk() {
    static korvian::testing::PowerCutDisk* noted = nullptr;
    return noted;
  }
  static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
  static void folderSynced(const char* name) { disk()->synced(QFileInfo(QFile::decodeName(name)).absolutePath()); }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<File*>(file);
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    own->name = name;
    // As SQLite's own: the folder of a new journal or log is synced with the file's first sync.
    const int kind = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    own->folderUnsynced = name != nullptr && (flags & SQLITE_OPEN_CREATE) != 0 && kind != 0;
    const int rc = system()->xOpen(system(), name, own->real, flags, outFlags);
    own->base.pMethods = own->real->pMethods != nullptr ? &kMethods : nullptr;
    return rc;
  }

  static int remove(sqlite3_vfs*, const char* name, int syncFolder) {
    const int rc = system()->xDelete(system(), name, syncFolder);
    if (rc == SQLITE_OK && syncFolder != 0) folderSynced(name);
    return rc;
  }

  static int sync(sqlite3_file* file, int flags) {
    auto* own = reinterpret_cast<File*>(file);
    const int rc = own->real->pMethods->xSync(own->real, flags);
    if (rc != SQLITE_OK || own->name == nullptr) return rc;
    disk()->synced(QFile::decodeName(own->name));
    if (own->folderUnsynced) folderSynced(own->name);
    own->folderUnsynced = false;
    return rc;
  }

  static int close(sqlite3_file* file) {
    sqlite3_file* system = real(file);
    const int rc = system->pMethods->xClose(system);
    file->pMethods = nullptr;
    return rc;
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      &close,
      [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
      },
      [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
      },
      [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
      &sync,
      [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
      [](sqlite3_file* f, int* reserved) { return real(f)->pMethods->xCheckReservedLock(real(f), reserved); },
      [](sqlite3_file* f, int op, void* argument) { return real(f)->pMethods->xFileControl(real(f), op, argument); },
      [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
      [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
      [](sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, memory);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
      [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
      [](sqlite3_file* f, int removeIt) { return real(f)->pMethods->xShmUnmap(real(f), removeIt); },
      [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** pages) {
        return real(f)->pMethods->xFetch(real(f), offset, amount, pages);
      },
      [](sqlite3_file* f, sqlite3_int64 offset, void* pages) { return real(f)->pMethods->xUnfetch(real(f), offset, pages); },
  };

  sqlite3_vfs vfs_{};
};

}  // namespace korvian::dao::testing
