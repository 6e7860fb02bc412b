#include "platform/settings/registry.h"

#include "common/files/atomic_file.h"
#include "common/files/damaged_files.h"
#include "common/files/file_stamp.h"
#include "platform/settings/registry_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace korvian::Registry {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
// A store holds some hundred values; a file far larger is not one (and would stall every read).
constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;

// "registry.ini.damaged-20261213-233501", numbered on when that name is taken.
QString damagedCopyName(const QString& path) {
  const QString base = path + QStringLiteral(".damaged-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int number = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++number) {
    name = base + u'-' + QString::number(number);
  }
  return name;
}

QString& folderOverride() {
  static QString folder;
  return folder;
}

QString configHome() {
  for (const char* variable : {"KORVIAN_CONFIG_HOME", "XDG_CONFIG_HOME"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) {
      return value;
    }
  }
  return QDir::homePath() + QStringLiteral("/.config");
}

QString storeFile(RootKey root) {
  return storeFolder() + (root == HKEY_LOCAL_MACHINE ? QStringLiteral("/machine.ini")
                                                     : QStringLiteral("/registry.ini"));
}

// The parsed store files, re-read when they change on disk, written after every change or
// at the end of the outermost WriteBatch. Files are read as UTF-8 when valid, else
// Windows-1252, or as UTF-16LE after its byte-order mark, and written as UTF-8. A file with
// lines that cannot be parsed is copied to "<name>.damaged-<yyyyMMdd-HHmmss>" and written back
// with what could be read; one that cannot be read at all (larger than 4 MiB, unreadable, a
// folder in its place) is moved to that name and the store starts empty. Either is reported as
// a damaged file (common/files/damaged_files.h).
class StoreFiles {
 public:
  static StoreFiles& instance() {
    static StoreFiles files;
    return files;
  }

  // Runs a read on the file's current tree (an empty tree when it is missing or unreadable).
  template <typename Result>
  Result read(RootKey root, const std::function<Result(const RegistryStore&)>& reader) {
    const std::lock_guard lock(mutex_);
    const Entry* entry = load(storeFile(root));
    return reader(entry != nullptr ? entry->store : RegistryStore());
  }

  // Applies a change to the file's tree; a change that reports true is saved. An unreadable
  // file is left alone.
  void change(RootKey root, const std::function<bool(RegistryStore&)>& changer) {
    const std::lock_guard lock(mutex_);
    const QString path = storeFile(root);
    Entry* entry = load(path);
    if (entry == nullptr || !changer(entry->store)) {
      return;
    }
    if (batchDepth_ > 0) {
      dirty_.insert(path);
    } else {
      save(path, *entry);
    }
  }

  void beginBatch() {
    const std::lock_guard lock(mutex_);
    ++batchDepth_;
  }

  void endBatch() {
    const std::lock_guard lock(mutex_);
    if (--batchDepth_ > 0) {
      return;
    }
    for (const QString& path : std::as_const(dirty_)) {
      if (const auto entry = entries_.find(path); entry != entries_.end()) {
        save(path, *entry);
      }
    }
    dirty_.clear();
  }

 private:
  struct Entry {
    std::optional<FileStamp> stamp;  // nullopt: the file did not exist
    RegistryStore store;
  };

  // The entry of the file, nullptr when it exists but cannot be read. Changes not yet saved in
  // a batch win over the file on disk.
  Entry* load(const QString& path) {
    const auto cached = entries_.find(path);
    if (cached != entries_.end() && dirty_.contains(path)) {
      return &*cached;
    }
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (cached != entries_.end() && cached->stamp == stamp) {
      return &*cached;
    }
    Entry entry{stamp, RegistryStore()};
    if (stamp) {
      if (stamp->size > kMaxStoreBytes) return setAside(path);
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) return setAside(path);
      const QByteArray bytes = file.read(kMaxStoreBytes);
      if (file.error() != QFileDevice::NoError) return setAside(path);
      qsizetype unparsedLines = 0;
      entry.store = RegistryStore::fromBytes(bytes, &unparsedLines);
      if (unparsedLines > 0) {
        // What was read is written back at once, so the copy is made once.
        const QString copy = damagedCopyName(path);
        if (!writePrivateFileAtomically(copy, bytes)) return refuse(path);
        reportDamagedFile(path, copy);
        Entry& kept = *entries_.insert(path, std::move(entry));
        if (writePrivateFileAtomically(path, kept.store.toBytes())) kept.stamp = fileStamp(path);
        return &kept;
      }
    } else if (QFile::exists(path)) {
      return setAside(path);  // a folder or something else in the way
    }
    return &*entries_.insert(path, std::move(entry));
  }

  // A store file that cannot be read (too large, unreadable, not a file) is moved aside under
  // its damaged name, so that the settings start afresh; the entry of the fresh file. When it
  // cannot be moved, it stays as it is and nothing is read or written.
  Entry* setAside(const QString& path) {
    const QString copy = damagedCopyName(path);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(copy);
    if (::rename(from.constData(), to.constData()) != 0) return refuse(path);
    if (QFileInfo(copy).isFile()) ::chmod(to.constData(), kFileMode);
    reportDamagedFile(path, copy);
    return &*entries_.insert(path, Entry{std::nullopt, RegistryStore()});
  }

  Entry* refuse(const QString& path) {
    reportDamagedFile(path);
    entries_.remove(path);
    return nullptr;
  }

  // A failed write drops the entry, so the next access reads the unchanged file again.
  void save(const QString& path, Entry& entry) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
      QDir().mkpath(folder);
      ::chmod(QFile::encodeName(folder).constData(), kFolderMode);
    }
    if (writePrivateFileAtomically(path, entry.store.toBytes())) {
      entry.stamp = fileStamp(path);
    } else {
      entries_.remove(path);
    }
  }

  std::mutex mutex_;
  QHash<QString, Entry> entries_;
  QSet<QString> dirty_;
  int batchDepth_ = 0;
};

template <typename Result>
Result readStore(RootKey root, const std::function<Result(const RegistryStore&)>& reader) {
  return StoreFiles::instance().read<Result>(root, reader);
}

void changeStore(RootKey root, const std::function<bool(RegistryStore&)>& changer) {
  StoreFiles::instance().change(root, changer);
}

// The stored data of a value of the given type, nullopt otherwise.
template <typename T>
std::optional<T> typedValue(RootKey root, const QString& keyPath, const QString& valueName) {
  return readStore<std::optional<T>>(root, [&](const RegistryStore& store) -> std::optional<T> {
    const RegistryStore::Value* value = store.value(keyPath, valueName);
    if (value == nullptr) {
      return std::nullopt;
    }
    const T* data = std::get_if<T>(&value->data);
    return data != nullptr ? std::optional<T>(*data) : std::nullopt;
  });
}

void writeValue(RootKey root, const QString& keyPath, const QString& valueName,
                RegistryStore::Data data) {
  changeStore(root, [&](RegistryStore& store) {
    return store.setValue(keyPath, valueName, std::move(data));
  });
}

}  // namespace

QString StringLesen(RootKey root, const QString& keyPath, const QString& valueName,
                    const QString& defaultValue) {
  const std::optional<QString> text = typedValue<QString>(root, keyPath, valueName);
  if (!text) {
    return defaultValue;
  }
  const qsizetype zero = text->indexOf(QChar(0));
  return zero < 0 ? *text : text->left(zero);
}

void StringSchreiben(RootKey root, const QString& keyPath, const QString& valueName,
                     const QString& text) {
  writeValue(root, keyPath, valueName, text);
}

qint32 DWordLesen(RootKey root, const QString& keyPath, const QString& valueName,
                  qint32 defaultValue) {
  return typedValue<qint32>(root, keyPath, valueName).value_or(defaultValue);
}

void DWordSchreiben(RootKey root, const QString& keyPath, const QString& valueName, qint32 value) {
  writeValue(root, keyPath, valueName, value);
}

QByteArray BinaerLesen(RootKey root, const QString& keyPath, const QString& valueName,
                       const QByteArray& defaultValue) {
  return typedValue<QByteArray>(root, keyPath, valueName).value_or(defaultValue);
}

void BinaerSchreiben(RootKey root, const QString& keyPath, const QString& valueName,
                     const QByteArray& bytes) {
  writeValue(root, keyPath, valueName, bytes);
}

void SchluesselAnlegen(RootKey root, const QString& keyPath) {
  changeStore(root, [&](RegistryStore& store) { return store.createKey(keyPath); });
}

void SchluesselLoeschen(RootKey root, const QString& keyPath) {
  changeStore(root, [&](RegistryStore& store) { return store.deleteKey(keyPath); });
}

QStringList SchluesselAuflisten(RootKey root, const QString& keyPath) {
  const QStringList names = readStore<QStringList>(
      root, [&](const RegistryStore& store) { return store.subkeys(keyPath); });
  return names.isEmpty() ? QStringList{kNothing} : names;
}

QList<ValueInfo> WerteAuflisten(RootKey root, const QString& keyPath) {
  return readStore<QList<ValueInfo>>(
      root, [&](const RegistryStore& store) { return store.values(keyPath); });
}

void WertLoeschen(RootKey root, const QString& keyPath, const QString& valueName) {
  changeStore(root, [&](RegistryStore& store) { return store.deleteValue(keyPath, valueName); });
}

RegistryStore storeSnapshot(RootKey root) {
  return readStore<RegistryStore>(root, [](const RegistryStore& store) { return store; });
}

bool Ist64Bit() { return false; }

QString storeFolder() {
  const QString& override = folderOverride();
  return override.isEmpty() ? configHome() + QStringLiteral("/Korvian") : override;
}

ScopedStoreFolder::ScopedStoreFolder(const QString& folder) : previous_(folderOverride()) {
  folderOverride() = folder;
}

ScopedStoreFolder::~ScopedStoreFolder() { folderOverride() = previous_; }

WriteBatch::WriteBatch() { StoreFiles::instance().beginBatch(); }

WriteBatch::~WriteBatch() { StoreFiles::instance().endBatch(); }

}  // namespace korvian::Registry
