#pragma once

#include <QString>

// Splitting paths into folder and file name. The separator is "/"; a "\" counts as a separator
// too, so texts from old settings written with Windows paths split the same way.
namespace korvian {

// The file-name part: the text after the last separator; the whole text when it holds none,
// "" when it ends in a separator.
QString NurDateiname(const QString& pfad);

// The longest path the system takes, in bytes of its UTF-8 form (PATH_MAX less the final NUL).
qsizetype maxPathBytes();

// The error a server gives for a path its client set (name is the member's) that is longer than
// the system takes; empty for any other.
QString pathLengthError(const QString& name, const QString& path);

// The error a server gives for a base folder set by its client (AktDir) that is longer than the
// system takes, or not absolute: the server's working folder is not the client's, so the files
// would land elsewhere. Empty for an absolute folder and for none.
QString baseFolderError(const QString& folder);

namespace SystemAPI {

// The folder part up to and including the last separator; the whole text when it holds none.
QString NurPfad(const QString& pfad);

}  // namespace SystemAPI
}  // namespace korvian
