#pragma once

#include <QString>

namespace korvian::dao {

// The canonical form of a database file's path (links resolved; a file not made yet by its
// cleaned absolute path): the key under which a process shares one connection per file.
QString canonicalDatabasePath(const QString& path);

}  // namespace korvian::dao
