#pragma once

#include "platform/dao/handles/dao.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvian::mapserver {

// What the table maker writes besides the tables: the rows of InfoDB and Licence.
struct SchemaContext {
  QString& lastError;     // the server object's LastError: failure reports are appended
  QString serverVersion;  // Version of the InfoDB rows
  QDate today;
  std::optional<dao::Workspace> importWorkspace;  // mode 1; the default workspace when unset
};

// The one maker of the map databases' tables. mode selects what it makes (map_tables.h); modes 1
// and 15 create or open the file fileName into db (an existing tile that holds some of its
// tables is completed by CompleteTile), every other mode works on the open db. Each
// failing step is skipped; the last failure of this call (not of the calls it makes for the
// modes a composite mode runs) is appended to lastError as "*MakeTable Error: N/text".
// Returns the number of failed steps, those of the modes it runs included, not counting a table
// that exists already.
int MakeTable(int mode, dao::Database& db, const QString& fileName, SchemaContext& context);

// Gives a tile what it lacks of a whole one: its missing tables (with the rows they are made
// with), columns and indexes; an index unlike its definition is made anew. Each failing step is
// skipped; the first failure is raised once the rest were tried.
void CompleteTile(dao::Database& db, SchemaContext& context);
// Whether the tile holds every table, column and index of a whole one.
bool IsWholeTile(dao::Database& db);

// Appends one table with its columns and indexes to db (3010 when it exists).
struct TableDefinition;
void AppendTable(dao::Database& db, const TableDefinition& definition);

// Binds the InfoDB row of a database: version, both dates, status and note.
void InsertInfoRow(dao::Database& db, const QString& version, const QDate& day,
                   const QString& status, const QString& note);

}  // namespace korvian::mapserver
