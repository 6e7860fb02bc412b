#pragma once

#include <QString>

namespace korvian::dao::detail {

// The file steps of a compaction; tests put in failing ones. Each raises the engine's error.
class FileSteps {
 public:
  virtual ~FileSteps() = default;
  // Forces the file's (or folder's) data to the disk.
  virtual void sync(const QString& path);
  // Atomically puts from in place of to.
  virtual void replace(const QString& from, const QString& to);
  // Copies from to a new file to (data synced).
  virtual void copy(const QString& from, const QString& to);
};

// Writes a compacted copy of the closed file src to the new file dst. The copy appears only
// complete and synced; src is never changed. Refused with 3045 while src is open anywhere.
void compactToFile(const QString& src, const QString& password, const QString& dst, FileSteps& steps);

// Whether a compaction looks for handles of this process on the file itself (Look), or its
// caller did so on the thread that owns them (Checked: the compaction runs on another thread).
enum class OpenHere { Look, Checked };

// Replaces the closed file path by its compacted copy, atomically; keepCopyAt (when not empty)
// receives a second copy. On any failure path stays as it was.
void compactFileInPlace(const QString& path, const QString& password, const QString& keepCopyAt, FileSteps& steps,
                        OpenHere openHere = OpenHere::Look);

}  // namespace korvian::dao::detail
