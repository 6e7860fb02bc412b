#pragma once

#include <QList>
#include <QString>

namespace korvian {

// Settings files (the registry store, the language file, Korvian.ini, designs) that were found
// damaged and were read in part or not at all. Their readers report them here, from any
// thread; the program shows each once.
struct DamagedFile {
  QString path;
  QString keptCopy;  // where the damaged bytes were kept; empty when the file stayed in place
  bool operator==(const DamagedFile&) const = default;
};

// Records the file; a file already recorded (and not yet taken) is not recorded again.
void reportDamagedFile(const QString& path, const QString& keptCopy = QString());

// The files recorded since the last call, in the order they were reported.
QList<DamagedFile> takeDamagedFiles();

}  // namespace korvian
