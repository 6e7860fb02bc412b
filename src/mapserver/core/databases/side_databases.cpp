/*
 * Holds the table layouts of three databases as static data and creates the files that the map
 * folder lacks. Each file is handled on its own: an existing one is skipped, a missing one gets
 * its tables in the listed order, and an engine error becomes report text instead of an exception.
 */
#include "mapserver/core/databases/side_databases.h"

#include "common/files/file_functions.h"
#include "mapserver/core/databases/make_table.h"
#include "platform/dao/handles/whole_creation.h"

#include <QDir>

namespace korvian::mapserver {
namespace {

ColumnDefinition number(const char* name, dao::DataType type = dao::dbLong) { return {QString::fromLatin1(name), type}; }
// Width 0 asks for the engine's largest width, and true lets the column hold "".
ColumnDefinition text(const char* name) { return {QString::fromLatin1(name), dao::dbText, 0, true}; }
IndexDefinition index(const char* name, const char* field) {
  return {QString::fromLatin1(name), {QString::fromLatin1(field)}, false};
}

}  // namespace

const std::vector<SideDatabase>& SideDatabases() {
  static const std::vector<SideDatabase> databases = {
      {QStringLiteral("OSMCities.mdb"),
       {{QStringLiteral("Cities"),
         {number("NodeID", dao::dbDouble), text("Name"), text("english"), text("german"), text("PLZ"),
          number("TypID"), number("Lon"), number("Lat"), number("POP", dao::dbDouble),
          number("is_in_StateID"), number("is_in_LocalID")},
         {}},
        {QStringLiteral("States"), {number("StateID"), text("Name")}, {}},
        {QStringLiteral("Local"), {number("LocalID"), text("Name")}, {index("LocalID", "LocalID")}}}},
      {QStringLiteral("TL1Relations.mdb"),
       {{QStringLiteral("Relations"), {number("RelID"), text("TLTab")}, {index("RelID", "RelID")}}}},
      {QStringLiteral("OSMWayID.mdb"),
       {{QStringLiteral("WayID_Tab"), {number("WayID"), text("TLTab"), text("TLTab2")},
         {index("WayID", "WayID")}}}},
  };
  return databases;
}

QString CreateMissingSideDatabases(const QString& mapFolder) {
  QString report;
  // A failure does not stop the loop. The reports are joined without a separator, so the leading
  // "*" of each marks where it begins.
  for (const SideDatabase& side : SideDatabases()) report += CreateMissingSideDatabase(mapFolder, side);
  return report;
}

QString CreateMissingSideDatabase(const QString& mapFolder, const SideDatabase& side) {
  const QString path = QDir(mapFolder).filePath(side.fileName);
  // Existence is the whole test: a file that is there stays as it is, and its tables are not
  // compared with the layout.
  if (DateiExistiert(path)) return {};
  try {
    dao::CreateDatabaseWhole(path, QString::fromLatin1(dao::dbLangGeneral), [&](dao::Database& db) {
      for (const TableDefinition& table : side.tables) AppendTable(db, table);
    });
  } catch (const VbError& error) {
    // The description goes in last, so a "%1" inside it is not taken for a place marker. Error 5
    // on the first file reads "*OSMCities.mdb: 5/" and then the description.
    return QStringLiteral("*%1: %2/%3").arg(side.fileName).arg(error.number()).arg(error.description());
  }
  return {};
}

}  // namespace korvian::mapserver
