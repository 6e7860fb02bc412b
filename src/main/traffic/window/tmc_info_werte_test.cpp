// The traffic window, its labels, boxes and tree go with the main window's saved control values.

#include "common/testing/widget_application.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/main_window/window_values.h"
#include "main/traffic/window/hauptfenster_steuerwerte.h"
#include "main/app/traffic_poi/poi_anzeige_gruppen.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"
#include "main/traffic/window/tmc_info.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace korvian {
namespace {

// Checks that what a user changes on the traffic window comes back when the windows are built
// anew, and that the POI group adapter writes through to the display object it wraps. fenster()
// builds a main window with its traffic window on the fixture's one installation, so a second call
// in the same test acts as a restart. The traffic window has to exist before RegEinlesen runs,
// since the stored values are read for controls that are already registered.
class TmcInfoWerteTest : public ::testing::Test {
 protected:
  // A main window with the traffic window registered, its values read.
  struct Fenster {
    // Members are destroyed in reverse order: the traffic window goes first, then the control
    // values it points to, then the main window those refer to.
    std::unique_ptr<GPSWindow> haupt;
    std::unique_ptr<HauptfensterSteuerwerte> steuerwerte;
    std::unique_ptr<TMCInfo> tmc;
  };
  Fenster fenster() {
    Fenster f;
    f.haupt = std::make_unique<GPSWindow>(&prompts);
    f.haupt->values().setProgrammPfad(inst.path());
    f.steuerwerte = std::make_unique<HauptfensterSteuerwerte>(*f.haupt);
    TmcInfoDienste d;
    d.programmPfad = inst.path();
    d.meldungen = &inst.meldungen;
    d.settings = &inst.settings;
    d.texte = &inst.templates;
    d.nachbarn.steuerwerte = f.steuerwerte.get();
    f.tmc = std::make_unique<TMCInfo>(d);
    RegEinlesen(*f.haupt, QRect(0, 0, 19200, 14400));
    return f;
  }

  // Declared first so that the application exists before the other members and before a test
  // builds widgets.
  QApplication& app_ = testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  testing::RecordingPrompts prompts;
};

TEST_F(TmcInfoWerteTest, LabelFontAndTreeColourSurviveARestart) {
  {
    // The inner block destroys the first pair of windows, so the second pair can get its values
    // only from what was stored.
    Fenster f = fenster();
    f.tmc->TMCGeschwindigkeit().setFontSize(20);
    f.tmc->TMCGeschwindigkeit().setForeColor(0x0000FF);
    f.tmc->setBaumTag(QString::number(0x00FFFF));
    QFont font = f.tmc->TMCAnzeige().font();
    font.setItalic(true);
    f.tmc->TMCAnzeige().setFont(font);
    f.tmc->setGeometry(40, 30, 700, 500);
    QPalette farben = f.tmc->palette();
    farben.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    f.tmc->setPalette(farben);
    writeWindowValues(*f.haupt, 0, 0);
  }
  Fenster f = fenster();
  EXPECT_EQ(f.tmc->TMCGeschwindigkeit().FontSize(), 20);
  EXPECT_EQ(f.tmc->TMCGeschwindigkeit().ForeColor(), 0x0000FF);
  EXPECT_EQ(f.tmc->baumTag(), QString::number(0x00FFFF));
  EXPECT_TRUE(f.tmc->TMCAnzeige().font().italic());
  // The window itself keeps its own key.
  EXPECT_EQ(f.tmc->geometry(), QRect(40, 30, 700, 500));
  EXPECT_EQ(f.tmc->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x60));
}

TEST(PoiAnzeigeGruppenTest, ClearingTheQueryBoxAndChoosingReachTheProximityQuery) {
  PoiAnzeige anzeige(PoiAnzeige::Dienste{});
  anzeige.POIBereich = {50, 49, 9, 8};
  anzeige.POIGruppen.assign(2, PoiGruppenZeile{});
  // The adapter works on anzeige itself, so the checks read anzeige and not the adapter.
  PoiAnzeigeGruppen gruppen(anzeige);
  gruppen.POIBereichLoeschen();
  gruppen.POIEinzelGruppe() = 1;
  gruppen.POIGruppen()[0][kGruppeAktiv] = QStringLiteral("0");
  EXPECT_EQ(anzeige.POIBereich, (std::array<double, 4>{}));
  EXPECT_EQ(anzeige.POIEinzelGruppe, 1);
  EXPECT_EQ(anzeige.POIGruppen[0][kGruppeAktiv], QStringLiteral("0"));
}

}  // namespace
}  // namespace korvian
