// The GPX import of the map window's track page on the car-PC screens, driven as a user does:
// the file dialog leaves the map window in front; a tap on the page's "Meine" tab while a long
// file is being imported (a real tap through the X server) writes nothing into the user's own
// track store and loses nothing of the file; every track of the file can be chosen afterwards,
// also those past the first 25,000 points. SIGTERM during such an import ends the program with
// nothing of the file stored.

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "main/app/testing/file_dialog_answer.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/main_window/gps_window.h"
#include "platform/display/x11_window_system.h"
#include "tracks/track_point.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

// Four long tracks; the first alone is longer than the 25,000 points one choice loads.
constexpr int kTrackPoints[] = {26000, 12000, 11000, 10500};

QByteArray fourLongTracks() {
  QByteArray body = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">";
  const QDateTime start(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
  int second = 0;
  char name = 'A';
  for (const int points : kTrackPoints) {
    body += QByteArray("<trk><name>Track ") + name++ + "</name><trkseg>";
    for (int i = 0; i < points; ++i, ++second) {
      body += "<trkpt lat=\"" + QByteArray::number(47.1 + i * 1e-5) + "\" lon=\"9.52\"><time>" +
              start.addSecs(second).toString(Qt::ISODate).toLatin1() + "</time></trkpt>";
    }
    body += "</trkseg></trk>";
  }
  return body + "</gpx>\n";
}

// The tracks of the table "vier" in a track database of the program folder: "<number>:<points>".
QStringList storedTracks(const QString& programFolder, const QString& database) {
  TrackPoint store;
  store.setAktDir(programFolder);
  store.setDBFile(programFolder + QStringLiteral("/Log/Tracking/") + database);
  store.setReadOnly(true);
  QStringList tracks;
  for (const QString& number : store.StoredTrackNumbers(QStringLiteral("vier"))) {
    store.Clear();
    store.LoadTrackPoints(QStringLiteral("vier"), static_cast<qint16>(number.toInt()), 0);
    tracks << number + QLatin1Char(':') + QString::number(store.Count());
  }
  return tracks;
}

void tapAt(WindowSystem& screen, QPoint at) {
  screen.movePointer(at.x(), at.y());
  screen.sendButton(1, true);
  screen.sendButton(1, false);
}

class TrackImportRows : public testing::SmallScreenProgram {
 protected:
  TrackImportRows() : SmallScreenProgram(QStringLiteral("track_import/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
  }

  QString programFolder() const { return home_.filePath(QStringLiteral("data/Korvian")); }

  // Opens the map window with K, brings it in front of the main window (taps must meet it) and
  // taps its track page's tab, which also ends the window's switch to the full map by time. Null
  // after a failure.
  Zielfenster* openTheTrackPage(GPSWindow& window, WindowSystem& screen) {
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    if (!waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; }) || !placed(*map)) {
      ADD_FAILURE() << "no map window placed";
      return nullptr;
    }
    map->raise();
    map->activateWindow();
    if (!waitUntil([&] { return testing::stackingPlace(*map) > testing::stackingPlace(window); })) {
      ADD_FAILURE() << "the map window stays behind the main window";
      return nullptr;
    }
    TrackSeite& page = map->trackSeite();
    const QTabWidget& pages = *map->findChild<QTabWidget*>();
    tapAt(screen, pages.tabBar()->mapToGlobal(pages.tabBar()->tabRect(pages.indexOf(&page)).center()));
    if (!waitUntil([&] { return page.LabelSelTrack->isVisible() && QApplication::activeModalWidget() == nullptr; })) {
      ADD_FAILURE() << "the tap showed no track page";
      return nullptr;
    }
    return map;
  }
};

TEST_P(TrackImportRows, ATapDuringALongImportWritesNothingElsewhereAndEveryTrackCanBeChosen) {
  const QString file = home_.filePath(QStringLiteral("vier.gpx"));
  ASSERT_TRUE(testing::writeFile(file, fourLongTracks()));
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    auto* import = page.findChild<QPushButton*>(QStringLiteral("CButton19"));
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(map->startTimer().isActive());

    // Once the import holds points of the file, the user taps "Meine" on the screen.
    const auto tapMine = [&] { tapAt(screen, page.LabelSelTrack->mapToGlobal(page.LabelSelTrack->rect().center())); };
    bool tapped = false;
    bool mapInFront = false;
    QTimer tapper;
    QObject::connect(&tapper, &QTimer::timeout, [&] {
      if (tapped || page.TrackDaten().Count() == 0) return;
      tapped = true;
      mapInFront = testing::stackingPlace(*map) > testing::stackingPlace(window);
      tapMine();
      shootScreen(QStringLiteral("Import laeuft"));
    });
    tapper.start(5);
    {
      testing::FileDialogAnswer answer(file);
      import->click();
      EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
    }
    tapper.stop();
    ASSERT_TRUE(tapped) << "the import held no points while events ran";
    EXPECT_TRUE(mapInFront) << "the file dialog left the main window in front of the map window";
    shootScreen(QStringLiteral("Nach dem Import"));
    // The page takes taps again: a tap after the import shows the user's own tracks.
    tapMine();
    EXPECT_TRUE(waitUntil([&] { return page.LabelSelTrack->isChecked(); }));

    EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_DB.res")), QStringList{});
    EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_Import.res")),
              (QStringList{"1:26000", "2:12000", "3:11000", "4:10500"}));

    // The imported file's tracks, each of them listed.
    page.LabelSelImport->click();
    ASSERT_TRUE(waitUntil([&] { return page.LTrackList->count() == 1; })) << page.LTrackList->count();
    page.LTrackList->setCurrentRow(0);
    QStringList listed;
    for (int i = 0; i < page.LTrackNr->count(); ++i) listed << page.LTrackNr->item(i)->text().section(u' ', 0, 3);
    EXPECT_EQ(listed, (QStringList{"1 - Track A", "2 - Track B", "3 - Track C", "4 - Track D"}));
    shootWindow(*map, QStringLiteral("Vier Tracks"));
  });
}

// The car PC shuts down (SIGTERM) while a long file is being imported: the program ends, its
// windows closed, with nothing of the file stored and the user's own tracks untouched.
TEST_P(TrackImportRows, ASigtermDuringALongImportEndsTheProgramWithNothingHalfStored) {
  const QString file = home_.filePath(QStringLiteral("vier.gpx"));
  ASSERT_TRUE(testing::writeFile(file, fourLongTracks()));
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    auto* import = page.findChild<QPushButton*>(QStringLiteral("CButton19"));
    ASSERT_NE(import, nullptr);

    // Once the import holds points of the file, the system ends the program.
    bool signalled = false;
    QElapsedTimer sinceTheSignal;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (signalled || page.TrackDaten().Count() == 0) return;
      signalled = true;
      shootScreen(QStringLiteral("Import_vor_dem_Ende"));
      sinceTheSignal.start();
      ::kill(::getpid(), SIGTERM);
    });
    during.start(5);
    {
      testing::FileDialogAnswer answer(file);
      import->click();
      EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
    }
    ASSERT_TRUE(signalled) << "the import held no points while events ran";
    const qint64 stoppedAfterMs = sinceTheSignal.elapsed();
    // The program ends: every window of it closed.
    EXPECT_TRUE(waitUntil([&] { return testing::visibleWindows().empty(); }))
        << testing::visibleWindows().size() << " windows stay open";
    const qint64 endedAfterMs = sinceTheSignal.elapsed();
    RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
    std::printf("the import stopped %lld ms and the program ended %lld ms after SIGTERM\n",
                static_cast<long long>(stoppedAfterMs), static_cast<long long>(endedAfterMs));
    during.stop();
    shootScreen(QStringLiteral("nach_dem_Ende"));
  });
  EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_Import.res")), QStringList{});
  EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_DB.res")), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, TrackImportRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian
