#pragma once

#include <QByteArray>

namespace korvian::jet {

// Whether libmdb's walk over an object's property block (the "KKD" or "MR2"
// bytes of its LvProp value in MSysObjects) ends inside the block. libmdb steps
// from record to record by each record's stated length without checking it: a
// length of 0 keeps it on one record for ever, and a length past the end makes
// it read beyond the block. A damaged file is refused before libmdb reads its
// table list.
bool propertyBlockIsWhole(const QByteArray &block);

} // namespace korvian::jet
