// The GPX import of the map window's track page on the car-PC screens, driven as a user does:
// the file dialog leaves the map window in front; a tap on the page's "Meine" tab while a long
// file is being imported (a real tap through the X server) writes nothing into the user's own
// track store and loses nothing of the file; every track of the file can be chosen afterwards,
// also those past the first 25,000 points, and tracks named with apostrophes are listed under
// their names. SIGTERM during such an import ends the program (the
// program object, and the built program started as the car PC starts it) with nothing of the
// file stored; an import that starts after the end stores nothing either. A damaged page of the
// user's own store gives the backup's tracks back on the page.

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "common/vb/vb_format.h"
#include "main/app/testing/file_dialog_answer.h"
#include "main/app/testing/screen_tap.h"
#include "main/app/testing/small_screen_program.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "platform/dao/testing/creation_cut.h"
#include "platform/display/x11_window_system.h"
#include "platform/settings/registry.h"
#include "platform/testing/window_activation.h"
#include "platform/testing/private_x_display.h"
#include "tracks/track_point.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian {
namespace {

using testing::tapAt;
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

// Two short tracks of that day, "Hin" and "Her".
QByteArray twoShortTracks(const QByteArray& day) {
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">"
         "<trk><name>Hin</name><trkseg>"
         "<trkpt lat=\"47.1\" lon=\"9.52\"><time>" + day + "T08:00:00Z</time></trkpt>"
         "<trkpt lat=\"47.2\" lon=\"9.52\"><time>" + day + "T08:01:00Z</time></trkpt>"
         "</trkseg></trk><trk><name>Her</name><trkseg>"
         "<trkpt lat=\"47.2\" lon=\"9.53\"><time>" + day + "T09:00:00Z</time></trkpt>"
         "<trkpt lat=\"47.1\" lon=\"9.53\"><time>" + day + "T09:01:00Z</time></trkpt>"
         "</trkseg></trk></gpx>\n";
}

// Overwrites every page of the database file that holds the text with bytes that are no page:
// the number of pages damaged.
int damagePagesHolding(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return 0;
  QByteArray bytes = file.readAll();
  // The page size stands big-endian at offset 16 of the header.
  const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  int damaged = 0;
  for (qsizetype page = pageSize; pageSize > 0 && page + pageSize <= bytes.size(); page += pageSize) {
    if (bytes.mid(page, pageSize).contains(text)) {
      bytes.replace(page, pageSize, QByteArray(pageSize, 'x'));
      ++damaged;
    }
  }
  return file.seek(0) && file.write(bytes) == bytes.size() ? damaged : 0;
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

// In a child started with kCreationChild ("<program folder>|<settings folder>|<moment>"): opens
// the import store, which is made then, and is killed (SIGKILL) at that moment of its creation.
constexpr const char* kCreationChild = "KORVIAN_TRACK_STORE_CREATION_CHILD";

const int kStoreCreationChild = [] {
  const char* setting = std::getenv(kCreationChild);
  if (setting == nullptr) return 0;
  const QStringList parts = QString::fromUtf8(setting).split(QLatin1Char('|'));
  const Registry::ScopedStoreFolder settings(parts[1]);
  const auto moment = static_cast<dao::detail::CreationStep>(parts[2].toInt());
  dao::detail::setCreationStepWatch([moment](dao::detail::CreationStep now) {
    if (now == moment) ::raise(SIGKILL);
  });
  TrackPoint store;
  store.setAktDir(parts[0]);
  store.setDBFile(parts[0] + QStringLiteral("/Log/Tracking/Track_Import.res"));
  store.TrackDatabase(true);
  std::_Exit(0);
}();

// Makes the import store of the program folder in another process, killed at that moment of
// the creation; true when it got there.
bool importStoreKilledAt(const QString& programFolder, dao::detail::CreationStep moment) {
  const QByteArray setting =
      QStringList{programFolder, Registry::storeFolder(), QString::number(static_cast<int>(moment))}
          .join(QLatin1Char('|'))
          .toUtf8();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv(kCreationChild, setting.constData(), 1);
    ::execl("/proc/self/exe", "track-store-creation-child", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The first window of the display whose title is `title`; 0 while there is none.
WindowHandle windowTitled(const WindowSystem& screen, const QString& title) {
  for (const ClientWindow& window : screen.clientWindows()) {
    if (window.title == title) return window.handle;
  }
  return 0;
}

// The top-left corner of a window's inside on the screen, as the X server has it.
QPoint insideOf(WindowHandle window) {
  const QString info = QString::fromLatin1(
      testing::privateXDisplay().run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
  static const QRegularExpression x(QStringLiteral("Absolute upper-left X: +(-?\\d+)"));
  static const QRegularExpression y(QStringLiteral("Absolute upper-left Y: +(-?\\d+)"));
  const QRegularExpressionMatch left = x.match(info);
  const QRegularExpressionMatch top = y.match(info);
  return left.hasMatch() && top.hasMatch() ? QPoint(left.captured(1).toInt(), top.captured(1).toInt()) : QPoint(-1, -1);
}

class TrackImportRows : public testing::SmallScreenProgram {
 protected:
  TrackImportRows() : SmallScreenProgram(QStringLiteral("track_import/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
    ASSERT_TRUE(testing::writeFile(longFile_, fourLongTracks()));
  }

  QString programFolder() const { return home_.filePath(QStringLiteral("data/Korvian")); }
  // The track page's import button; null after a failure.
  static QPushButton* importButton(const TrackSeite& page) {
    auto* import = page.findChild<QPushButton*>(QStringLiteral("CButton19"));
    if (import == nullptr) ADD_FAILURE() << "the track page has no import button";
    return import;
  }

  // The tracks the page lists for its chosen day, each as "<number> - <title>" (without times).
  static QStringList listedTracks(const TrackSeite& page) {
    QStringList listed;
    for (int i = 0; i < page.LTrackNr->count(); ++i) {
      listed << page.LTrackNr->item(i)->text().section(QStringLiteral(" - "), 0, 1);
    }
    return listed;
  }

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

  // The long file the rows import.
  const QString longFile_ = home_.filePath(QStringLiteral("vier.gpx"));
};

TEST_P(TrackImportRows, ATapDuringALongImportWritesNothingElsewhereAndEveryTrackCanBeChosen) {
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    QPushButton* const import = importButton(page);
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
      testing::FileDialogAnswer answer(longFile_);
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
    EXPECT_EQ(listedTracks(page), (QStringList{"1 - Track A", "2 - Track B", "3 - Track C", "4 - Track D"}));
    shootWindow(*map, QStringLiteral("Vier Tracks"));
  });
}

// The car PC shuts down (SIGTERM) while a long file is being imported: the program ends, its
// windows closed, with nothing of the file stored and the user's own tracks untouched.
TEST_P(TrackImportRows, ASigtermDuringALongImportEndsTheProgramWithNothingHalfStored) {
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    QPushButton* const import = importButton(page);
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
      testing::FileDialogAnswer answer(longFile_);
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

// The car PC loses power while the first import makes the import store: killed (kill -9) at
// each moment of that creation, the next import the user starts on the track page is stored
// whole and listed with its tracks. An empty store (an earlier version's cut creation) is made
// anew the same way; a store that is no database at all gives a result line that says the
// import was not stored.
TEST_P(TrackImportRows, ATrackStoreCutOffWhileMadeTakesTheNextImportWholeAndListsIt) {
  const QString file = home_.filePath(QStringLiteral("kurz.gpx"));
  ASSERT_TRUE(testing::writeFile(file, twoShortTracks("2025-06-01")));
  const QString store = programFolder() + QStringLiteral("/Log/Tracking/Track_Import.res");
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    QPushButton* const import = importButton(page);
    ASSERT_NE(import, nullptr);
    const auto tapMine = [&] { tapAt(screen, page.LabelSelTrack->mapToGlobal(page.LabelSelTrack->rect().center())); };
    // The user's own tracks are shown (the import store is closed) and the store is laid as the
    // case has it.
    const auto lay = [&](const std::function<void()>& what) {
      tapMine();
      ASSERT_TRUE(waitUntil([&] { return page.LabelSelTrack->isChecked(); }));
      QDir tracking(QFileInfo(store).absolutePath());
      for (const QString& name : tracking.entryList({QStringLiteral("Track_Import.res*")}, QDir::Files | QDir::Hidden)) {
        ASSERT_TRUE(tracking.remove(name)) << name.toStdString();
      }
      what();
    };
    // Imports the file with the page's button: its result line, and the tracks it lists.
    const auto importFile = [&] {
      {
        testing::FileDialogAnswer answer(file);
        import->click();
        EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
      }
      const QString line = page.LabelTrackInfo->text();
      QStringList listed;
      for (int day = 0; day < page.LTrackList->count(); ++day) {
        page.LTrackList->setCurrentRow(day);
        listed << listedTracks(page);
      }
      return std::make_pair(line, listed);
    };
    const QStringList bothTracks{QStringLiteral("1 - Hin"), QStringLiteral("2 - Her")};
    for (const dao::detail::CreationStep moment : dao::testing::kEveryCreationStep) {
      SCOPED_TRACE(dao::testing::nameOf(moment));
      lay([&] { ASSERT_TRUE(importStoreKilledAt(programFolder(), moment)) << "the creation never got there"; });
      const auto [line, listed] = importFile();
      EXPECT_EQ(line.toStdString(), "Import from kurz.gpx :\r4 TrackPoints ");
      EXPECT_EQ(listed, bothTracks);
    }
    {
      SCOPED_TRACE("empty store");
      lay([&] { ASSERT_TRUE(testing::writeFile(store, QByteArray())); });
      const auto [line, listed] = importFile();
      EXPECT_EQ(line.toStdString(), "Import from kurz.gpx :\r4 TrackPoints ");
      EXPECT_EQ(listed, bothTracks);
      shootWindow(*map, QStringLiteral("Leerer_Speicher"));
    }
    {
      SCOPED_TRACE("no database");
      lay([&] { ASSERT_TRUE(testing::writeFile(store, QByteArray(8192, 'x'))); });
      const auto [line, listed] = importFile();
      EXPECT_TRUE(line.startsWith(QStringLiteral("Error while Import: Tracking-Database Error: 3343/")))
          << line.toStdString();
      EXPECT_EQ(listed, QStringList{});
      shootWindow(*map, QStringLiteral("Kein_Speicher"));
    }
  });
}

// A file whose tracks are named with apostrophes (common in place and trip names), imported on
// the track page: the result line says every point was stored, the page lists the tracks under
// their names, and a tap on one shows its title and remark as the file has them.
TEST_P(TrackImportRows, TrackNamesWithApostrophesAreListedAsTheFileNamesThem) {
  const QString file = home_.filePath(QStringLiteral("Iseran.gpx"));
  ASSERT_TRUE(testing::writeFile(
      file, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">"
            "<trk><name>Col de l'Iseran</name><desc>it's raining</desc><trkseg>"
            "<trkpt lat=\"45.41\" lon=\"7.03\"><time>2025-07-01T08:00:00Z</time></trkpt>"
            "<trkpt lat=\"45.42\" lon=\"7.04\"><time>2025-07-01T08:05:00Z</time></trkpt></trkseg></trk>"
            "<trk><name>L'Alpe d'Huez</name><trkseg>"
            "<trkpt lat=\"45.09\" lon=\"6.07\"><time>2025-07-01T15:00:00Z</time></trkpt></trkseg></trk></gpx>\n"));
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    QPushButton* const import = importButton(page);
    ASSERT_NE(import, nullptr);
    {
      testing::FileDialogAnswer answer(file);
      import->click();
      EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
    }
    EXPECT_EQ(page.LabelTrackInfo->text().toStdString(), "Import from Iseran.gpx :\r3 TrackPoints ");
    shootWindow(*map, QStringLiteral("Nach_dem_Import"));

    tapAt(screen, page.LabelSelImport->mapToGlobal(page.LabelSelImport->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return page.LabelSelImport->isChecked() && page.LTrackList->count() == 1; }))
        << page.LTrackList->count();
    page.LTrackList->setCurrentRow(0);
    ASSERT_EQ(listedTracks(page), (QStringList{QStringLiteral("1 - Col de l'Iseran"), QStringLiteral("2 - L'Alpe d'Huez")}));
    QListWidgetItem* const first = page.LTrackNr->item(0);
    tapAt(screen, page.LTrackNr->viewport()->mapToGlobal(page.LTrackNr->visualItemRect(first).center()));
    EXPECT_TRUE(waitUntil([&] { return page.LabelTInfo->toPlainText() == QStringLiteral("it's raining"); }))
        << page.LabelTInfo->toPlainText().toStdString();
    EXPECT_EQ(page.LabelTTitel->text(), QStringLiteral("Col de l'Iseran"));
    EXPECT_FALSE(page.LabelTrackInfo->text().contains(QStringLiteral("Error"))) << page.LabelTrackInfo->text().toStdString();
    shootWindow(*map, QStringLiteral("Col_de_l_Iseran"));
  });
}

// The user's own track store met a disk fault: the pages that hold its bookkeeping (read while
// it is opened, after its table list) are damaged; the last compaction left a backup. Opening
// the track page sets the store aside and says the backup is restored; the user's own tracks are
// then the backup's.
TEST_P(TrackImportRows, AnOwnStoreWithADamagedPageIsRestoredFromTheBackup) {
  const QString tracking = programFolder() + QStringLiteral("/Log/Tracking/");
  const QString saved = home_.filePath(QStringLiteral("gesichert.gpx"));
  const QString later = home_.filePath(QStringLiteral("danach.gpx"));
  ASSERT_TRUE(testing::writeFile(saved, twoShortTracks("2025-06-01")));
  ASSERT_TRUE(testing::writeFile(later, twoShortTracks("2025-06-02")));
  {
    TrackPoint store;
    store.setAktDir(programFolder());
    ASSERT_EQ(store.ImportGPX(saved), 4) << store.LastError().toStdString();
    store.DBCompact();
    ASSERT_TRUE(QFile::exists(tracking + QStringLiteral("Track_DB.sav")));
    ASSERT_EQ(store.ImportGPX(later), 4) << store.LastError().toStdString();
  }
  ASSERT_FALSE(QFile::exists(tracking + QStringLiteral("Track_DB.res-wal")));
  ASSERT_GT(damagePagesHolding(tracking + QStringLiteral("Track_DB.res"), "password"), 0);
  // Not the first start of a Sunday: no compaction at the start.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("LastDate"),
                            Format(QDateTime::currentDateTime(), QStringLiteral("Short Date")));
  runOnMainWindow([&](GPSWindow& window) {
    X11WindowSystem screen;
    ASSERT_TRUE(screen.available());
    Zielfenster* const map = openTheTrackPage(window, screen);
    ASSERT_NE(map, nullptr);
    TrackSeite& page = map->trackSeite();
    shootWindow(*map, QStringLiteral("Gespeicherte_Tracks_zurueck"));
    EXPECT_EQ(page.LabelTrackInfo->text().toStdString(), "Error by read the tracking-database. Restore backup file.");
    EXPECT_TRUE(QFile::exists(tracking + QStringLiteral("Track_DB.mdb")));

    // The imported tracks and back to the own ones: the backup's day with its two tracks.
    tapAt(screen, page.LabelSelImport->mapToGlobal(page.LabelSelImport->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return page.LabelSelImport->isChecked(); }));
    tapAt(screen, page.LabelSelTrack->mapToGlobal(page.LabelSelTrack->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return page.LabelSelTrack->isChecked() && page.LTrackList->count() > 0; }))
        << page.LabelTrackInfo->text().toStdString();
    EXPECT_EQ(page.LTrackList->count(), 1);
    page.LTrackList->setCurrentRow(0);
    EXPECT_EQ(listedTracks(page), (QStringList{QStringLiteral("1 - Hin"), QStringLiteral("2 - Her")}));
    shootWindow(*map, QStringLiteral("Eigene_Tracks"));
  });
}

// Long work that starts after SIGTERM has ended the program (a file chosen in a dialog in the same
// moment) stops at its first pump: nothing of the file is stored.
TEST_P(TrackImportRows, AnImportStartedAfterTheEndStoresNothing) {
  runOnMainWindow([&](GPSWindow& window) {
    ASSERT_TRUE(placed(window));
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return testing::visibleWindows().empty(); })) << "the program runs on";
    TrackPoint store;
    store.setAktDir(programFolder());
    store.setDBFile(programFolder() + QStringLiteral("/Log/Tracking/Track_Import.res"));
    store.setReadOnly(true);
    EXPECT_EQ(store.ImportGPX(longFile_), 0);
  });
  EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_Import.res")), QStringList{});
}

// A file another process imports through a pipe (a named one, at the file's path): that
// process's open meets the row's writer, so the row knows the import runs, and it stays held at
// its read until the row hands over the file's bytes.
class HeldFile {
 public:
  explicit HeldFile(QString path) : path_(std::move(path)) {
    made_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
  }
  ~HeldFile() {
    if (writer_ >= 0) ::close(writer_);
    QFile::remove(path_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  const QString& path() const { return path_; }
  bool made() const { return made_; }
  // Whether a reader has opened the file (then the writer's end is open too).
  bool openedByAReader() {
    if (writer_ < 0) writer_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer_ >= 0;
  }
  // Writes the bytes and closes the writer's end: the reader reads them and then the file's end.
  // False when the reader went before it had them all.
  bool handOver(const QByteArray& bytes) {
    if (writer_ < 0 || ::fcntl(writer_, F_SETFL, 0) != 0) return false;
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    qsizetype written = 0;
    while (written < bytes.size()) {
      const ssize_t now = ::write(writer_, bytes.constData() + written, size_t(bytes.size() - written));
      if (now < 0 && errno == EINTR) continue;
      if (now <= 0) break;
      written += now;
    }
    ::sigaction(SIGPIPE, &before, nullptr);
    ::close(writer_);
    writer_ = -1;
    return written == bytes.size();
  }

 private:
  QString path_;
  bool made_ = false;
  int writer_ = -1;
};

// Whether a signal sent to the process still waits for it: once its handler has run, it does not.
bool signalWaitsFor(qint64 pid, int signalNumber) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  const quint64 bit = quint64{1} << (signalNumber - 1);
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) {
      if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) return true;
    }
  }
  return false;
}

// The track page shows its import button where the map window is tall enough: on the larger
// car-PC screen.
class BuiltProgramTrackImportRows : public TrackImportRows {};

// The built program, started as the car PC starts it, gets SIGTERM while it imports a long file
// that the user chose on the track page with taps and typing: it ends, with nothing of the file
// stored. Where the page's tab and buttons lie is taken from the program object shown on the same
// screen first. The file comes through a pipe, so the import is held at its read while the signal
// comes and gets the file's bytes only once the program has taken the signal.
TEST_P(BuiltProgramTrackImportRows, SigtermDuringALongImportEndsItWithNothingHalfStored) {
  QPoint tabAt;
  QPoint importsAt;  // the choice of the imported files
  QPoint importAt;
  runOnMainWindow([&](GPSWindow& window) {
    pressKey(window, Qt::Key_K);
    Zielfenster* map = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (map = visibleWindowOf<Zielfenster>()) != nullptr; }));
    ASSERT_TRUE(placed(*map));
    TrackSeite& page = map->trackSeite();
    auto* tabs = map->findChild<QTabWidget*>();
    QPushButton* const import = importButton(page);
    ASSERT_TRUE(tabs != nullptr && import != nullptr);
    const QPoint inside = map->mapToGlobal(QPoint(0, 0));
    const QRect tab = tabs->tabBar()->tabRect(tabs->indexOf(&page));
    tabAt = tabs->tabBar()->mapToGlobal(tab.center()) - inside;
    tabs->setCurrentWidget(&page);
    ASSERT_TRUE(waitUntil([&] { return page.LabelSelImport->isVisible(); }));
    importsAt = page.LabelSelImport->mapToGlobal(page.LabelSelImport->rect().center()) - inside;
    page.LabelSelImport->click();
    ASSERT_TRUE(waitUntil([&] { return import->isVisible(); }));
    importAt = import->mapToGlobal(import->rect().center()) - inside;
    map->close();
  });
  if (HasFatalFailure()) return;

  // The long file at its place (the store keeps its tracks under its name), as a pipe.
  ASSERT_TRUE(QFile::remove(longFile_));
  HeldFile held(longFile_);
  ASSERT_TRUE(held.made());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), testing::privateXDisplay().name());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + home_.filePath(QStringLiteral("no-system-bus")));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(KORVIAN_BUILD_DIR "/src/main/korvian"), QStringList());
  ASSERT_TRUE(program.waitForStarted());
  X11WindowSystem screen;
  ASSERT_TRUE(screen.available());
  WindowHandle main = 0;
  ASSERT_TRUE(waitUntil([&] { return (main = windowTitled(screen, QStringLiteral("Korvian"))) != 0; }));
  ASSERT_TRUE(testing::becomesActive(screen, main));
  constexpr quint32 kKeyK = 0x6b;
  screen.sendKey(kKeyK, true);
  screen.sendKey(kKeyK, false);
  WindowHandle map = 0;
  ASSERT_TRUE(waitUntil([&] {
    map = screen.activeWindow();
    return map != 0 && map != main;
  })) << "no map window";
  // The window holds still at its place.
  QPoint inside;
  ASSERT_TRUE(waitUntil([&] {
    const QPoint now = insideOf(map);
    const bool still = now == inside && now.x() >= 0;
    inside = now;
    return still;
  }));
  shootScreen(QStringLiteral("Karte"));
  for (const QPoint& at : {tabAt, importsAt, importAt}) tapAt(screen, inside + at);
  WindowHandle dialog = 0;
  const bool dialogCame = waitUntil([&] {
    dialog = screen.activeWindow();
    return dialog != 0 && dialog != map && dialog != main;
  });
  shootScreen(QStringLiteral("Dateidialog"));
  ASSERT_TRUE(dialogCame) << "no file dialog";
  testing::privateXDisplay().run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                             QStringLiteral("2"), held.path()});
  shootScreen(QStringLiteral("Datei_eingetippt"));
  testing::privateXDisplay().run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  const bool opened = waitUntil([&] { return held.openedByAReader(); });
  if (!opened) shootScreen(QStringLiteral("Import_nicht_begonnen"));
  ASSERT_TRUE(opened) << "the import never opened the file";

  // The import runs, held at its read: the system ends the program; once the program has taken
  // the signal, the import gets the file.
  QElapsedTimer sinceTheSignal;
  sinceTheSignal.start();
  program.terminate();
  ASSERT_TRUE(waitUntil([&] { return !signalWaitsFor(program.processId(), SIGTERM); })) << "the signal never came";
  EXPECT_TRUE(held.handOver(fourLongTracks())) << "the program stopped reading the file";
  ASSERT_TRUE(waitUntil([&] { return program.state() == QProcess::NotRunning; })) << "the program runs on";
  const qint64 endedAfterMs = sinceTheSignal.elapsed();
  RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
  std::printf("the built program ended %lld ms after SIGTERM\n", static_cast<long long>(endedAfterMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_Import.res")), QStringList{});
  EXPECT_EQ(storedTracks(programFolder(), QStringLiteral("Track_DB.res")), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, TrackImportRows, ::testing::Values(QSize(800, 480)), testing::sizeName);
INSTANTIATE_TEST_SUITE_P(CarPcScreens, BuiltProgramTrackImportRows, ::testing::Values(QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
