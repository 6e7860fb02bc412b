/*
 * Drives the dialog through its child controls, looked up by name, and checks what reaches the
 * captions, the settings INI, the POI store and the speech hook. The fixture supplies a setup
 * folder, prepared prompts and the services; a test writes its input there, builds the window in
 * one mode, then fills fields or clicks. Both modes work on the same folder, so one window can
 * edit a group that another imported.
 */
#include "main/poi/window/poi_import_window.h"

#include "common/files/ini_file.h"
#include "common/testing/named_control.h"
#include "common/testing/screenshot.h"
#include "common/testing/test_files.h"
#include "main/poi/testing/poi_import_window_umfeld.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvian {
namespace {

using testing::control;

class PoiImportWindowTest : public ::testing::Test, protected testing::PoiImportFensterUmfeld {
 protected:
  // The test POIs at 9.1,48.2 are written longitude first, so they lie about 23 km from this
  // position.
  PoiImportWindowTest() {
    fix.Breite = 48.0;
    fix.Laenge = 9.0;
  }

  // Runs the POI display after an import and collects spoken texts. The lambdas capture the
  // fixture, which outlives the windows local to each test.
  PoiImportWindow::Dienste dienste() {
    PoiImportWindow::Dienste d = PoiImportFensterUmfeld::dienste();
    d.importDienste.afterImport = [this] { anzeige.POIAnzeige(fix); };
    d.sprechen = [this](const QString& text) { spoken.append(text); };
    d.einstellungenTitel = "Einstellungen...";
    return d;
  }

  QString writeIn(const QString& name, const QByteArray& bytes) {
    const QString target = setup.file("in/" + name);
    testing::writeFile(target, bytes);
    return target;
  }

  QStringList spoken;
};

TEST_F(PoiImportWindowTest, ATypedPathIsEvaluatedAtEveryKeystroke) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
  auto* path = control<QLineEdit>(window, "ImportFileTxt");
  auto* info = control<QLabel>(window, "Info");
  auto* nowImport = control<QPushButton>(window, "NowImport");
  // Inserts one character at a time, as typing does. Without its last letter the path ends in
  // Kiosk.as, which does not exist, so the import stays disabled until the final insert completes
  // the name.
  for (const QChar c : file.chopped(1)) path->insert(QString(c));
  EXPECT_EQ(info->text(), setup.templates.languageTexts.text(100, 2));
  EXPECT_FALSE(nowImport->isEnabled());
  path->insert(file.right(1));
  EXPECT_TRUE(nowImport->isEnabled());
  EXPECT_EQ(control<QLineEdit>(window, "POIName")->text(), "Kiosk");
  // An angle of 200 turns into 10 at once and a distance of 0 into 1000, but an empty distance
  // stays empty, so the field can be cleared before a new number is typed.
  control<QLineEdit>(window, "AnglePOI")->setText("200");
  EXPECT_EQ(control<QLineEdit>(window, "AnglePOI")->text(), "10");
  control<QLineEdit>(window, "EntfPOI")->setText("0");
  EXPECT_EQ(control<QLineEdit>(window, "EntfPOI")->text(), "1000");
  control<QLineEdit>(window, "EntfPOI")->setText("");
  EXPECT_EQ(control<QLineEdit>(window, "EntfPOI")->text(), "");
  window.resize(760, 480);
  testing::saveScreenshot(window.grab(), QStringLiteral("poi_import_window"));
}

TEST_F(PoiImportWindowTest, ThreeFilesStepThroughTheCaption) {
  prompts.files = {writeIn("A.asc", "9.1,48.2,A\n"), writeIn("B.asc", "9.1,48.2,B\n"), writeIn("C.asc", "9.1,48.2,C\n")};
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
  control<QPushButton>(window, "SearchFile")->click();
  EXPECT_EQ(window.windowTitle(), "Import..." + QString(" (file 1 of 3)"));
  auto* nowImport = control<QPushButton>(window, "NowImport");
  nowImport->click();
  EXPECT_EQ(window.windowTitle(), "Import..." + QString(" (file 2 of 3)"));
  EXPECT_EQ(control<QLineEdit>(window, "ImportFileTxt")->text(), prompts.files[1]);
  // Imports files two and three; after the last one the counter leaves the caption, and the store
  // holds three tables.
  nowImport->click();
  nowImport->click();
  EXPECT_EQ(window.windowTitle(), "Import...");
  PoiStoreHandle store(PoiPfade(setup.path()));
  EXPECT_EQ(store.database().TableDefs().Count(), 3);
}

TEST_F(PoiImportWindowTest, SettingsModeShowsAndSavesAGroup) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  {
    // The block destroys the import window before the settings window reads the group it left
    // behind.
    PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
    control<QLineEdit>(window, "ImportFileTxt")->setText(file);
    control<QPushButton>(window, "NowImport")->click();
  }
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Einstellungen);
  auto* list = control<QComboBox>(window, "POIAuswahl");
  ASSERT_GE(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "Kiosk");
  // The window is never shown, so isVisible() would be false for every control; isVisibleTo()
  // tells whether this one is hidden within the window.
  EXPECT_FALSE(control<QLineEdit>(window, "ImportFileTxt")->isVisibleTo(&window));
  EXPECT_EQ(control<QLineEdit>(window, "TimePOI")->text(), "35");
  control<QLineEdit>(window, "TimePOI")->setText("45");
  // A newly typed category gets a number: the group stores 1, and the Category section maps 1 to
  // Essen.
  control<QComboBox>(window, "ComboCat")->setEditText("Essen");
  control<QPushButton>(window, "NowImport")->click();
  const QString ini = setup.file("POI/POI_Settings.ini");
  EXPECT_EQ(SystemAPI::INILesen(ini, "Kiosk", "Time"), "45");
  EXPECT_EQ(SystemAPI::INILesen(ini, "Kiosk", "Category"), "1");
  EXPECT_EQ(SystemAPI::INILesen(ini, "Category", "1"), "Essen");
  window.resize(760, 480);
  testing::saveScreenshot(window.grab(), QStringLiteral("poi_settings_window"));
}

TEST_F(PoiImportWindowTest, DeletingAGuideGroupRemovesItsFolderAndTable) {
  ensurePoiStore(PoiPfade(setup.path()));
  {
    // The handle goes out of scope with the block, before the window works on the same store.
    PoiStoreHandle store(PoiPfade(setup.path()));
    createPoiGroupTable(store.database(), "Cafe", PoiTabellenArt::Fuehrer);
  }
  INISchreiben(setup.file("POI/POI_Settings.ini"), "Cafe", "Active", "1");
  testing::writeFile(setup.file("POI/VEZEZ/Cafe/VEZEZ.res"), "db");
  testing::writeFile(setup.file("POI/VEZEZ/Cafe/1-1.jpg"), "photo");
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Einstellungen);
  ASSERT_EQ(control<QComboBox>(window, "POIAuswahl")->currentText(), "Cafe");
  control<QPushButton>(window, "POIDel")->click();
  EXPECT_EQ(prompts.asked.size(), 1);
  EXPECT_FALSE(QDir(setup.file("POI/VEZEZ/Cafe")).exists());
  // Only the group's own folder goes; its parent has to stay.
  EXPECT_TRUE(QDir(setup.file("POI/VEZEZ")).exists());
  PoiStoreHandle store(PoiPfade(setup.path()));
  EXPECT_FALSE(store.database().TableDefs().Contains("Cafe"));
}

TEST_F(PoiImportWindowTest, SpeechTestOfSpeedCamerasSpeaksOnlyTheirText) {
  const QString file = writeIn("cams.csv", "Type,Longitude,Latitude,Name,Speed\nA,9.1,48.1,x,50\n");
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
  control<QLineEdit>(window, "ImportFileTxt")->setText(file);
  control<QLineEdit>(window, "SpeakPOI")->setText("Blitzer");
  control<QPushButton>(window, "SpeakTest")->click();
  // For the camera list the entered phrase is spoken alone; for the plain list below, text 45
  // precedes the name Kiosk.
  EXPECT_EQ(spoken, QStringList({"Blitzer"}));
  EXPECT_FALSE(control<QCheckBox>(window, "Check2")->isEnabled());
  control<QLineEdit>(window, "ImportFileTxt")->setText(writeIn("Kiosk.asc", "9.1,48.2,A\n"));
  control<QPushButton>(window, "SpeakTest")->click();
  EXPECT_EQ(spoken.last(), setup.templates.languageTexts.text(45, 3) + "Kiosk");
}

}  // namespace
}  // namespace korvian
