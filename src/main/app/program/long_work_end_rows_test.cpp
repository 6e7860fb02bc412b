// The car PC shuts down (SIGTERM) while the user imports on the POI window's import page a long
// POI file, or a POI guide whose conversion takes long: the import gives way as the GPX import
// does, the program ends with its windows closed, and the group stays as it was (here: never
// made); the guide's converter is stopped and leaves nothing behind. A GPX import on the map
// window's track page gives way the same while its long file is still read and parsed.

#include "common/run/user_input_pause.h"
#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "main/app/testing/file_dialog_answer.h"
#include "main/app/testing/jet_converter_stand_in.h"
#include "main/app/testing/poi_window.h"
#include "main/app/testing/program_fixture.h"
#include "main/poi/store/poi_store.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/window/kartenfenster.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/testing/poi_guide_database.h"
#include "platform/jet/jet_converter.h"
#include "tracks/track_point.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include <unistd.h>

namespace korvian {
namespace {

class LongWorkEndRows : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }
};

bool anyWindowShown() {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) return true;
  }
  return false;
}

TEST_F(LongWorkEndRows, ASigtermDuringAPoiImportOfALongFileEndsTheProgramWithTheGroupAsItWas) {
  constexpr int kLines = 400000;
  const QString file = QFileInfo(programFolder()).path() + QStringLiteral("/in/Kiosk.asc");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  QByteArray lines;
  lines.reserve(kLines * 32);
  for (int i = 0; i < kLines; ++i) {
    lines += "9." + QByteArray::number(100000 + i % 800000) + ",48.2,Kiosk " + QByteArray::number(i) + '\n';
  }
  ASSERT_TRUE(testing::writeFile(file, lines));

  // Once the import runs, the system ends the program.
  bool signalled = false;
  QElapsedTimer sinceTheSignal;
  const testing::EveryTick during([&] {
    if (signalled || !UserInputPause::running()) return;
    signalled = true;
    sinceTheSignal.start();
    ::kill(::getpid(), SIGTERM);
  });
  {
    const testing::BoxAnswerer answerer;
    testing::importPoiFile(*this, file);
  }
  ASSERT_TRUE(signalled) << "the import never ran";
  EXPECT_TRUE(testing::waitUntil([] { return !anyWindowShown(); })) << "the program runs on";
  const qint64 endedAfterMs = sinceTheSignal.elapsed();
  RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
  std::printf("the program ended %lld ms after SIGTERM during the POI import\n", static_cast<long long>(endedAfterMs));

  const PoiPfade pfade(programFolder());
  if (QFileInfo::exists(pfade.store())) {
    PoiStoreHandle store(pfade);
    EXPECT_FALSE(store.database().TableDefs().Contains(QStringLiteral("Kiosk")));
  }
}

TEST_F(LongWorkEndRows, ASigtermDuringAPoiGuidesConversionStopsTheConverterAndEndsTheProgramWithTheGroupAsItWas) {
  const QString in = QFileInfo(programFolder()).path() + QStringLiteral("/in");
  const QString guide = in + QStringLiteral("/Reisefuehrer.mdb");
  const QString converterId = in + QStringLiteral("/converter.pid");
  ASSERT_TRUE(QDir().mkpath(in));
  testing::writeGuideDatabase(guide);

  // Once the import's conversion has placed its partial work and target, the system ends the
  // program.
  bool signalled = false;
  QElapsedTimer sinceTheSignal;
  const testing::EveryTick during([&] {
    if (signalled || !QFileInfo::exists(converterId)) return;
    signalled = true;
    sinceTheSignal.start();
    ::kill(::getpid(), SIGTERM);
  });
  {
    const testing::BoxAnswerer answerer;
    // The window's evaluation of the file converts at once; the import's conversion takes long.
    std::optional<testing::ConverterTakesLong> takesLong;
    testing::importPoiFile(*this, guide, [&] { takesLong.emplace(converterId); });
  }
  ASSERT_TRUE(signalled) << "the conversion never ran";
  EXPECT_TRUE(testing::waitUntil([] { return !anyWindowShown(); })) << "the program runs on";
  const qint64 endedAfterMs = sinceTheSignal.elapsed();
  RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
  std::printf("the program ended %lld ms after SIGTERM during the POI guide's conversion\n",
              static_cast<long long>(endedAfterMs));
  // The converter's own time limit would have stopped it anyway: the end must not wait for it.
  EXPECT_LT(endedAfterMs, std::min<qint64>(testing::eventWaitMs(), jet::JetConverterProcess::kDefaultTimeLimit.count()))
      << "the end waited for the conversion";

  // The converter was stopped and reaped: no process of that id is left, not even a zombie.
  const pid_t converter = testing::readAll(converterId).toInt();
  ASSERT_GT(converter, 0);
  EXPECT_TRUE(::kill(converter, 0) != 0 && errno == ESRCH) << "the converter " << converter << " is left";
  // Neither its work folder nor the target it placed (nor the window's earlier conversion) stays.
  const PoiPfade pfade(programFolder());
  const QStringList left =
      QDir(pfade.vezezFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  ASSERT_TRUE(QFileInfo::exists(pfade.store())) << "the window's evaluation makes the store";
  PoiStoreHandle store(pfade);
  EXPECT_FALSE(store.database().TableDefs().Contains(QStringLiteral("Essen-Trinken_ Cafe")));
}

// A GPX file of years of trips: many tracks of many points, tens of megabytes.
QByteArray longGpxFile() {
  constexpr int kTracks = 20;
  constexpr int kPointsPerTrack = 10000;
  QByteArray body = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\">";
  body.reserve(kTracks * kPointsPerTrack * 100);
  const QDateTime start(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
  for (int track = 0; track < kTracks; ++track) {
    body += "<trk><name>Fahrt " + QByteArray::number(track) + "</name><trkseg>";
    for (int i = 0; i < kPointsPerTrack; ++i) {
      body += "<trkpt lat=\"" + QByteArray::number(47.1 + i * 1e-5) + "\" lon=\"9.52\"><ele>" +
              QByteArray::number(400 + i % 50) + "</ele><time>" +
              start.addSecs(track * 86400 + i).toString(Qt::ISODate).toLatin1() + "</time></trkpt>";
    }
    body += "</trkseg></trk>";
  }
  return body + "</gpx>\n";
}

// SIGTERM while the track page's GPX import still reads and parses its long file: the import
// looks at the end there, before it holds a point of the file, and gives way; the program ends
// with its windows closed and nothing of the file stored.
TEST_F(LongWorkEndRows, ASigtermWhileAGpxFileIsReadAndParsedEndsTheProgramWithNothingOfItStored) {
  const QString file = QFileInfo(programFolder()).path() + QStringLiteral("/in/Fahrten.gpx");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(testing::writeFile(file, longGpxFile()));

  press(Qt::Key_K);
  Kartenfenster& karte = program().parts().kartenfenster();
  ASSERT_TRUE(testing::waitUntil([&] { return karte.geladen() && karte.fenster()->isVisible(); }));
  TrackSeite& page = karte.fenster()->trackSeite();
  auto* tabs = karte.fenster()->findChild<QTabWidget*>();
  auto* import = page.findChild<QPushButton*>(QStringLiteral("CButton19"));
  ASSERT_TRUE(tabs != nullptr && import != nullptr);
  tabs->setCurrentWidget(&page);

  // Once the import runs, the system ends the program; what the import held of the file then.
  bool signalled = false;
  qint32 heldWhenSignalled = -1;
  QElapsedTimer sinceTheSignal;
  const testing::EveryTick during([&] {
    if (signalled || !UserInputPause::running()) return;
    signalled = true;
    heldWhenSignalled = page.TrackDaten().Count();
    sinceTheSignal.start();
    ::kill(::getpid(), SIGTERM);
  });
  {
    testing::FileDialogAnswer answer(file);
    import->click();
    EXPECT_TRUE(answer.answered()) << answer.others().join(u'|').toStdString();
  }
  ASSERT_TRUE(signalled) << "the import never let events run";
  EXPECT_EQ(heldWhenSignalled, 0) << "the import looked at the end only once it held points of the file";
  EXPECT_TRUE(testing::waitUntil([] { return !anyWindowShown(); })) << "the program runs on";
  const qint64 endedAfterMs = sinceTheSignal.elapsed();
  RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
  std::printf("the program ended %lld ms after SIGTERM while the GPX file was read\n",
              static_cast<long long>(endedAfterMs));

  TrackPoint store;
  store.setAktDir(programFolder());
  store.setDBFile(programFolder() + QStringLiteral("/Log/Tracking/Track_Import.res"));
  store.setReadOnly(true);
  EXPECT_EQ(store.GiveDBTable().value(0).value(0).toStdString(), "0");
  EXPECT_EQ(store.StoredTrackNumbers(QStringLiteral("Fahrten")), QStringList{});
}

}  // namespace
}  // namespace korvian
