#pragma once

// The POI import window's surroundings in a POI installation of the test's own: answered boxes,
// the POI display the import refreshes and a GPS fix.

#include "common/testing/widget_application.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/poi/window/poi_anzeige.h"
#include "main/poi/window/poi_import_window.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/traffic/messages/meldungs_liste.h"

namespace korvian::testing {

struct PoiImportFensterUmfeld {
  PoiImportFensterUmfeld() { widgetApplication(); }

  // The window's services: the installation's import with the answered boxes, the display and
  // the fix.
  PoiImportWindow::Dienste dienste() {
    PoiImportWindow::Dienste d;
    d.importDienste = setup.importDienste(prompts);
    d.anzeige = &anzeige;
    d.fix = &fix;
    return d;
  }

  PoiTestInstallation setup;
  FakePoiPrompts prompts;
  MeldungsListe liste;
  GpsFix fix;
  PoiAnzeige anzeige{{setup.path(), &setup.templates, &setup.settings, nullptr, &setup.clockShift, &liste, nullptr}};
};

}  // namespace korvian::testing
