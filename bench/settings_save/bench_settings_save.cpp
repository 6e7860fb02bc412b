// Saves a full settings store (every array slot and per-control key) with 150 held track
// points, at suspend (mode 1) and at program end (mode 0), in a temporary folder.
//
//   bench_settings_save [runs per mode, default 5]   prints the median of the runs

#include "bench_support.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/testing/fake_end_save_parts.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace korvian;

class SilentPrompts : public WindowPrompts {
 public:
  void message(Icon, const QString&, const QString&) override {}
  bool askYesNo(const QString&, const QString&) override { return true; }
};

void fillSettings(SettingsArrays& settings) {
  takeDialogDefaults(settings);
  allocateStatisticValues(settings);
  for (auto* row : {&settings.EinstWerte[1], &settings.EinstFarben[1]}) {
    for (qsizetype i = 0; i < row->size(); ++i) (*row)[i] = QStringLiteral("value %1").arg(i);
  }
  for (qsizetype i = 0; i < settings.EinstSWerte.size(); ++i) settings.EinstSWerte[i] = static_cast<int>(i);
}

void hold150Points(TrackPoint& track, const QDateTime& start) {
  for (int i = 0; i < 150; ++i) {
    auto point = std::make_shared<col_TrackPoints>();
    point->setZeit(start.addSecs(i));
    point->setX(8.0f + 0.0001f * static_cast<float>(i));
    point->setY(47.0f + 0.0001f * static_cast<float>(i));
    point->setKmh(50);
    track.SetTrackPoint(point);
  }
}

using korvian::bench::median;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir folder;
  Registry::ScopedStoreFolder store(folder.filePath(QStringLiteral("config")));
  SilentPrompts prompts;
  GPSWindow window(&prompts);
  window.values().setProgrammPfad(folder.path());
  fillSettings(window.values().settings);
  TrackPoint track;
  track.setAktDir(folder.path());
  track.setEventPump([] {});
  track.setTr_K(-1);
  window.values().TrackObjekt = &track;
  window.values().TrackStatus = 1;
  testing::FakeEndSaveParts parts;  // the program's other parts are absent

  QDateTime start = QDateTime::currentDateTime().addDays(-1);
  const auto timedSave = [&](int mode) {
    hold150Points(track, start);
    start = start.addSecs(200);
    QElapsedTimer timer;
    timer.start();
    EndeSpeichern(window, parts, mode);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
  };
  timedSave(0);  // the store is full from here on: every array and per-control key exists

  std::vector<double> mode1;
  std::vector<double> mode0;
  for (int i = 0; i < runs; ++i) {
    mode1.push_back(timedSave(1));
    mode0.push_back(timedSave(0));
  }
  std::printf("store: %s\n", qPrintable(folder.path()));
  std::printf("save_mode1_ms: %.1f\n", median(mode1));
  std::printf("save_mode0_ms: %.1f\n", median(mode0));
  return 0;
}
