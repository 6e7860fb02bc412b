/*
 * Drives the import window the way a user would: controls are found by object name, filled and
 * clicked, and results are read from the info label, the POI store and the settings file. The
 * window's signals run synchronously, so a setText or click has finished its evaluation, import or
 * export when the next line runs. Services that would open dialogs are replaced by lambdas on a
 * copy of dienste() before the window is built from it.
 */
#include "main/poi/import/adress_liste.h"
#include "main/poi/window/poi_import_window.h"

#include "common/files/ini_file.h"
#include "common/testing/named_control.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "main/poi/testing/poi_import_window_umfeld.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace korvian {
namespace {

using testing::control;

class PoiExportWindowTest : public ::testing::Test, protected testing::PoiImportFensterUmfeld {
 protected:
  // The file name matters as well as the content: the window derives the POI group from it, so the
  // tests later look for a table and an INI section of that name.
  QString copyIn(const QString& shared, const QString& name) {
    const QString target = setup.file("in/" + name);
    testing::writeFile(target, testing::readAll(testing::sharedDataPath(shared)));
    return target;
  }

};

TEST_F(PoiExportWindowTest, AnAddressListIsGeocodedThroughTheClipboardAndImported) {
  const QString csv = copyIn("gpx/umsonstdraussen.csv", "umsonstdraussen.csv");
  // The geocoder's answer: the list's own coordinates.
  QString antwort = QStringLiteral("Address\tCity\tZipcode\tState\tDescription\tbg_lat\tbg_lon\r\n");
  const QStringList zeilen = QString::fromUtf8(testing::readAll(csv)).split(u'\n');
  // Row 0 is the header, and the size check drops short rows such as the empty one a final line
  // break leaves. The answer has seven columns, so f[3] lands under Description, f[1] under bg_lat
  // and f[2] under bg_lon.
  for (qsizetype i = 1; i < zeilen.size(); ++i) {
    const QStringList f = adressFelder(zeilen[i].trimmed(), u',');
    if (f.size() > 3) antwort += "s\tc\tz\tD\t" + f[3] + u'\t' + f[1] + u'\t' + f[2] + "\r\n";
  }
  QWidget hauptfenster;
  hauptfenster.move(100, 80);
  PoiImportWindow::Dienste d = dienste();
  d.adressDialog = [](const QString& path) {
    EXPECT_TRUE(path.endsWith("umsonstdraussen.csv"));
    AdressZuordnung z;
    z.spalte[AdressZuordnung::Name2] = 3;
    z.spalte[AdressZuordnung::Strasse] = 7;
    z.spalte[AdressZuordnung::Ort] = 8;
    z.speichern(QStringLiteral("Free events"));
    return QStringLiteral("Free events");
  };
  QPoint hauptWaehrend;
  QPoint eigenWaehrend;
  // The lambda below is handed over before the window exists, so it captures this pointer by
  // reference and reads it during the click, when it has been set.
  PoiImportWindow* fenster = nullptr;
  d.anleitungsDialog = [&] {
    hauptWaehrend = hauptfenster.pos();
    eigenWaehrend = fenster->pos();
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    QGuiApplication::clipboard()->setText(antwort);
  };
  PoiImportWindow window(d, PoiImportWindow::Modus::Import, &hauptfenster);
  fenster = &window;
  const QPoint eigenVorher = window.pos();
  control<QLineEdit>(window, "ImportFileTxt")->setText(csv);
  EXPECT_TRUE(control<QLabel>(window, "Info")->text().endsWith("\nPlease Start Navigon or Internet-Connection!"))
      << control<QLabel>(window, "Info")->text().toStdString();
  EXPECT_EQ(control<QLineEdit>(window, "POIName")->text(), "Free events");
  EXPECT_TRUE(control<QCheckBox>(window, "Check2")->isChecked());
  control<QPushButton>(window, "NowImport")->click();

  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  // QRect::right() is the last column inside the rectangle, so a window moved to right() + 1
  // passes these checks.
  EXPECT_GT(hauptWaehrend.x(), desktop.right());
  EXPECT_GT(eigenWaehrend.x(), desktop.right());
  // The click returns after the import, when the scope guard in geocodingAnleitung has already put
  // both windows back.
  EXPECT_EQ(hauptfenster.pos(), QPoint(100, 80));
  EXPECT_EQ(window.pos(), eigenVorher);
  PoiStoreHandle store(PoiPfade(setup.path()));
  dao::Recordset rs = store.database().OpenRecordset("SELECT * FROM [umsonstdraussen]", dao::dbOpenForwardOnly);
  int anzahl = 0;
  for (; !rs.Eof(); rs.MoveNext()) ++anzahl;
  EXPECT_EQ(anzahl, 78);
  EXPECT_EQ(SystemAPI::INILesen(setup.file("POI/POI_Settings.ini"), "umsonstdraussen", "DisplayName"), "Free events");
}

TEST_F(PoiExportWindowTest, CancelInTheColumnDialogEndsTheEvaluation) {
  const QString csv = copyIn("gpx/umsonstdraussen.csv", "umsonstdraussen.csv");
  PoiImportWindow::Dienste d = dienste();
  d.adressDialog = [](const QString&) { return QStringLiteral("Exit"); };
  PoiImportWindow window(d, PoiImportWindow::Modus::Import);
  control<QLineEdit>(window, "ImportFileTxt")->setText(csv);
  EXPECT_EQ(control<QLabel>(window, "Info")->text(), "Import... umsonstdraussen - Error: Invalid file format");
  // evaluate() disables the button first, and the Exit path returns without enabling it.
  EXPECT_FALSE(control<QPushButton>(window, "NowImport")->isEnabled());
}

TEST_F(PoiExportWindowTest, TheExportButtonBelongsToTheSettingsModeAndRunsAfterAnImportMarkedForIt) {
  const QString asc = setup.file("in/Kiosk.asc");
  testing::writeFile(asc, "9.1,48.2,A\n");
  {
    PoiImportWindow window(dienste(), PoiImportWindow::Modus::Import);
    // The window is never shown, so isVisible() would be false in either mode; isVisibleTo() tells
    // whether the button would appear together with the window.
    EXPECT_FALSE(control<QPushButton>(window, "Export")->isVisibleTo(&window));
    control<QLineEdit>(window, "ImportFileTxt")->setText(asc);
    // With this box checked the import calls the export itself at its end, although the button is
    // hidden in this mode.
    control<QCheckBox>(window, "SyncNavi")->setChecked(true);
    control<QPushButton>(window, "NowImport")->click();
    EXPECT_EQ(control<QLabel>(window, "Info")->text(), "No Navigation-software found.");
  }
  PoiImportWindow window(dienste(), PoiImportWindow::Modus::Einstellungen);
  auto* exportButton = control<QPushButton>(window, "Export");
  EXPECT_TRUE(exportButton->isVisibleTo(&window));
  exportButton->click();
  EXPECT_EQ(control<QLabel>(window, "Info")->text(), "No Navigation-software found.");
  EXPECT_TRUE(exportButton->isEnabled());
}

}  // namespace
}  // namespace korvian
