#pragma once

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/registry.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// The surroundings in a program folder of their own (with Data/Debug and the debug log there),
// a store of their own, a clock standing at noon and a private bus on which no map server can be
// started; the values set are those every window opened there shows: zoom 6, the page caption
// and a position in Vaduz.
struct ZielfensterImOrdner : ZielfensterUmfeld {
  ZielfensterImOrdner() {
    widgetApplication();
    QDir(programm.path()).mkpath(QStringLiteral("Data/Debug"));
    werte.ProgrammPfad = programm.path();
    werte.settings.EinstWerte[1] = QStringList(200, QString());
    werte.settings.EinstWerte[1][25] = QStringLiteral("6");
    werte.texts.SprachTexte[78][kTextColumn] = QStringLiteral("Kartenansicht");
    werte.clock = &uhr;
    fix.Laenge = 9.52;
    fix.Breite = 47.14;
    log.setFolder(programm.path());
    EXPECT_TRUE(bus.isRunning()) << bus.error().toStdString();
  }

  QTemporaryDir programm;
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  QTemporaryDir leer;
  dbus::testing::PrivateSessionBus bus{QProcessEnvironment::systemEnvironment(), leer.path()};
  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
};

}  // namespace korvian::testing
