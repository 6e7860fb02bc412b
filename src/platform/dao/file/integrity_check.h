#pragma once

#include <QString>
#include <QStringList>

namespace korvian::dao {

// The problems SQLite's integrity check finds in a database file of this layer, checked with
// the collation and functions of the layer registered (a plain sqlite3 shell cannot check
// these files). Empty for a sound file. The file is opened read-only; 3024 when it is missing,
// 3343 when it is no database.
QStringList checkDatabaseIntegrity(const QString& path);

}  // namespace korvian::dao
