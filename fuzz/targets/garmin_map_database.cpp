// The Garmin map reader's per-map database, which lies beside the user's maps and may be
// damaged or foreign: it is opened as a known map's database, and the rows a reopen restores
// the readers from and the place index works through are read from it.
#include "fuzz/support/fuzz_input.h"
#include "garmin/img/img_map.h"
#include "garmin/server/map_database.h"
#include "garmin/server/place_index.h"
#include "garmin/server/reader_facts_rows.h"

namespace {

// An empty map file, for readers of no real subfile.
korvian::garmin::HugeBinaryFile& emptyMapFile() {
  static korvian::garmin::HugeBinaryFile empty;
  if (!empty.IsOpen()) empty.OpenFile(korvian::fuzz::scratchFile(QStringLiteral("empty.img"), QByteArray()));
  return empty;
}

void restoreInto(const korvian::garmin::StoredReaderFacts& facts) {
  using namespace korvian::garmin;
  ImgSource source(emptyMapFile());
  for (const auto& [index, tre] : facts.tre) Garmin_TRE(source, {}, QString()).restoreHeader(tre);
  for (const auto& [index, rgn] : facts.rgn) Garmin_RGN(source, {}).restoreHeader(rgn);
  for (const auto& [index, lbl] : facts.lbl) Garmin_LBL(source, {}, QString()).restoreHeader(lbl);
  for (const auto& [index, net] : facts.net) Garmin_NET(source, {}).restoreHeader(net);
  for (const auto& [index, nod] : facts.nod) Garmin_NOD(source, {}).restoreHeader(nod);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian::garmin;
    const QString path = korvian::fuzz::scratchFile(QStringLiteral("map.mdb"), input.rest());
    try {
      std::optional<korvian::dao::Database> db = openKnownMapDatabase(path, QStringLiteral(";PWD="));
      if (!db) return;
      const ImgMap map(emptyMapFile());
      storedLevels(*db, map, {});
      if (const std::optional<StoredReaderFacts> facts = loadReaderFacts(*db)) restoreInto(*facts);
      try {
        if (placeIndexOpen(*db)) nextTileToResolve(*db);
      } catch (const korvian::VbError&) {
        // A place index the job cannot read: reported by the job.
      }
      db->Close();
    } catch (const korvian::VbError&) {
      // No database of this reader: the open job replaces it.
    }
  });
}
