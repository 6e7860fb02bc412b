#pragma once

#include <QByteArray>
#include <QString>

namespace korvian {

// Whether the bytes of an INI file show damage: a NUL byte (outside UTF-16LE text), or a line
// that is neither blank, a comment (";" or "#"), a "[Section]" nor a "Key=Value" line, as a
// file cut off in the middle of a line or overwritten with other data has.
bool iniBytesDamaged(const QByteArray& bytes);

// The same for a file; a file that exists but cannot be read counts as damaged, a missing one
// does not. A damaged file is reported (common/files/damaged_files.h). Files larger than a
// settings file can be are not read and count as damaged.
bool checkIniFile(const QString& path);

}  // namespace korvian
