#pragma once

// The main window with the GPS connection and the traffic window's parts, as the program joins
// them, on a program folder of the test's own (see ProgrammTeileTest).

#include "main/app/connections/gps_connection_parts.h"
#include "main/app/traffic_poi/traffic_parts.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/testing/fake_sound_player.h"

#include <QString>

namespace korvian::testing {

struct VerkehrsProgramm {
  VerkehrsProgramm(const QString& pfad, WindowPrompts* prompts, ClockShift& zeit) : window(prompts), gps(window, nullptr, zeit) {
    ProgramValues& values = window.values();
    values.setProgrammPfad(pfad);
    values.clockShift = &zeit;
    takeDialogDefaults(values.settings);
  }

  GPSWindow window;
  GpsConnectionParts gps;
  MeldungsListe meldungen;
  FakeSoundPlayer ton;
  TrafficParts traffic{window, meldungen, gps, ton};
  ProgramTemplateEnvironment vorlagen{window.values(), gps.fix()};
  TrafficWindowParts verkehrsfenster{window, traffic, meldungen, gps.fix(), vorlagen};
};

}  // namespace korvian::testing
