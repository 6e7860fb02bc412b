/*
 * Builds the column layout of MSysObjects and the rows that fill it. Rows are filled by column
 * position, so the indexes in catalogRow and the column order in jetCatalogLayout must change
 * together. The rows form a tree through their ids and parent ids.
 */
#include "platform/jet/jet_catalog.h"

namespace korvian::jet {
namespace {

// Object ids of the containers and the database object.
constexpr qint32 kRootContainer = 0x0F000000;
constexpr qint32 kTablesContainer = 0x0F000001;
constexpr qint32 kDatabasesContainer = 0x0F000002;
constexpr qint32 kRelationshipsContainer = 0x0F000003;
constexpr qint32 kDatabaseObject = 0x10000000;

// Object types.
constexpr qint16 kTableObject = 1;
constexpr qint16 kDatabaseType = 2;
constexpr qint16 kContainerObject = 3;

// The cast keeps the bit pattern: only the top bit is set, which reads as -2147483648 in the
// signed Flags column.
constexpr auto kSystemObjectFlags = qint32(0x80000000u);

std::vector<JetValue> catalogRow(qint32 id, qint32 parent, const QString& name, qint16 type, qint32 flags,
                                 double date) {
  // Sized from the layout, so a row has one value for each of the 17 columns; Owner (6) and those
  // from Database (8) on keep a default JetValue.
  std::vector<JetValue> row(jetCatalogLayout().columns.size());
  row[0] = id;
  row[1] = parent;
  row[2] = name;
  row[3] = type;
  // JetDate keeps the day count distinct from a plain double, which JetValue can hold too.
  row[4] = JetDate{date};
  row[5] = JetDate{date};
  row[7] = flags;
  return row;
}

}  // namespace

JetTableLayout jetCatalogLayout() {
  // Text columns get a width of 255, the others 0; the final false leaves text compression off.
  auto text = [](const char* name) { return JetColumnLayout{QString::fromLatin1(name), JetType::Text, 255, false}; };
  auto column = [](const char* name, JetType type) { return JetColumnLayout{QString::fromLatin1(name), type, 0, false}; };
  return JetTableLayout{QStringLiteral("MSysObjects"),
                      {column("Id", JetType::Long), column("ParentId", JetType::Long), text("Name"),
                       column("Type", JetType::Integer), column("DateCreate", JetType::DateTime),
                       column("DateUpdate", JetType::DateTime), column("Owner", JetType::Binary),
                       column("Flags", JetType::Long), column("Database", JetType::Memo),
                       column("Connect", JetType::Memo), text("ForeignName"), column("RmtInfoShort", JetType::Binary),
                       column("RmtInfoLong", JetType::Ole), column("Lv", JetType::Ole), column("LvProp", JetType::Ole),
                       column("LvModule", JetType::Ole), column("LvExtra", JetType::Ole)},
                      true};
}

std::vector<std::vector<JetValue>> jetCatalogRows(const std::vector<JetCatalogTable>& userTables,
                                                  double creationDate) {
  // The three containers name kRootContainer as parent, which gets no row of its own. MSysDb hangs
  // under Databases, MSysObjects under Tables.
  std::vector<std::vector<JetValue>> rows{
      catalogRow(kTablesContainer, kRootContainer, QStringLiteral("Tables"), kContainerObject, kSystemObjectFlags,
                 creationDate),
      catalogRow(kDatabasesContainer, kRootContainer, QStringLiteral("Databases"), kContainerObject,
                 kSystemObjectFlags, creationDate),
      catalogRow(kRelationshipsContainer, kRootContainer, QStringLiteral("Relationships"), kContainerObject,
                 kSystemObjectFlags, creationDate),
      catalogRow(kDatabaseObject, kDatabasesContainer, QStringLiteral("MSysDb"), kDatabaseType, kSystemObjectFlags,
                 creationDate),
      catalogRow(qint32(kCatalogPage), kTablesContainer, QStringLiteral("MSysObjects"), kTableObject,
                 kSystemObjectFlags, creationDate),
  };
  // A table's id is its definition page, just as MSysObjects has id 2, so the pages must be
  // settled before this call. User tables carry flags 0 and follow the five fixed rows in the
  // order given.
  for (const JetCatalogTable& table : userTables)
    rows.push_back(
        catalogRow(qint32(table.definitionPage), kTablesContainer, table.name, kTableObject, 0, creationDate));
  return rows;
}

}  // namespace korvian::jet
