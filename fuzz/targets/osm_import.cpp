// OSM XML files (extracts and change files, plain, gzip or bzip2) through the import's reader and
// element handlers, with a sink that keeps what they deliver.
#include "fuzz/support/fuzz_input.h"
#include "mapserver/import/osm_element_handler.h"
#include "mapserver/import/testing/recording_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    using namespace korvian::mapserver;
    const QString file = fuzz::scratchFile(QStringLiteral("import.osm"), input.rest());
    testing::RecordingSink sink;
    ImportCounters counters;
    OsmImportHandler handler(sink, counters, {QStringLiteral("de"), false}, false, [] { return false; });
    OsmXmlReader reader(handler);
    if (!reader.open(file)) return;
    while (reader.step() == OsmXmlReader::Step::Going) {
    }
  });
}
