#pragma once

#include <QByteArray>

#include <vector>

namespace korvian::jet {

// A usage map: the row a table definition points to, and the map pages a large map needs.
struct JetUsageMap {
  QByteArray row;
  std::vector<QByteArray> mapPages;
};

// The map of pages (ascending). Pages within 512 of each other fit the row itself (type 0:
// first page, then one bit per page); beyond that the row lists map pages (type 1), each a
// bitmap of 32,736 pages, numbered from firstMapPage on.
JetUsageMap jetUsageMap(const std::vector<quint32>& pages, quint32 firstMapPage);

}  // namespace korvian::jet
