#pragma once

#include "platform/jet/jet_table_layout.h"

#include <QByteArray>

namespace korvian::jet {

// The table definition page of a table without indexes: counts, the pointers to its usage
// map and free-space map rows, the column entries and their names. Throws std::length_error
// when the definition does not fit one page.
QByteArray jetTableDefinitionPage(const JetTableLayout& table, quint32 rowCount, quint32 usageMap,
                                  quint32 freeSpaceMap);

}  // namespace korvian::jet
