#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace korvian::dao::detail {

// The text order of JETNOCASE: ICU collation of German at secondary strength. Case is ignored,
// ä sorts with a (after it when the texts are otherwise equal), ß equals ss. <0, 0, >0.
int compareNoCase(QStringView a, QStringView b);
int compareNoCaseUtf8(const char* a, int sizeA, const char* b, int sizeB);

// The version of the collation's rules; an index built under other rules must be rebuilt.
QString collationVersion();

// Registers the collation JETNOCASE on a connection.
void registerJetCollation(sqlite3* db);

// Rebuilds the JETNOCASE indexes of a writable connection's file when they were built under
// other collation rules (or none recorded), and records the current version in the file.
// Files made elsewhere that do not use the collation are left alone.
void refreshCollatedIndexes(sqlite3* db);
// Records the current version in the file, whose JETNOCASE indexes are built under it.
void recordCollationVersion(sqlite3* db);

}  // namespace korvian::dao::detail
