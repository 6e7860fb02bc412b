#pragma once

#include "platform/jet/jet_table_layout.h"

#include <QByteArray>

namespace korvian::jet {

// The largest row a data page takes (page less its header and one row offset).
inline constexpr int kMaxJetRowSize = 4096 - 14 - 2;

// Encodes one Jet 4 row: column count, fixed part, variable part, the variable offsets in
// reverse, their count and the null mask. Throws VbError 3163 for a text longer than its
// column, 3421 for a value of the wrong type, 3047 for a row too large for a page.
QByteArray encodeJetRow(const JetTableLayout& table, const std::vector<JetValue>& values);

}  // namespace korvian::jet
