/*
 * Drives a real map window through mouse clicks and keys to check its map management: calibrating
 * a picture, downloading a map box, importing an OSM file, building the places database and taking
 * in tiles from an outside tool. The fixture lays out a program folder and language texts first,
 * because the window reads both while it is built; a test then opens the window, acts on its
 * widgets and reads the outcome back from captions, list lines, recorded questions and the files
 * written to the folder. File dialogs run inside the click that opens them, so their answer has to
 * be arranged before that click. Work done by the servers ends later and is waited for.
 */
#include "main/mapwindow/window/zielfenster.h"

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/picture_maps/kalibrier_rahmen.h"
#include "main/mapwindow/picture_maps/kalibrier_verwaltung.h"
#include "main/mapwindow/downloads/karten_download_rahmen.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/picture_maps/kartenbild_seite.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "download/testing/local_servers.h"
#include "download/web_download_proxy.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_suche.h"
#include "main/mapwindow/testing/geonames_zeile.h"
#include "main/mapwindow/testing/mobac_attrappe.h"
#include "main/mapwindow/testing/sicht_box.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"
#include "main/shell/internet/internet_transfers.h"
#include "mapserver/import/testing/poi_definitions.h"
#include "common/testing/shared_data.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Larger than the 900 x 600 window that oeffne() makes, so the map box cannot hold the picture at
// full size and a click has to be shifted to become a picture position.
constexpr QSize kBild{1000, 800};
// The calibration test compares a grabbed pixel with exactly this colour, so it must stay a colour
// that nothing else near the left edge of the picture has.
const QColor kWiese(90, 160, 70);

// A picture of a map: a green field with a blue river and a red square at each corner.
QImage kartenbild() {
  QImage bild(kBild, QImage::Format_RGB32);
  bild.fill(kWiese);
  QPainter maler(&bild);
  maler.setPen(QPen(QColor(40, 80, 200), 12));
  // At half the height, y = 400, the river is at x = 500. The left edge is plain field there,
  // which the pixel check of the calibration test relies on.
  maler.drawLine(QPoint(120, 0), QPoint(880, 800));
  maler.setBrush(Qt::red);
  // Without a pen the squares get no outline and keep to their 20 x 20 pixels.
  maler.setPen(Qt::NoPen);
  // The squares mark the regions where the calibration takes its points: left top, right top,
  // middle bottom and left bottom. The first has its centre at about (30, 30), where the test
  // clicks.
  for (const QPoint ecke : {QPoint(20, 20), QPoint(960, 20), QPoint(480, 760), QPoint(20, 760)}) {
    maler.drawRect(QRect(ecke, QSize(20, 20)));
  }
  return bild;
}

// Answers the next file dialog with the files, as a user picks them.
void dateienWaehlen(const QStringList& dateien) {
  // Has to be called before the click that opens the dialog: the dialog holds that click in its
  // own event loop, and the zero timer fires inside that loop. The list must not be empty, as its
  // first file gives the folder.
  QTimer::singleShot(0, [dateien] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // On failure this leaves the lambda alone; the test goes on and fails at its later checks.
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(QFileInfo(dateien.first()).path());
    QStringList namen;
    // The dialog takes several files as quoted names separated by spaces, such as "a.png" "b.png".
    // Bare names are enough because the folder was set just before, so the files must share one
    // folder.
    for (const QString& datei : dateien) namen << QLatin1Char('"') + QFileInfo(datei).fileName() + QLatin1Char('"');
    dialog->selectFile(namen.join(QLatin1Char(' ')));
    static_cast<QDialog*>(dialog)->accept();  // through QDialog: QFileDialog hides it
  });
}

// Unpacks a gzip file.
bool entpacke(const QString& gepackt, const QString& ziel) {
  // With -c gunzip writes to its standard output, which is led into the target file, so the packed
  // file stays as it is. The redirection has to be set before the start.
  QProcess entpacken;
  entpacken.setStandardOutputFile(ziel);
  entpacken.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), gepackt});
  // False when gunzip cannot be started, runs past the time limit or ends with an error code. The
  // exit code is read only once the process has finished.
  return entpacken.waitForFinished(testing::eventWaitMs()) && entpacken.exitCode() == 0;
}

// The window is not opened by the fixture's constructor: a test can still change values, files and
// connections, and then opens it itself.
class ZielfensterVerwaltungTest : public ::testing::Test, protected testing::ZielfensterImOrdner {
 protected:
  ZielfensterVerwaltungTest() {
    QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(programm.path()).mkpath(QStringLiteral("Import"));
    // Rows 74 and 52 make up the start button's caption in calibration mode, "Start", a line break
    // and "Kalibrierung"; the calibration test also expects row 51's "Stop" there while points are
    // being clicked.
    werte.texts.SprachTexte[74][kTextColumn] = QStringLiteral("Kalibrierung");
    werte.texts.SprachTexte[51][kMenuCaptionColumn] = QStringLiteral("Stop");
    werte.texts.SprachTexte[52][kMenuCaptionColumn] = QStringLiteral("Start");
    // On leaving the calibration mode the track page's tab comes back only with this status at 1.
    // With another value the check that every tab is visible again would fail.
    werte.TrackStatus = 1;
  }
  // Closes the window while the values and connections of the base class still exist. The pointer
  // is null when a test ended before opening it.
  ~ZielfensterVerwaltungTest() override {
    if (fenster) fenster->close();
  }

  // Without transfers the window has no program downloads, and without a connection it gets one to
  // the fixture's own bus. A failed ASSERT in here returns to the test without ending it, and
  // karte then stays null.
  void oeffne(InternetTransfers* transfers = nullptr, std::optional<QDBusConnection> verbindung = std::nullopt) {
    ZielfensterNachbarn mit = nachbarn();
    mit.transfers = transfers;
    fenster = oeffneZielfenster(mit, verbindung.value_or(bus.connect(QStringLiteral("fenster"))));
    fenster->resize(900, 600);
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get(), testing::eventWaitMs()));
    karte = fenster->findChild<KartenFeld*>();
  }
  // Finds a button at any depth by its object name, such as "CButton21"; null when there is none.
  QPushButton* knopf(const QString& name) const { return fenster->findChild<QPushButton*>(name); }
  // The button of the bottom row with that caption.
  QPushButton* unten(const QString& text) const {
    // Compares the beginning of the caption, as the start button reads "Start\nKalibrierung"
    // during calibration. "Standard" is not mistaken for it, since the two words part at the
    // fourth letter.
    for (QPushButton* k : fenster->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
      if (k->text().startsWith(text)) return k;
    }
    return nullptr;
  }
  // Reads from the section of the one test picture, Rheintal; the section is named after the file
  // without its ending.
  QString mapsIni(const char* schluessel) const {
    return SystemAPI::INILesen(programm.filePath(QStringLiteral("Maps/Maps.ini")), QStringLiteral("Rheintal"),
                               QLatin1String(schluessel), QString());
  }
  double mapsIniZahl(const char* schluessel) const { return SystemAPI::ZahlAusText(mapsIni(schluessel)); }

  // Null until a test opens the window.
  std::unique_ptr<Zielfenster> fenster;
  // Belongs to the window and is found by oeffne(); it stays null in a test that opens the window
  // without it.
  KartenFeld* karte = nullptr;
};

// One pass through the whole mode, in which later steps build on earlier ones: enter, choose a
// picture, click four points, type four edges, take them over, choose the picture again, leave.
TEST_F(ZielfensterVerwaltungTest, APictureIsCalibratedByFourClicksAndTakenIntoMapsIni) {
  oeffne();
  const QString quelle = programm.filePath(QStringLiteral("Import/Rheintal.png"));
  ASSERT_TRUE(kartenbild().save(quelle));
  auto* tabs = fenster->findChild<QTabWidget*>();
  auto* durchsuchen = knopf(QStringLiteral("CButton21"));
  EXPECT_FALSE(durchsuchen->isVisible());

  // The map menu's map import, over the track page: only the map page, the import row, no zoom.
  constexpr int kTrackSeite = 1;
  // Must happen before the mode is entered: the window remembers the page shown at that moment,
  // and the end of the test expects it back.
  tabs->setCurrentIndex(kTrackSeite);
  fenster->setMapKalib(true);
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Map - Calibration / Import "));
  EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(&fenster->kartenbildSeite()));
  for (int i = 0; i < tabs->count(); ++i) {
    // A tab is visible exactly when its page holds the map page, so this fails both for a page
    // left over and for a hidden map page.
    EXPECT_EQ(tabs->isTabVisible(i), tabs->widget(i)->isAncestorOf(&fenster->kartenbildSeite())) << i;
  }
  EXPECT_TRUE(durchsuchen->isVisible());
  EXPECT_TRUE(knopf(QStringLiteral("DBUpdate"))->isVisible());
  EXPECT_FALSE(unten(QStringLiteral("Zoom +"))->isEnabled());
  QPushButton* starten = unten(QStringLiteral("Start"));
  ASSERT_NE(starten, nullptr);
  EXPECT_EQ(starten->text(), QStringLiteral("Start\nKalibrierung"));
  EXPECT_FALSE(fenster->findChild<QCheckBox*>(QStringLiteral("SKarte"))->isVisible());
  // Entering the mode stops the start timer and switches off those for zoom, focus and showing the
  // map, so no redraw may be pending.
  EXPECT_FALSE(fenster->redrawTimer().isActive());

  // "Durchsuchen..." takes the picture: copied into Maps, point 1 is due.
  dateienWaehlen({quelle});
  // The click returns after the dialog has closed and the picture has been copied, so the checks
  // below need no waiting.
  QTest::mouseClick(durchsuchen, Qt::LeftButton);
  EXPECT_TRUE(QFileInfo::exists(programm.filePath(QStringLiteral("Maps/Rheintal.png"))));
  EXPECT_TRUE(hinweise.texte.contains(QStringLiteral("Mapimport ") + quelle + QStringLiteral(" - OK")));
  EXPECT_EQ(fenster->findChild<QLineEdit*>(QStringLiteral("MapFileTxt"))->text(), QStringLiteral("Rheintal"));
  KalibrierRahmen& rahmen = fenster->kalibrierRahmen();
  EXPECT_TRUE(rahmen.isVisible());
  EXPECT_EQ(fenster->kartenVerwaltung().KalibSchritt(), 1);
  EXPECT_EQ(starten->text(), QStringLiteral("Stop\nKalibrierung"));
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Kartenansicht / set Calibration-Points"));

  // Four clicks: each on the picture's region shown for its point.
  const double w = karte->width();
  const double h = karte->height();
  const double W = kBild.width();
  const double H = kBild.height();
  // Positions in the map box, in the order the calibration asks for them. Their distances from the
  // edges differ slightly, 30, 28, 32 and 31, so that swapped points or axes show up in the
  // record.
  const QPoint klicks[] = {QPoint(30, 30), QPoint(static_cast<int>(w) - 30, 28),
                           QPoint(static_cast<int>(w / 2), static_cast<int>(h) - 32),
                           QPoint(31, static_cast<int>(h) - 30)};
  for (const QPoint& p : klicks) QTest::mouseClick(karte, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(fenster->kartenVerwaltung().KalibSchritt(), Kalibrierung::kReview);
  EXPECT_TRUE(rahmen.KText[0]->isEnabled());
  EXPECT_EQ(starten->text(), QStringLiteral("Start\nKalibrierung"));
  EXPECT_TRUE(unten(QStringLiteral("Standard"))->isEnabled());

  // The four edges typed as a user does, then "Übernehmen".
  const char* kanten[] = {"9.47", "9.56", "47.2", "47.1"};
  // The fields take the left and right longitude, then the top and bottom latitude, as the record
  // read below confirms.
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(rahmen.KText[i], Qt::LeftButton);
    QTest::keyClicks(rahmen.KText[i], QLatin1String(kanten[i]));
  }
  const QString bildDatei = QDir::temp().filePath(QStringLiteral("korvian_kalibrierung.png"));
  // Grabbed now because taking the values over hides the frame and ends the calibration; the
  // picture is checked further down.
  fenster->grab().save(bildDatei);
  QTest::mouseClick(knopf(QStringLiteral("CButton5")), Qt::LeftButton);

  // The record as the clicks and their offsets give it.
  EXPECT_EQ(mapsIniZahl("LeftTopX"), 30);
  EXPECT_EQ(mapsIniZahl("LeftTopY"), 30);
  // The region shown for this point is the picture's right top corner, so the click is shifted by
  // W - w. With a box 600 wide the click at 570 gains 400 and gives 970; the box width cancels
  // out.
  EXPECT_EQ(mapsIniZahl("RightTopX"), w - 30 + W - w);
  EXPECT_EQ(mapsIniZahl("RightTopY"), 28);
  // For the middle point the shift is half of the difference in width. An even box width gives
  // 500; with 601 it is 300 + 500 - 300.5 = 499.5, because the click itself was cut to a whole
  // pixel.
  EXPECT_EQ(mapsIniZahl("MiddleBotX"), static_cast<int>(w / 2) + W / 2 - w / 2);
  // Downwards the shift is H - h, so the result is 800 - 32 = 768 for any box height.
  EXPECT_EQ(mapsIniZahl("MiddleBotY"), static_cast<int>(h) - 32 + H - h);
  EXPECT_EQ(mapsIniZahl("LeftBotX"), 31);
  EXPECT_EQ(mapsIniZahl("LeftBotY"), static_cast<int>(h) - 30 + H - h);
  // The degrees are compared in single precision with a small tolerance, whereas the pixel values
  // above must match exactly.
  EXPECT_FLOAT_EQ(mapsIniZahl("LeftTopLon"), 9.47F);
  EXPECT_FLOAT_EQ(mapsIniZahl("RightTopLon"), 9.56F);
  EXPECT_FLOAT_EQ(mapsIniZahl("RightTopLat"), 47.2F);
  EXPECT_FLOAT_EQ(mapsIniZahl("MiddleBotLat"), 47.1F);
  EXPECT_EQ(mapsIniZahl("PicWidth"), W);
  EXPECT_EQ(mapsIniZahl("PicHeight"), H);
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Map Settings ") + programm.filePath(QStringLiteral("Maps/Rheintal.png")) +
                                        QStringLiteral(" - OK"));
  EXPECT_FALSE(rahmen.isVisible());
  EXPECT_EQ(fenster->kartenVerwaltung().KalibSchritt(), 0);
  // The list was read again and holds the picture.
  EXPECT_FALSE(fenster->kartenbildSeite().MapListBox->findItems(QStringLiteral("Rheintal"), Qt::MatchContains).isEmpty());

  // The grab before taking it over shows the picture whole in the map box.
  const QImage grab(bildDatei);
  ASSERT_FALSE(grab.isNull());
  // The grab covers the whole window, so the point is converted from the map box to window
  // coordinates. It lies 5 pixels from the left edge at half height, away from the river and the
  // squares.
  const QPoint imFeld = karte->mapTo(fenster.get(), QPoint(5, static_cast<int>(h / 2)));
  EXPECT_EQ(grab.pixelColor(imFeld), kWiese);

  // The same picture chosen again is calibrated already: its values are shown for review.
  dateienWaehlen({quelle});
  QTest::mouseClick(durchsuchen, Qt::LeftButton);
  // The stored record lets the calibration skip the four clicks and go straight to the review
  // step.
  EXPECT_EQ(fenster->kartenVerwaltung().KalibSchritt(), Kalibrierung::kReview);
  EXPECT_EQ(rahmen.KText[0]->text(), QStringLiteral("9.47"));
  EXPECT_EQ(rahmen.KWert[1]->text(), QStringLiteral("30"));
  EXPECT_TRUE(rahmen.isVisible());

  // "Schliessen" leaves the mode: every page back and the one shown before in front, the map
  // chosen anew.
  fenster->setMapKalib(false);
  for (int i = 0; i < tabs->count(); ++i) EXPECT_TRUE(tabs->isTabVisible(i)) << i;
  // Hiding the other tabs had moved the tab control to the map page; the remembered index brings
  // the track page back.
  EXPECT_EQ(tabs->currentIndex(), kTrackSeite);
  EXPECT_FALSE(durchsuchen->isVisible());
  EXPECT_FALSE(knopf(QStringLiteral("DBUpdate"))->isVisible());
  EXPECT_EQ(starten->text(), QStringLiteral("Start"));
  EXPECT_TRUE(fenster->findChild<QCheckBox*>(QStringLiteral("SKarte"))->isVisible());
}

// "Map Download" over a view of Monaco under a German locale: the download server fetches the
// view's box from a local map-data server, the map server imports it, and the list of installed
// maps shows the box; Esc cancels a second download.
TEST_F(ZielfensterVerwaltungTest, MapDownloadFetchesImportsAndListsTheViewsBox) {
  const QString gepackt = testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
  if (!QFile::exists(gepackt)) KORVIAN_MISSING_SHARED_DATA() << gepackt.toStdString();
  QTemporaryDir www;
  QDir(www.path()).mkpath(QStringLiteral("api"));
  // The unpacked map data becomes a plain file at api/xapi_meta below the local server's root, so
  // a request for that path is answered with it.
  ASSERT_TRUE(entpacke(gepackt, QDir(www.path()).filePath(QStringLiteral("api/xapi_meta"))));
  const auto http = testing::LocalServer::http(www.path(), QDir(www.path()).filePath(QStringLiteral("anfragen.log")));
  ASSERT_TRUE(http->isRunning()) << http->error().toStdString();
  // Has to be stored before the first download, so that the data is fetched from the local server.
  // The last character of its address is dropped.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                            QStringLiteral("XapiServer"), http->url(QString()).chopped(1));
  // Written before the window opens, so that the definitions are in the program folder when the
  // map server imports.
  mapserver::testing::MakePoiDefinitions(programm.path());

  dbus::testing::PrivateSessionBus mitServern;
  ASSERT_TRUE(mitServern.isRunning()) << mitServern.error().toStdString();
  QStringList nichtGemacht;  // why a download object could not be made
  // Makes a download object on demand, on the same private bus as the window. A proxy that is not
  // valid becomes null, and its error is kept for the message of a later check.
  InternetTransfers transfers{[&mitServern, &nichtGemacht]() -> std::unique_ptr<WebDownloadApi> {
                                auto proxy = std::make_unique<WebDownloadProxy>(mitServern.connect(QStringLiteral("korvian")));
                                if (!proxy->isValid()) {
                                  nichtGemacht << proxy->lastError();
                                  return nullptr;
                                }
                                return proxy;
                              },
                              prompts, [] { return false; }};
  // The default locale is German only while the window is built and goes back to C right after.
  // The box's file name is nevertheless expected with decimal commas.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  oeffne(&transfers, mitServern.connect(QStringLiteral("fenster")));
  QLocale::setDefault(QLocale::c());
  ASSERT_TRUE(fenster->server().OSMOK());
  KartenDownloadRahmen& rahmen = fenster->downloadRahmen();
  EXPECT_TRUE(rahmen.OptionOSMData->isChecked());

  // Half a degree is refused.
  fenster->ansicht().SichtBox = testing::box(7.41, 43.74, 0.5, 0.1);
  // The box is 0.5 degrees wide and is refused before a download starts: the button stays enabled
  // and one hint is recorded.
  QTest::mouseClick(rahmen.BMapDownload, Qt::LeftButton);
  // Without a page of ready-made maps only the hint is shown.
  EXPECT_EQ(prompts.boxes,
            QStringList{QStringLiteral("info|Map Download|Bitte w\u00E4hlen sie einen kleineren Kartenausschnitt.")});
  EXPECT_TRUE(rahmen.BMapDownload->isEnabled());

  // Esc cancels a running download.
  fenster->ansicht().SichtBox = testing::box(7.41, 43.74, 0.02, 0.015);
  QTest::mouseClick(rahmen.BMapDownload, Qt::LeftButton);
  EXPECT_FALSE(rahmen.BMapDownload->isEnabled());
  // Sent to the window, since the download button is disabled while the download runs. Cancelling
  // takes effect within the key press, so the button is checked without waiting.
  QTest::keyClick(fenster.get(), Qt::Key_Escape);
  EXPECT_TRUE(rahmen.BMapDownload->isEnabled());
  EXPECT_FALSE(rahmen.boxDownload()->laedt());

  // The next one runs to its end.
  fenster->ansicht().SichtBox = testing::box(7.41, 43.74, 0.02, 0.015);
  QTest::mouseClick(rahmen.BMapDownload, Qt::LeftButton);
  // The name is built from the view's position with one decimal place and two digits before the
  // comma: 7.41 becomes 07,4 and 43.74 becomes 43,7. It is known as soon as the click returns,
  // before any data has been imported.
  EXPECT_EQ(rahmen.boxDownload()->ImportDatei(), QStringLiteral("Box 07,4_43,7.dwl"))
      << nichtGemacht.join(QLatin1String(" | ")).toStdString() << prompts.boxes.join(QLatin1String(" | ")).toStdString();
  auto* liste = fenster->findChild<QListWidget*>(QStringLiteral("MapOSMListBox"));
  const QString zeile = QStringLiteral("13.12.2026 - Box 07,4_43,7 (Download)");
  // Fetching and importing go on after the click. Waiting for the list line covers both, hence the
  // longer time limit.
  ASSERT_TRUE(testing::waitUntil([&] { return !liste->findItems(zeile, Qt::MatchExactly).isEmpty(); },
                                 testing::longWorkWaitMs()));
  const QString dat = programm.filePath(QStringLiteral("Maps/OSM/Box 07,4_43,7.dat"));
  EXPECT_EQ(SystemAPI::INILesen(dat, QStringLiteral("OSMMap"), QStringLiteral("Import"), QString()), QStringLiteral("Download"));
  // The controls may be released a little after the line appears in the list, so this is waited
  // for as well.
  EXPECT_TRUE(testing::waitUntil([&] { return rahmen.BMapDownload->isEnabled() && rahmen.OptionOSMData->isEnabled(); }));
  EXPECT_TRUE(knopf(QStringLiteral("CButton21"))->isEnabled());
  EXPECT_FALSE(knopf(QStringLiteral("CButton23"))->isVisible());
}

// An OSM file chosen with "Durchsuchen..." is imported by the map server and, at its end,
// recorded as an installed vector map.
TEST_F(ZielfensterVerwaltungTest, AnImportedOsmFileIsListedAmongTheInstalledMaps) {
  const QString gepackt = testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
  if (!QFile::exists(gepackt)) KORVIAN_MISSING_SHARED_DATA() << gepackt.toStdString();
  const QString osm = programm.filePath(QStringLiteral("Import/monaco.osm"));
  ASSERT_TRUE(entpacke(gepackt, osm));
  mapserver::testing::MakePoiDefinitions(programm.path());
  dbus::testing::PrivateSessionBus mitServern;
  ASSERT_TRUE(mitServern.isRunning()) << mitServern.error().toStdString();
  // No transfers are passed: importing a local file needs the map server but no download.
  oeffne(nullptr, mitServern.connect(QStringLiteral("fenster")));
  ASSERT_TRUE(fenster->server().OSMOK());
  fenster->setMapKalib(true);
  dateienWaehlen({osm});
  QStringList titel;  // the window's titles from the import's start to the test's end
  // Context object of the connection. It is declared after titel and so destroyed before it, which
  // cuts the connection; the window outlives the test body and could otherwise still write a title
  // into a list that is gone.
  const QObject zuhoerer;
  QObject::connect(fenster.get(), &QWidget::windowTitleChanged, &zuhoerer, [&titel](const QString& t) { titel << t; });
  QTest::mouseClick(knopf(QStringLiteral("CButton21")), Qt::LeftButton);
  // Unlike a picture, an OSM file is still being imported when the click returns, and the button
  // stays disabled until the end.
  EXPECT_FALSE(knopf(QStringLiteral("CButton21"))->isEnabled());
  auto* liste = fenster->findChild<QListWidget*>(QStringLiteral("MapOSMListBox"));
  const QString zeile = QStringLiteral("13.12.2026 - monaco (Import)");
  ASSERT_TRUE(testing::waitUntil([&] { return !liste->findItems(zeile, Qt::MatchExactly).isEmpty(); },
                                 testing::longWorkWaitMs()))
      << fenster->windowTitle().toStdString();
  const QString dat = programm.filePath(QStringLiteral("Maps/OSM/monaco.dat"));
  // The record tells the two ways in apart: "Import" for a chosen file, "Download" for a fetched
  // box. The same word stands in brackets in the list line.
  EXPECT_EQ(SystemAPI::INILesen(dat, QStringLiteral("OSMMap"), QStringLiteral("Import"), QString()), QStringLiteral("Import"));
  // The end's title; the map's later work may title the window anew.
  EXPECT_FALSE(titel.filter(QRegularExpression(QStringLiteral("^OSM Import monaco\\.osm - "))).isEmpty())
      << titel.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(knopf(QStringLiteral("CButton21"))->isEnabled());
  EXPECT_FALSE(knopf(QStringLiteral("CButton23"))->isVisible());
}

TEST_F(ZielfensterVerwaltungTest, DatabaseUpdateBuildsTheCitiesFromTheChosenGeoNamesFile) {
  const QString datei = programm.filePath(QStringLiteral("Import/cities1000.txt"));
  QFile orte(datei);
  ASSERT_TRUE(orte.open(QIODevice::WriteOnly));
  // Two neighbouring places, so that the search at the end has to pick the nearer one.
  orte.write(testing::geoNamesZeile("Vaduz", "Vaduz", 47.14151, 9.52154, 5000) +
             testing::geoNamesZeile("Schaan", "Schaan", 47.16498, 9.50867, 5000));
  orte.close();
  oeffne();
  fenster->setMapKalib(true);
  // This button asks through the window's prompts and not through a Qt file dialog, so the answer
  // is set here instead of with dateienWaehlen().
  prompts.fileAnswer = datei;
  // The import runs to its end inside the click, so the database can be opened straight
  // afterwards.
  QTest::mouseClick(knopf(QStringLiteral("DBUpdate")), Qt::LeftButton);
  EXPECT_TRUE(prompts.boxes.value(0).startsWith(QStringLiteral("open|GeoNames")));
  OrteDatenbank db({programm.path(), orteDatenbankPasswort(), nullptr, nullptr});
  // The position is in degrees times 100000: 9.52 east and 47.14 north. Vaduz lies about 0.002
  // degrees away on both axes, Schaan about 0.025 to the north.
  const OrteTabelle naechste = SucheOrte(db, 952000, 4714000, 1);
  // The places found start at index 1, so a table with a single row holds no place.
  ASSERT_GT(naechste.size(), 1);
  EXPECT_EQ(naechste[1][0], QStringLiteral("Vaduz"));
}

// The user at the tools' notice: answers once the tool has left its maps.
class WartendeAntworten final : public testing::RecordingPrompts {
 public:
  // With an empty path it answers at once. Otherwise it waits for that file to appear, and after
  // the time limit it answers all the same.
  bool askYesNo(const QString& title, const QString& question) override {
    if (!fertig.isEmpty()) testing::waitUntil([this] { return QFile::exists(fertig); });
    return RecordingPrompts::askYesNo(title, question);
  }
  QString fertig;
};

TEST_F(ZielfensterVerwaltungTest, MobileAtlasMapsOfTheViewAreImportedIntoTheList) {
  QTemporaryDir werkzeug;
  const QDir ordner(werkzeug.path());
  QFile skript(ordner.filePath(QStringLiteral("mobac.sh")));
  ASSERT_TRUE(skript.open(QIODevice::WriteOnly));
  skript.write(testing::kMobacAttrappe);
  skript.close();
  // The script has to be executable by its owner to be started as a program.
  skript.setPermissions(skript.permissions() | QFileDevice::ExeOwner);
  QFile settings(ordner.filePath(QStringLiteral("settings.xml")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("<settings><mapviewMapSource>OSM</mapviewMapSource></settings>");
  settings.close();
  QImage kachel(20, 20, QImage::Format_RGB32);
  kachel.fill(Qt::blue);
  ASSERT_TRUE(kachel.save(ordner.filePath(QStringLiteral("kachel.png"))));
  // With the tool's path remembered beforehand, the tools' notice is the one question left, which
  // the count of boxes below checks.
  KachelWerkzeugLauf::werkzeugMerken(KachelWerkzeug::MobileAtlas, skript.fileName());

  WartendeAntworten benutzer;
  benutzer.fertig = ordner.filePath(QStringLiteral("fertig"));
  // Opened without oeffne() because this test brings its own prompts. Transfers are left out,
  // which disables the option for OSM data.
  fenster = oeffneZielfenster({{benutzer, tracking, wegpunkte}, haupt}, bus.connect(QStringLiteral("fenster")));
  fenster->show();
  KartenDownloadRahmen& rahmen = fenster->downloadRahmen();
  // Without the program's downloads only the tools are offered.
  EXPECT_FALSE(rahmen.OptionOSMData->isEnabled());
  QTest::mouseClick(rahmen.OptionOSM, Qt::LeftButton);
  fenster->ansicht().SichtBox = testing::box(9.5, 47.2, 0.05, 0.04);
  QTest::mouseClick(rahmen.BMapDownload, Qt::LeftButton);

  // The click covers the question, the wait for the tool and the import, so the closing title is
  // already there.
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Map import from MobileAtlas - OK"));
  ASSERT_EQ(benutzer.boxes.size(), 1);
  EXPECT_TRUE(benutzer.boxes[0].startsWith(QStringLiteral("question|Download OpenStreetMaps|")));
  EXPECT_TRUE(QFile::exists(programm.filePath(QStringLiteral("Maps/kachel.png"))));
  EXPECT_EQ(SystemAPI::INILesen(programm.filePath(QStringLiteral("Maps/Maps.ini")), QStringLiteral("kachel"),
                                QStringLiteral("LeftTopLon"), QString()),
            QStringLiteral("9.5"));
  // The list was read again: the world map and the tile.
  EXPECT_EQ(fenster->ansicht().KartenListe.anzahl(), 2);
  // Fails only when the map timer is switched on while the redraw timer stands still, that is,
  // when redrawing was not resumed after the import.
  EXPECT_TRUE(fenster->redrawTimer().isActive() || !fenster->schalter().Timer_ShowMap.an);
}

}  // namespace
}  // namespace korvian
