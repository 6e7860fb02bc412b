/*
 * Keeps one process-wide list of damaged files behind a mutex; reporting appends to it and taking
 * empties it.
 */
#include "common/files/damaged_files.h"

#include <algorithm>
#include <mutex>

namespace korvian {
namespace {

struct Reports {
  std::mutex mutex;
  QList<DamagedFile> files;
};

Reports& reports() {
  static Reports instance;
  return instance;
}

}  // namespace

void reportDamagedFile(const QString& path, const QString& keptCopy) {
  Reports& all = reports();
  const std::lock_guard lock(all.mutex);
  // Compares the path alone, so a repeated report keeps the first keptCopy.
  const bool known = std::any_of(all.files.cbegin(), all.files.cend(),
                                 [&path](const DamagedFile& file) { return file.path == path; });
  if (!known) all.files.append(DamagedFile{path, keptCopy});
}

QList<DamagedFile> takeDamagedFiles() {
  Reports& all = reports();
  const std::lock_guard lock(all.mutex);
  // Read and emptied under one lock, so no report falls between the two.
  return std::exchange(all.files, {});
}

}  // namespace korvian
