#pragma once

#include "garmin/img/img_map.h"
#include "platform/dao/handles/dao.h"

#include <optional>

namespace korvian::garmin {

// The SubTRE .. SubNOD rows of the per-map database: the header facts of every reader of a map
// read for the first time, so that a reopen sets up its readers without reading a subfile
// header. SubID is the directory position counted from 1, as in SubFiles.

// The reader set up for a directory entry; null for continuation slots and other types.
const SubfileReader* readerOf(const ImgMap& map, const Garmin_IMGSubFile& entry);

// Writes the row of directory entry `index`'s reader, if it has one.
void recordReaderFacts(dao::Database& db, const ImgMap& map, std::size_t index);

// The facts the rows hold; none when a table cannot be read (a database of an older layout).
std::optional<StoredReaderFacts> loadReaderFacts(dao::Database& db);

}  // namespace korvian::garmin
