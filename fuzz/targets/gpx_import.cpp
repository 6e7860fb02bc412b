// GPX files imported into a temporary track store of a scratch program folder. An input with a
// NUL byte is a pattern: "<head>\0<count: 2 bytes><body>\0<tail>" makes the file head, count
// times body, tail, so that small inputs reach the import's pieces of 10,000 points, logbooks of
// thousands of tracks and the reading of files of up to a megabyte. The store keeps what earlier
// inputs imported (an import then meets its table with tracks in it) until it has grown past a
// size, or its table has taken the last track number and refuses every further track, when it
// starts afresh: no input pays for all that the run imported before it.
#include "common/run/clock.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The largest file a pattern makes: a piece and a part of the next of the shortest points
// (24 bytes a track point, 22 a way point), and well under the hang limit under the sanitizers
// on a busy machine (a file of 1 MiB took 4.5 to 23 s there, and a 6 MB file once hung the
// fuzzer's hang handler in the sanitizer's allocator).
constexpr qsizetype kLargestFile = 256 * 1024;

QByteArray fileOf(korvian::fuzz::FuzzInput input) {
  QByteArray file = input.takeUpTo('\0');
  const int high = input.takeByte();
  const int count = high << 8 | input.takeByte();
  const QByteArray body = input.takeUpTo('\0');
  if (!body.isEmpty()) {
    const qsizetype repeats = std::min<qsizetype>(count, kLargestFile / body.size());
    file.reserve(file.size() + repeats * body.size());
    for (qsizetype i = 0; i < repeats; ++i) file += body;
  }
  return file + input.rest();
}

constexpr qint64 kLargestStore = 16 << 20;

// Removes the store and its side files once the store has grown past kLargestStore, or when
// asked.
void startAfreshWhenLarge(const QString& store, bool asked) {
  if (!asked && QFileInfo(store).size() <= kLargestStore) return;
  const QFileInfo file(store);
  QDir folder = file.absoluteDir();
  for (const QString& name : folder.entryList({file.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    folder.remove(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    static const Registry::ScopedStoreFolder settings(fuzz::scratchFolder().filePath(QStringLiteral("config")));
    static const ManualClock clock{QDateTime(QDate(2014, 3, 2), QTime(18, 0), Qt::UTC)};
    const QString file = fuzz::scratchFile(QStringLiteral("import.gpx"), fileOf(input));
    const QString database = fuzz::scratchFolder().filePath(QStringLiteral("Log/Tracking/Track_Import.res"));
    static bool numbersUsedUp = false;
    startAfreshWhenLarge(database, numbersUsedUp);
    TrackPoint store(clock);
    store.setAktDir(fuzz::scratchFolder().path());
    store.setEventPump([] {});
    store.setDBFile(database);
    store.Clear();
    store.setReadOnly(true);
    store.ImportGPX(file);
    numbersUsedUp = store.LastError().startsWith(QStringLiteral("SaveTrack Error: 6/"));
  });
}
