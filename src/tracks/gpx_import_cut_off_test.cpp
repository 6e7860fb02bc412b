// A GPX import cut off at any moment (the car PC losing power, or the program's end asked while
// it runs) leaves the store as before the import, or with the whole file; the next import of the
// file gives exactly one copy.

#include "common/run/user_input_pause.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "tracks/end_watch.h"
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian {
namespace {

using testing::at;
using testing::TrackStoreTest;

// The child's settings: "<program folder>|<settings folder>|<file>|<pump to stop at>|<note file>".
constexpr const char* kChildSetting = "KORVIAN_GPX_IMPORT_CHILD";

std::unique_ptr<TrackPoint> importerIn(const QString& programFolder, const QString& database, const Clock& clock) {
  auto store = std::make_unique<TrackPoint>(clock);
  store->setAktDir(programFolder);
  store->setDBFile(programFolder + QStringLiteral("/Log/Tracking/") + database);
  store->Clear();
  store->setReadOnly(true);
  store->setTr_K(-1);
  return store;
}

// In a child started with kChildSetting: imports the file and, at the event pump of the given
// number, notes that it got there and waits to be killed.
const int kImportChild = [] {
  const char* setting = std::getenv(kChildSetting);
  if (setting == nullptr) return 0;
  const QStringList parts = QString::fromUtf8(setting).split(QLatin1Char('|'));
  const Registry::ScopedStoreFolder settings(parts[1]);
  const ManualClock clock(at(2025, 6, 1, 12));
  auto store = importerIn(parts[0], QStringLiteral("Track_Import.res"), clock);
  const int stopAt = parts[3].toInt();
  int pumps = 0;
  store->setEventPump([&] {
    if (++pumps != stopAt) return;
    QSaveFile note(parts[4]);
    if (note.open(QIODevice::WriteOnly) && note.write("there") == 5) note.commit();
    for (;;) ::pause();
  });
  store->ImportGPX(parts[2]);
  std::_Exit(0);
}();

class GpxImportCutOffTest : public TrackStoreTest {
 protected:
  // Three tracks of which two are written in pieces, and way points.
  QString longFile() const {
    QByteArray body = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">";
    const QDateTime start = at(2025, 6, 1, 8);
    int second = 0;
    for (const int points : {23000, 12000, 500}) {
      body += "<trk><name>T" + QByteArray::number(points) + "</name><trkseg>";
      for (int i = 0; i < points; ++i, ++second) {
        body += "<trkpt lat=\"" + QByteArray::number(47 + i * 1e-5) + "\" lon=\"9.5\"><time>" +
                start.addSecs(second).toString(Qt::ISODate).toLatin1() + "</time></trkpt>";
      }
      body += "</trkseg></trk>";
    }
    for (int i = 0; i < 30; ++i) body += "<wpt lat=\"47\" lon=\"9\"><name>W" + QByteArray::number(i) + "</name></wpt>";
    body += "</gpx>\n";
    const QString path = folder_.filePath(QStringLiteral("lang.gpx"));
    testing::writeFile(path, body);
    return path;
  }

  // What the store of a program folder holds of the table "lang": its tracks with their point
  // counts and end times, and its way points, a line each.
  static std::string contentOf(const QString& programFolder, const QString& database) {
    const ManualClock clock(at(2025, 6, 1, 12));
    auto store = importerIn(programFolder, database, clock);
    QStringList content;
    for (const QString& number : store->StoredTrackNumbers(QStringLiteral("lang"))) {
      const QStringList info = store->TrackInfo(QStringLiteral("lang"), number);
      store->Clear();
      store->LoadTrackPoints(QStringLiteral("lang"), static_cast<qint16>(number.toInt()), 0);
      content << number + QLatin1Char(' ') + info.value(3) + QLatin1Char(' ') + info.value(2) + QLatin1Char(' ') +
                     QString::number(store->Count());
    }
    store->Clear();
    store->LoadWayPoints(QStringLiteral("lang"), 0, 1000);
    content << QStringLiteral("way points %1").arg(store->Count());
    return content.join(QLatin1Char('\n')).toStdString();
  }

  // Imports the file into the import store, the program's end asked at the event pump of the
  // given number: the import stops there, with no point read and no text.
  void endAskedAtPump(const QString& file, int endAt, const Clock& clock) const {
    auto store = importerIn(programFolder(), QStringLiteral("Track_Import.res"), clock);
    int seen = 0;
    store->setEventPump([&] {
      if (++seen == endAt) UserInputPause::setEndPending(true);
    });
    EXPECT_EQ(store->ImportGPX(file), 0);
    UserInputPause::setEndPending(false);
    EXPECT_EQ(seen, endAt) << "the import went on past the end";
    EXPECT_EQ(store->LastError().toStdString(), "");
  }

  // Runs the import in a child killed at the event pump of the given number.
  void importKilledAt(const QString& file, int pump) const {
    const QString note = folder_.filePath(QStringLiteral("there"));
    QFile::remove(note);
    const QByteArray setting = QStringList{programFolder(), folder_.filePath(QStringLiteral("config")), file,
                                           QString::number(pump), note}
                                   .join(QLatin1Char('|'))
                                   .toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv(kChildSetting, setting.constData(), 1);
      ::execl("/proc/self/exe", "gpx-import-child", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // The ceiling only catches a hang.
    const QDeadlineTimer ceiling = testing::ceilingDeadline(60000);
    int status = 0;
    while (!QFile::exists(note) && !ceiling.hasExpired() && ::waitpid(child, &status, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool there = QFile::exists(note);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(there) << "the import never reached event pump " << pump;
  }
};

TEST_F(GpxImportCutOffTest, AnImportKilledAnywhereLeavesNothingOrTheWholeFileAndTheNextGivesOneCopy) {
  const QString file = longFile();
  // The whole file as an import that runs to its end stores it, and how often it pumps events.
  int pumps = 0;
  {
    auto whole = importerIn(programFolder(), QStringLiteral("Track_Whole.res"), clock_);
    whole->setEventPump([&] { ++pumps; });
    ASSERT_EQ(whole->ImportGPX(file), 35530);
  }
  const std::string wholeFile = contentOf(programFolder(), QStringLiteral("Track_Whole.res"));
  ASSERT_EQ(std::count(wholeFile.begin(), wholeFile.end(), '\n'), 3) << wholeFile;
  ASSERT_GE(pumps, 8);

  const std::string nothing = "way points 0";
  // Killed after the first piece, inside the first and the second track, between the tracks
  // and just before the end.
  for (const int pump : {1, 3, pumps / 2, pumps - 1}) {
    SCOPED_TRACE(pump);
    importKilledAt(file, pump);
    EXPECT_EQ(contentOf(programFolder(), QStringLiteral("Track_Import.res")), nothing);
  }
  auto again = importerIn(programFolder(), QStringLiteral("Track_Import.res"), clock_);
  again->setEventPump([] {});
  EXPECT_EQ(again->ImportGPX(file), 35530);
  again.reset();
  EXPECT_EQ(contentOf(programFolder(), QStringLiteral("Track_Import.res")), wholeFile);
}

// The program's end asked while the import lets events run: the import stops at that pump,
// stores nothing and reports no error; the next import stores the whole file once.
TEST_F(GpxImportCutOffTest, AnEndAskedAtAnyPumpStopsTheImportThereWithNothingStored) {
  const QString file = longFile();
  int pumps = 0;
  {
    auto whole = importerIn(programFolder(), QStringLiteral("Track_Whole.res"), clock_);
    whole->setEventPump([&] { ++pumps; });
    ASSERT_EQ(whole->ImportGPX(file), 35530);
  }
  const std::string wholeFile = contentOf(programFolder(), QStringLiteral("Track_Whole.res"));
  for (const int endAt : {1, pumps / 2, pumps - 1}) {
    SCOPED_TRACE(endAt);
    endAskedAtPump(file, endAt, clock_);
    EXPECT_EQ(contentOf(programFolder(), QStringLiteral("Track_Import.res")), "way points 0");
  }
  auto again = importerIn(programFolder(), QStringLiteral("Track_Import.res"), clock_);
  again->setEventPump([] {});
  EXPECT_EQ(again->ImportGPX(file), 35530);
  again.reset();
  EXPECT_EQ(contentOf(programFolder(), QStringLiteral("Track_Import.res")), wholeFile);
}

// While it lives no file of this process takes another byte, as on a full disk.
class FullDisk {
 public:
  FullDisk() : formerSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &former_);
    const rlimit none{0, former_.rlim_max};
    set_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &former_);
    std::signal(SIGXFSZ, formerSignal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool set() const { return set_; }

 private:
  void (*formerSignal_)(int);
  rlimit former_{};
  bool set_ = false;
};

// An import whose commit cannot be written: nothing of the file is stored, so it returns no
// point read, and its text says why; the next import stores the file.
TEST_F(GpxImportCutOffTest, AnImportWhoseCommitFailsReturnsNoPointAndSaysWhy) {
  const QString file = folder_.filePath(QStringLiteral("lang.gpx"));
  ASSERT_TRUE(testing::writeFile(file, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">"
                                       "<trk><name>A</name><trkseg><trkpt lat=\"47.1\" lon=\"9.5\"/>"
                                       "<trkpt lat=\"47.2\" lon=\"9.5\"/></trkseg></trk>"
                                       "<wpt lat=\"47\" lon=\"9\"><name>W</name></wpt></gpx>\n"));
  auto store = importerIn(programFolder(), QStringLiteral("Track_Import.res"), clock_);
  store->setEventPump([] {});
  store->TrackDatabase(true);
  dao::DBEngine::instance().Idle();
  qint32 imported = -1;
  {
    const FullDisk full;
    ASSERT_TRUE(full.set());
    imported = store->ImportGPX(file);
  }
  EXPECT_EQ(imported, 0);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error while Import: 3026/")) ||
              store->LastError().startsWith(QStringLiteral("Error while Import: 3043/")))
      << store->LastError().toStdString();
  store.reset();
  EXPECT_EQ(contentOf(programFolder(), QStringLiteral("Track_Import.res")), "way points 0");
  auto again = importerIn(programFolder(), QStringLiteral("Track_Import.res"), clock_);
  again->setEventPump([] {});
  EXPECT_EQ(again->ImportGPX(file), 3);
  again.reset();
  const std::string stored = contentOf(programFolder(), QStringLiteral("Track_Import.res"));
  EXPECT_TRUE(stored.starts_with("1 A ") && stored.ends_with(" 2\nway points 1")) << stored;
}

// A clock whose tick count moves on by the end watch's interval each time it is read, so that
// every look at the end lets events run.
class StridingClock final : public Clock {
 public:
  QDateTime now() const override { return at(2025, 6, 1, 12); }
  qint64 tickMs() const override { return tick_ += EndWatch::kIntervalMs; }

 private:
  mutable qint64 tick_ = 0;
};

// The program's end asked while the file is still read or parsed, long before the import's
// first track: the import stops at that look, before it has even opened its store, and reports
// no error. Every look lets events run here.
TEST_F(GpxImportCutOffTest, AnEndAskedWhileTheFileIsReadOrParsedStopsTheImportBeforeItsStore) {
  const StridingClock striding;
  const QString file = longFile();
  ASSERT_GE(QFileInfo(file).size(), qint64{2} << 20) << "the file should be read into memory of its own";
  const QString importStore = trackingPath(QStringLiteral("Track_Import.res"));
  const QString wholeStore = trackingPath(QStringLiteral("Track_Whole.res"));
  // The looks before the store is made, in an import that runs to its end.
  int beforeTheStore = 0;
  {
    auto whole = importerIn(programFolder(), QStringLiteral("Track_Whole.res"), striding);
    whole->setEventPump([&] {
      if (!QFileInfo::exists(wholeStore)) ++beforeTheStore;
    });
    ASSERT_EQ(whole->ImportGPX(file), 35530);
  }
  // Before the file is opened, before its piece is read, and in its parse.
  ASSERT_GE(beforeTheStore, 10) << "the parse looked at the end too seldom";
  for (const int endAt : {1, 2, 3, beforeTheStore / 2, beforeTheStore}) {
    SCOPED_TRACE(endAt);
    endAskedAtPump(file, endAt, striding);
    EXPECT_FALSE(QFileInfo::exists(importStore)) << "the import reached its store";
  }
}

}  // namespace
}  // namespace korvian
