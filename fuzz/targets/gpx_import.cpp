// GPX files imported into a temporary track store of a scratch program folder.
#include "common/clock.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/registry.h"
#include "tracks/track_point.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    static const Registry::ScopedStoreFolder settings(fuzz::scratchFolder().filePath(QStringLiteral("config")));
    static const ManualClock clock{QDateTime(QDate(2014, 3, 2), QTime(18, 0), Qt::UTC)};
    const QString file = fuzz::scratchFile(QStringLiteral("import.gpx"), input.rest());
    TrackPoint store(clock);
    store.setAktDir(fuzz::scratchFolder().path());
    store.setEventPump([] {});
    store.setDBFile(fuzz::scratchFolder().filePath(QStringLiteral("Log/Tracking/Track_Import.res")));
    store.Clear();
    store.setReadOnly(true);
    store.ImportGPX(file);
  });
}
