#pragma once

#include <QByteArray>

#include <vector>

namespace korvian::jet {

// The most rows a data page holds: a row pointer names its row in one byte.
inline constexpr int kMaxRowsPerPage = 255;

// True when a page that holds rows of usedBytes in rowCount rows takes one more of rowSize.
bool jetDataPageFits(int rowCount, int usedBytes, int rowSize);

// A data page owned by the table definition on page owner: header, row offsets, and the rows
// stored from the page end downwards, the first row last.
QByteArray jetDataPage(quint32 owner, const std::vector<QByteArray>& rows);

// The pointer to row number row on page page, as table definitions hold them.
inline quint32 jetRowPointer(quint32 page, int row) { return (page << 8) | quint32(row); }

}  // namespace korvian::jet
