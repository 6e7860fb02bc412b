#pragma once

#include "platform/jet/jet_table_layout.h"

#include <vector>

namespace korvian::jet {

// The system catalogue MSysObjects, whose definition every Jet 4 file keeps on page 2.
inline constexpr quint32 kCatalogPage = 2;
JetTableLayout jetCatalogLayout();

// A table the catalogue lists: its name and the page of its definition.
struct JetCatalogTable {
  QString name;
  quint32 definitionPage = 0;
};

// The catalogue's rows: the containers (Tables, Databases, Relationships), the database
// object, MSysObjects itself and the user tables, all dated creationDate.
std::vector<std::vector<JetValue>> jetCatalogRows(const std::vector<JetCatalogTable>& userTables,
                                                  double creationDate);

}  // namespace korvian::jet
