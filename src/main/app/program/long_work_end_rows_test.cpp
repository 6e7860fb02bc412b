// The car PC shuts down (SIGTERM) while the user imports a long POI file on the POI window's
// import page: the import gives way as the GPX import does, the program ends with its windows
// closed, and the group stays as it was (here: never made).

#include "common/run/user_input_pause.h"
#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "main/app/testing/poi_window.h"
#include "main/app/testing/program_fixture.h"
#include "main/poi/store/poi_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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

}  // namespace
}  // namespace korvian
