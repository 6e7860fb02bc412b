#pragma once

#include "common/debug_log.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/zielfenster.h"
#include "main/shell/program_values.h"
#include "main/shell/testing/recording_prompts.h"

#include <QDBusConnection>
#include <QRect>

#include <memory>

namespace korvian::testing {

// What a map window is opened with: the program's values, the GPS fix, recording neighbours
// and the debug log.
struct ZielfensterUmfeld {
  static constexpr QRect kHauptPlatz{5, 6, 700, 500};

  ZielfensterNachbarn nachbarn() { return {{prompts, tracking, wegpunkte}, haupt}; }

  std::unique_ptr<Zielfenster> oeffneZielfenster(const ZielfensterNachbarn& mit, QDBusConnection verbindung,
                                                 bool ausMenu = false, const QRect& hauptPlatz = kHauptPlatz) {
    return std::make_unique<Zielfenster>(werte, fix, hinweise, log, mit, std::move(verbindung), ausMenu,
                                         hauptPlatz);
  }
  std::unique_ptr<Zielfenster> oeffneZielfenster(QDBusConnection verbindung, bool ausMenu = false,
                                                 const QRect& hauptPlatz = kHauptPlatz) {
    return oeffneZielfenster(nachbarn(), std::move(verbindung), ausMenu, hauptPlatz);
  }

  ProgramValues werte;
  GpsFix fix;
  AufgezeichneteHinweise hinweise;
  RecordingPrompts prompts;
  AufgezeichnetesTracking tracking;
  EigeneWegpunktTabelle wegpunkte;
  AufgezeichnetesHauptfenster haupt;
  DebugLog log;
};

}  // namespace korvian::testing
