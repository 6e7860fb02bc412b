// The POI window's Export button with DiggerQT located: the group chosen in the window goes to
// MapFactor under the window's display name, with the window's picture as its icon.

#include "main/poi/window/poi_import_window.h"

#include "common/testing/named_control.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/poi/window/poi_anzeige.h"
#include "main/poi/testing/export_fixture.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvian {
namespace {

using testing::control;

using testing::kToolWin;

// Holds the objects that the window's services point to. The order of the members matters: anzeige
// takes addresses inside f and that of liste, so both are declared before it and destroyed after
// it.
class PoiWindowMapfactorTest : public ::testing::Test {
 protected:
  PoiWindowMapfactorTest() { testing::widgetApplication(); }

  // The result points into the fixture, so a window built from it must not outlive the test.
  PoiImportWindow::Dienste dienste() {
    PoiImportWindow::Dienste d;
    d.importDienste = f.inst.importDienste(prompts);
    d.importDienste.afterImport = [this] { anzeige.POIAnzeige(fix); };
    // The window hands its clock to the export, whose waits must end.
    d.importDienste.clock = &f.uhr;
    d.anzeige = &anzeige;
    d.fix = &fix;
    d.einstellungenTitel = QStringLiteral("Einstellungen...");
    d.exportDienste = f.dienste();
    d.exportDienste.mapfactorOrdner = &mapfactorOrdner;
    return d;
  }

  testing::ExportFixture f;
  testing::FakePoiPrompts prompts;
  MeldungsListe liste;
  GpsFix fix;
  PoiAnzeige anzeige{{f.inst.path(), &f.inst.templates, &f.inst.settings, nullptr, &f.inst.clockShift, &liste, nullptr}};
  QString mapfactorOrdner = QStringLiteral("C:\\Programme\\Navigator\\");
};

// Works with two windows: the first imports two points as the group Kiosk, the second exports that
// group after its display name was changed to Kiosks. The new name must then appear in the folder,
// the database and the picture.
TEST_F(PoiWindowMapfactorTest, ExportSendsTheChosenGroupUnderItsDisplayNameWithThePictureShown) {
  const QString file = f.inst.file(QStringLiteral("in/Kiosk.asc"));
  testing::writeFile(file, "9.1,48.2,A\n9.2,48.3,B\n");
  {
    PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
    control<QLineEdit>(window, "ImportFileTxt")->setText(file);
    control<QPushButton>(window, "NowImport")->click();
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("MapFactorPOI"), kToolWin);
  f.anlegen(QStringLiteral("Programme/DiggerQT/diggerQT.exe"));

  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Einstellungen);
  // The later checks mean nothing if another group is chosen, so the test stops here in that case.
  ASSERT_EQ(control<QComboBox>(window, "POIAuswahl")->currentText(), QStringLiteral("Kiosk"));
  control<QLineEdit>(window, "POIName")->setText(QStringLiteral("Kiosks"));
  // Taken before the export, so that the saved icon is compared with what the window showed at the
  // click.
  const QImage gezeigt = control<QLabel>(window, "Picture1")->grab().toImage();
  control<QPushButton>(window, "Export")->click();

  EXPECT_EQ(control<QLabel>(window, "Info")->text(), QStringLiteral("Make file successful! 2 POI for MapFactor"));
  // The whole list is compared, so a second program start would fail the test too.
  EXPECT_EQ(f.starter.gestartet, QStringList{kToolWin + QStringLiteral("diggerQT.exe")});
  const QString ordner = f.c(QStringLiteral("Programme/DiggerQT/Import/Kiosks/"));
  EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("Kiosks.mdb")).isFile());
  EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("digger_config.dcb")).isFile());
  // QImage treats images of different formats as unequal, so the loaded file is first brought to
  // the format of the grabbed one.
  EXPECT_EQ(QImage(ordner + QStringLiteral("Kiosks.png")).convertToFormat(gezeigt.format()), gezeigt);
}

}  // namespace
}  // namespace korvian
