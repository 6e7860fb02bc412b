/*
 * Drives a map window through load, search, zoom, full view, server loss and closing, with
 * settings, texts and position set by hand. The fixture gives it a temporary program folder and
 * registry store, and a test opens the window either on a private bus with map servers or on one
 * where they cannot start. What the window reads at load must be set before it is opened. Results
 * are then read from its widgets, the shared values, the registry and the recorded notices; what
 * timers or servers bring about is waited for through the event loop.
 */
#include "main/mapwindow/window/zielfenster.h"

#include "common/run/debug_log.h"
#include "common/testing/screenshot.h"
#include "common/testing/whole_captions.h"
#include "common/testing/widget_application.h"
#include "main/designs/touchscreen/touch_board_layout.h"
#include "main/shell/gps_values/gps_fix.h"
#include "common/files/ini_file.h"
#include "common/testing/shared_data.h"
#include "garmin/server/garmin_settings.h"
#include "platform/dao/handles/dao.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/kartenfenster.h"
#include "main/mapwindow/window/koordinaten_text.h"
#include "main/poi/map_pois/poi_baum.h"
#include "common/testing/event_wait.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/program_values/program_values.h"
#include "mapserver/core/testing/held_job.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/settings/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSlider>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include <QTabWidget>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Records the server events the window hands on.
class AufgezeichneteServerEreignisse final : public KartenServerEreignisse {
 public:
  void WorkEnde(quint8 ergebnis, const QString&) override { workEnde << ergebnis; }
  void GarminEvent(quint8 ergebnis, const QString&) override { garmin << ergebnis; }
  // The result codes in the order of their arrival, without their texts. A test can therefore
  // check both that an event came and that nothing else did.
  QList<int> workEnde;
  QList<int> garmin;
};

// The order of the members matters: bus is started with the path from holdFile(), which lies in
// programm, so programm has to be declared before it. Members are destroyed in reverse order, so
// the buses end before the folders they use are removed.
class ZielfensterTest : public ::testing::Test, protected testing::ZielfensterUmfeld {
 protected:
  // The bus is already built when this body runs. Here the program folder gets what a window looks
  // for at load; a test changes single values afterwards, before it opens its window.
  ZielfensterTest() {
    testing::widgetApplication();
    QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(programm.path()).mkpath(QStringLiteral("Maps/Garmin"));
    QDir(programm.path()).mkpath(QStringLiteral("Data/Debug"));
    // The shipped POI definitions, as in a seeded program folder.
    QDir(programm.path()).mkpath(QStringLiteral("POI/OSM"));
    QFile::copy(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/POI/OSM/POIData.mdb"), poiDaten());
    werte.ProgrammPfad = programm.path();
    // 200 empty entries make the indexes used below valid, up to 156. Entry 25 holds the stored
    // zoom: "20" lies above the range, and the window opens at level 15.
    werte.settings.EinstWerte[1] = QStringList(200, QString());
    werte.settings.EinstWerte[1][25] = QStringLiteral("20");
    werte.texts.SprachTexte[78][kTextColumn] = QStringLiteral("Kartenansicht");
    fix.Laenge = 9.52;
    fix.Breite = 47.14;
    // The speed shows in two places: in the caption as "40 km/h" and in the zoom level 14 that the
    // automatic zoom leaves behind at closing.
    fix.Geschwindigkeit = 40;
    log.setFolder(programm.path());
    // A small picture is enough for the position symbol to load; without the file the load would
    // report an error among the recorded notices.
    QImage symbol(4, 4, QImage::Format_RGB32);
    symbol.fill(Qt::black);
    symbol.save(QDir(programm.path()).filePath(QStringLiteral("Maps/Pos_Arrow.bmp")), "BMP");
  }
  // A window on a bus of its own where the map servers cannot be started.
  std::unique_ptr<Zielfenster> oeffneOhneServer() {
    // The bus is kept in the fixture because the window returned must not outlive it. A second
    // call replaces the bus, so the earlier window has to be gone by then.
    busOhneServer_ = std::make_unique<dbus::testing::PrivateSessionBus>(QProcessEnvironment::systemEnvironment(),
                                                                       ohneServerOrdner_.path());
    EXPECT_TRUE(busOhneServer_->isRunning()) << busOhneServer_->error().toStdString();
    return oeffneZielfenster(busOhneServer_->connect(QStringLiteral("fenster")));
  }
  QString poiDaten() const { return programm.filePath(QStringLiteral("POI/OSM/POIData.mdb")); }
  // Reads from the temporary store set by storeFolder. A value that was never written comes back
  // empty, which the tests use to show that nothing was saved.
  QString registry(const char* key, const char* name) const {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QLatin1String(key), QLatin1String(name));
  }

  // The file through which a test holds a job of the map server. Its path goes into the
  // environment of the bus when the fixture is built, and HeldJob uses the same path later.
  QString holdFile() const { return programm.filePath(QStringLiteral("job-hold")); }

  QTemporaryDir programm;
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  // The services started by this bus inherit its environment, so the hold file has to be named
  // here, before a map server exists.
  dbus::testing::PrivateSessionBus bus{mapserver::testing::environmentWithJobHold(holdFile())};
  QTemporaryDir ohneServerOrdner_;
  std::unique_ptr<dbus::testing::PrivateSessionBus> busOhneServer_;
};

// One window through its whole life: opened with a stored width, drawn, hidden from the full view,
// then unloaded from the normal view with its values written back.
TEST_F(ZielfensterTest, LoadsClosesAndKeepsItsValues) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  // The width is stored in twips, 15 to a pixel: 9750 / 15 = 650. The same 9750 must stand in the
  // registry after closing, so the conversion loses nothing both ways.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Zielfenster"),
                            QStringLiteral("WinWidth"), QStringLiteral("9750"));
  auto fenster = oeffneZielfenster(bus.connect(QStringLiteral("fenster")));
  EXPECT_EQ(fenster->width(), 650);
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Kartenansicht"));
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 15);  // stored 20
  EXPECT_EQ(fenster->ansicht().AktKarte, 1);    // no picture maps: the world map
  EXPECT_TRUE(fenster->server().OSMOK());
  EXPECT_TRUE(fenster->server().GarminOK());
  fenster->show();
  // Shown and laid out, the follow timer draws the world map around the position.
  EXPECT_TRUE(testing::waitUntil([&] {
    const QImage gezeichnet = fenster->kompositor().fensterBild();
    return !gezeichnet.isNull() && gezeichnet.pixelColor(2, 2) == QColor(230, 230, 230);
  }));
  // The picture is fetched again after the wait, so that a wait that ran out still ends in a
  // readable comparison of the pixel.
  const QImage bild = fenster->kompositor().fensterBild();
  ASSERT_FALSE(bild.isNull());
  EXPECT_EQ(bild.pixelColor(2, 2), QColor(230, 230, 230));
  testing::saveScreenshot(fenster->grab(), QStringLiteral("zielfenster"));

  // The full view: closing only hides and keeps the servers.
  fenster->Starten_Click();
  EXPECT_TRUE(werte.Vollansicht);
  EXPECT_TRUE(fenster->findChild<QTabWidget*>()->isHidden());
  // close() returning false means that the window refused to close: it is hidden, but loaded and
  // still connected to the map server.
  EXPECT_FALSE(fenster->close());
  EXPECT_FALSE(fenster->isVisible());
  EXPECT_TRUE(fenster->server().OSMOK());

  // Starten_Click switches back and forth. The full view has to be left first, because from there
  // closing would hide the window again and never unload it.
  fenster->Starten_Click();
  EXPECT_FALSE(werte.Vollansicht);
  EXPECT_TRUE(fenster->close());
  EXPECT_TRUE(fenster->entladen());
  EXPECT_FALSE(fenster->server().OSMOK());
  EXPECT_EQ(werte.settings.EinstWerte[1][25], QStringLiteral("14"));  // auto zoom at 40 km/h
  EXPECT_EQ(werte.settings.EinstWerte[1][156], QStringLiteral("3"));
  EXPECT_EQ(registry("Software\\Korvian\\Zielfenster", "WinWidth"), QStringLiteral("9750"));
  EXPECT_EQ(registry("Software\\Korvian\\Navigation\\LastSearch", "State"), QStringLiteral("-1"));
  // The false asks for the name to be gone: the map server must leave the bus after the window has
  // let go of it.
  EXPECT_TRUE(bus.waitForName(QStringLiteral("org.korvian.Geoloom"), false, testing::eventWaitMs()));
}

// A click into the place box (the focus is there already) keeps the search page: the switch to
// the full map by time would send the next keys to the map.
TEST_F(ZielfensterTest, AClickOnTheSearchPageStopsTheSwitchToTheFullMap) {
  auto fenster = oeffneOhneServer();
  fenster->show();
  // The timer has to run before the click; if it had never started, finding it stopped afterwards
  // would prove nothing.
  ASSERT_TRUE(fenster->startTimer().isActive());
  QComboBox* ort = nullptr;  // the place box: the first box to type in
  for (QComboBox* box : fenster->findChild<QTabWidget*>()->widget(0)->findChildren<QComboBox*>()) {
    if (ort == nullptr && box->isEditable()) ort = box;
  }
  ASSERT_NE(ort, nullptr);
  ASSERT_NE(ort->lineEdit(), nullptr);
  QTest::mouseClick(ort->lineEdit(), Qt::LeftButton);
  EXPECT_FALSE(fenster->startTimer().isActive());
  EXPECT_FALSE(werte.Vollansicht);
  // The full view's way back says so.
  werte.texts.SprachTexte[51][kMenuCaptionColumn] = QStringLiteral("Stop");
  fenster->Starten_Click();
  ASSERT_TRUE(werte.Vollansicht);
  QStringList knoepfe;
  // Hidden buttons are skipped, since the window also holds the buttons of pages and views not on
  // display.
  for (const QPushButton* knopf : fenster->findChildren<QPushButton*>()) {
    if (knopf->isVisible()) knoepfe << knopf->text();
  }
  EXPECT_TRUE(knoepfe.contains(QStringLiteral("Zur\u00FCck"))) << knoepfe.join(u'|').toStdString();
  EXPECT_FALSE(knoepfe.contains(QStringLiteral("Stop")));
}

// Opened from the touch menu, the window must not overwrite the place stored for the ordinary one,
// so WinWidth stays empty. The last search is saved even so.
TEST_F(ZielfensterTest, OpenedFromTheTouchMenuSavesNoPlace) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  auto fenster = oeffneZielfenster(bus.connect(QStringLiteral("fenster")), true);
  EXPECT_EQ(fenster->tag(), QStringLiteral("Menu"));
  EXPECT_EQ(fenster->geometry(), QRect(5, 6, 700, 500));
  fenster->close();
  EXPECT_TRUE(fenster->entladen());
  EXPECT_TRUE(registry("Software\\Korvian\\Zielfenster", "WinWidth").isEmpty());
  EXPECT_EQ(registry("Software\\Korvian\\Navigation\\LastSearch", "State"), QStringLiteral("-1"));
}

// The servers are looked for in an empty folder, so starting them fails. The comparison with a
// list of one text also checks that the failure is reported once and not for each of the three
// buttons.
TEST_F(ZielfensterTest, AMapServerThatCannotBeStartedDisablesTheRouteButtons) {
  QTemporaryDir leer;
  dbus::testing::PrivateSessionBus ohneServer(QProcessEnvironment::systemEnvironment(), leer.path());
  ASSERT_TRUE(ohneServer.isRunning()) << ohneServer.error().toStdString();
  auto fenster = oeffneZielfenster(ohneServer.connect(QStringLiteral("fenster")));
  EXPECT_EQ(hinweise.texte, QStringList{QStringLiteral("OSM-Modul Error. Please install Korvian new.")});
  for (const char* name : {"Navigation", "Home", "Favorit"}) {
    EXPECT_FALSE(fenster->findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
  }
  // Without the map server, closing in the full view unloads.
  fenster->Starten_Click();
  // With a map server the same close would return false and merely hide the window, as the first
  // test shows.
  EXPECT_TRUE(fenster->close());
}

// Two passes through the start switch, first without and then with a destination text. Only the
// second may touch the guidance: Fuehrung becomes 5 on entering the full view and 0 again on
// leaving it.
TEST_F(ZielfensterTest, TheStartSwitchShowsADestinationWithoutRouteAndLeavingResetsIt) {
  QTemporaryDir leer;
  dbus::testing::PrivateSessionBus ohneServer(QProcessEnvironment::systemEnvironment(), leer.path());
  ASSERT_TRUE(ohneServer.isRunning()) << ohneServer.error().toStdString();
  auto fenster = oeffneZielfenster(ohneServer.connect(QStringLiteral("fenster")));
  // No destination text: guidance stays as it is.
  fenster->Starten_Click();
  EXPECT_EQ(werte.NaviStatus.Fuehrung, 0);
  EXPECT_TRUE(fenster->schalter().Timer_Zoom.an);
  EXPECT_TRUE(fenster->schalter().Timer_Fokus.an);
  fenster->Starten_Click();
  EXPECT_FALSE(fenster->schalter().Vollansicht);
  EXPECT_FALSE(fenster->findChild<QTabWidget*>()->isHidden());

  // The text is set directly in place of a search. RestKm gets 12 beforehand so that its reset to
  // 0 can be seen; with 0 from the start the check would say nothing.
  fenster->kompositor().lage.ZielText = QStringLiteral("Vaduz");
  werte.NaviStatus.RestKm = 12;
  fenster->Starten_Click();
  EXPECT_EQ(werte.NaviStatus.Fuehrung, 5);
  EXPECT_EQ(werte.NaviStatus.ZielText, QStringLiteral("Vaduz"));
  EXPECT_EQ(werte.NaviStatus.RestKm, 0);
  EXPECT_EQ(werte.NaviStatus.NeueDaten, -1);
  fenster->Starten_Click();
  EXPECT_EQ(werte.NaviStatus.Fuehrung, 0);
  EXPECT_TRUE(werte.NaviStatus.ZielText.isEmpty());
  EXPECT_FALSE(werte.Vollansicht);
}

// Kartenfenster makes its window through the function given to it. gemacht counts the calls and
// gives each window a connection name of its own, so the test can tell a reused window from a new
// one.
TEST_F(ZielfensterTest, TheMainWindowHoldsTheMapWindow) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  int gemacht = 0;
  Kartenfenster karte(werte, [&](bool ausMenu) {
    ++gemacht;
    return oeffneZielfenster(bus.connect(QStringLiteral("fenster%1").arg(gemacht)), ausMenu);
  });
  EXPECT_FALSE(karte.geladen());
  karte.wach(false);  // nothing loaded: nothing to do
  Zielfenster& fenster = karte.zeige();
  EXPECT_TRUE(karte.geladen());
  EXPECT_TRUE(fenster.isVisible());
  // Showing a loaded window again must not make a second one.
  karte.zeige();
  EXPECT_EQ(gemacht, 1);

  // Suspend and resume: the redraw timer stops and runs again.
  fenster.Starten_Click();
  EXPECT_TRUE(fenster.redrawTimer().isActive());
  karte.wach(false);
  EXPECT_FALSE(fenster.redrawTimer().isActive());
  karte.wach(true);
  EXPECT_TRUE(fenster.redrawTimer().isActive());

  // The map import leaves the full view and shows the window modally with the calibration box
  // ticked until it is closed; with no server job pending, closing unloads it. A hidden window
  // is shown once: shown and hidden again at once, a window manager may leave it unmapped.
  fenster.hide();
  int sichtbarkeitsWechsel = 0;
  bool modalGezeigt = false;
  // zeigeModal does not return before the window is closed, so the checks have to run from a timer
  // inside its event loop. The timer is started before the call, and it is also what closes the
  // window.
  QTimer modal;
  QObject::connect(&fenster, &Zielfenster::sichtbarkeitGeaendert, &modal, [&] { ++sichtbarkeitsWechsel; });
  QObject::connect(&modal, &QTimer::timeout, &fenster, [&] {
    // The early ticks may come before the window is up. The checks wait until it is both visible
    // and modal, and stopping the timer then makes them run once.
    if (!fenster.isVisible() || !fenster.isModal()) return;
    modal.stop();
    modalGezeigt = true;
    EXPECT_EQ(sichtbarkeitsWechsel, 1) << "shown, hidden and shown again";
    EXPECT_TRUE(fenster.MapKalib());
    EXPECT_FALSE(fenster.schalter().Vollansicht);
    fenster.close();
  });
  modal.start(10);
  karte.zeigeModal();
  EXPECT_TRUE(modalGezeigt);
  EXPECT_FALSE(karte.geladen());
  // Unloaded does not yet mean freed: the object goes through the event loop. From here on the
  // reference fenster must not be used, and the next zeige makes a second window.
  EXPECT_TRUE(testing::waitUntil([&] { return karte.fenster() == nullptr; }));

  // In the full view closing only hides.
  Zielfenster& wieder = karte.zeige();
  EXPECT_EQ(gemacht, 2);
  wieder.Starten_Click();
  wieder.close();
  EXPECT_TRUE(karte.geladen());
  EXPECT_FALSE(wieder.isVisible());
  EXPECT_FALSE(wieder.MapKalib());

  // The program's end clears the full view's hold and unloads; the window is freed afterwards.
  werte.WindowsEnde = true;
  karte.entladeZumEnde();
  EXPECT_FALSE(werte.Vollansicht);
  EXPECT_FALSE(karte.geladen());
  EXPECT_TRUE(testing::waitUntil([&] { return karte.fenster() == nullptr; }));
}

// ShowFromExtern in both views. Outside the full view the position becomes the destination and is
// timed; in the full view it is shown for a while and the destination must survive.
TEST_F(ZielfensterTest, APositionFromAnotherWindowIsShownAndTimed) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  werte.texts.SprachTexte[139][2] = QStringLiteral("#1 | #2");
  werte.settings.EinstSWerte = QList<QVariant>(30);
  werte.settings.EinstSWerte[20] = QStringLiteral("100");
  werte.settings.EinstSWerte[19] = QTime(2, 0);
  auto fenster = oeffneZielfenster(bus.connect(QStringLiteral("fenster")));
  // The zoom value starts well away from the expected one, so the 50 found afterwards must have
  // been set by the call.
  fenster->ansicht().ZoomWert = 500;
  fenster->ShowFromExtern(9.60, 47.20, QStringLiteral("Vaduz"), false);
  EXPECT_TRUE(fenster->isVisible());
  EXPECT_TRUE(fenster->ZielInfo().endsWith(QStringLiteral(" min"))) << fenster->ZielInfo().toStdString();
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Vaduz"));
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.60f);
  EXPECT_EQ(fenster->ansicht().ZoomWert, 50);
  EXPECT_FALSE(fenster->schalter().SKarte);
  EXPECT_FALSE(fenster->schalter().ZoomAuto);

  // In the full view the destination stays and following resumes after ten seconds.
  fenster->Starten_Click();
  // The destination is moved back to 9.52, so that taking over the 9.70 of the next call would be
  // noticed.
  werte.ZielPunkt.Laenge = 9.52f;
  fenster->ShowFromExtern(9.70, 47.30, QStringLiteral("Schaan"), false);
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.52f);
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Vaduz"));
  EXPECT_EQ(fenster->redrawTimer().interval(), 10000);
  EXPECT_TRUE(fenster->redrawTimer().isActive());
  fenster->Starten_Click();
  EXPECT_TRUE(fenster->close());
}

// The texts, the font and the tool tip are set before opening, because the window takes them over
// at load. The sizes are relative: with 11 configured, the page tabs get 12 and the check boxes of
// the picture page 9.
TEST_F(ZielfensterTest, LoadTakesTheTextsFontsAndToolTipsAndHidesTheTrackPageWithoutStore) {
  werte.texts.SprachTexte[96][kTextColumn] = QStringLiteral("Folgen");
  werte.texts.SprachTexte[77][kTextColumn] = QStringLiteral("Ziel");
  werte.texts.SprachName = QStringLiteral("german");
  werte.texts.ButtonTexte[31] = QStringLiteral("Route");
  werte.settings.EinstWerte[1][5] = QStringLiteral("DejaVu Sans");
  werte.settings.EinstWerte[1][6] = QStringLiteral("11");
  werte.settings.EinstWerte[1][112] = QStringLiteral("Zuhause");
  auto fenster = oeffneOhneServer();
  EXPECT_EQ(fenster->findChild<QCheckBox*>(QStringLiteral("SKarte"))->text(), QStringLiteral("Folgen"));
  auto* navigation = fenster->findChild<QPushButton*>(QStringLiteral("Navigation"));
  // The button shows the configured text with an addition, not the bare "Route".
  EXPECT_EQ(navigation->text(), QStringLiteral("Route (Beta)"));
  EXPECT_EQ(navigation->toolTip(), QStringLiteral("Nicht mit Garmin-Karten"));
  EXPECT_EQ(fenster->findChild<QPushButton*>(QStringLiteral("Home"))->toolTip(), QStringLiteral("Zuhause"));
  EXPECT_EQ(fenster->font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(fenster->font().pointSize(), 11);
  auto* tabs = fenster->findChild<QTabWidget*>();
  EXPECT_EQ(tabs->tabBar()->font().pointSize(), 12);
  EXPECT_EQ(fenster->kartenbildSeite().CheckShow[1]->font().pointSize(), 9);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Ziel"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Karte"));  // the map menu's caption
  // Without a track store the track page is hidden.
  EXPECT_FALSE(tabs->isTabVisible(1));
  EXPECT_EQ(fenster->trackSeite().LabelTrackInfo->text(), QStringLiteral("Tracking is OFF / Click to turn ON"));
  EXPECT_FALSE(fenster->Positionssymbol().isNull());
  // Two notices are told apart: the missing map server must be reported, while the position symbol
  // written by the fixture must load without one.
  EXPECT_TRUE(hinweise.texte.contains(QStringLiteral("OSM-Modul Error. Please install Korvian new.")));
  EXPECT_FALSE(hinweise.texte.contains(QStringLiteral("Error by loading position bitmap.")));
}

TEST_F(ZielfensterTest, TheCoordinateBoxesTheCaptionTheKeysAndTheKeyboard) {
  werte.settings.EinstCheck = QList<bool>(300, false);
  // The setting that lets the on-screen keyboard open when a search field gets the focus; the last
  // part of the test relies on it.
  werte.settings.EinstCheck[212] = true;
  auto fenster = oeffneOhneServer();
  auto* lat = fenster->findChild<QLineEdit*>(QStringLiteral("ZKBLat"));
  auto* lon = fenster->findChild<QLineEdit*>(QStringLiteral("ZKLLon"));
  // The expected text comes from MakeCoordinates with the window's own settings and texts, so the
  // test holds for whatever format they select. The number is written in the C locale with six
  // decimals, independent of the machine.
  const auto erwartet = [&](double grad, bool laenge) {
    return MakeCoordinates(QLocale::c().toString(grad, 'f', 6), laenge, werte.settings, werte.texts);
  };
  // The follow tick shows the destination in the boxes and the speed in the caption, or the GPS
  // status when standing.
  fenster->show();
  EXPECT_TRUE(testing::waitUntil([&] { return fenster->windowTitle() == QStringLiteral("Kartenansicht / 40 km/h"); }));
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Kartenansicht / 40 km/h"));
  EXPECT_EQ(lat->text(), erwartet(47.14, false));
  // The longitude of the destination is kept as a float, hence 9.52f. Its error lies in the
  // seventh decimal, so six decimals give the same text as the double would.
  EXPECT_EQ(lon->text(), erwartet(9.52f, true));
  // Rules out that the two comparisons above matched because both texts were empty.
  EXPECT_FALSE(lat->text().isEmpty());
  fix.Geschwindigkeit = 0;
  fenster->resize(660, 529);
  EXPECT_TRUE(testing::waitUntil([&] { return fenster->windowTitle() == QStringLiteral("Kartenansicht / GPS OK"); }));
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Kartenansicht / GPS OK"));

  // A position from another window with SetKoord shows in the boxes; without, they stay.
  fenster->ShowFromExtern(9.61, 47.21, QString(), true);
  EXPECT_EQ(lat->text(), erwartet(47.21, false));
  EXPECT_EQ(lon->text(), erwartet(9.61, true));
  // With false for SetKoord the position is shown on the map while the boxes keep 47.21 from the
  // call before.
  fenster->ShowFromExtern(9.0, 46.0, QString(), false);
  EXPECT_EQ(lat->text(), erwartet(47.21, false));

  // Typed coordinates become the destination and are shown with their text.
  werte.settings.EinstSWerte = QList<QVariant>(30);
  werte.settings.EinstSWerte[20] = QStringLiteral("100");
  werte.settings.EinstSWerte[19] = QTime(2, 0);
  // The longitude has to be in its box before the latitude is typed, because the destination is
  // made from both. The typed box passes through "4", "47" and "47."; the check looks at the state
  // after the last key.
  lon->setText(QStringLiteral("9.5"));
  lat->clear();
  QTest::keyClicks(lat, QStringLiteral("47.2"));
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.5f);
  EXPECT_DOUBLE_EQ(werte.ZielPunkt.Breite.toDouble(), 47.2);
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Breite: 47.2 / L\u00E4nge: 9.5"));

  // Activated, the window puts the focus into the place box.
  fenster->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get(), testing::eventWaitMs()));
  EXPECT_TRUE(fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"))->hasFocus());

  // A key the place box leaves over stays with it; keys of the window elsewhere go to the main
  // window's key handler unchanged.
  QTest::keyClick(fenster.get(), Qt::Key_F5);
  EXPECT_EQ(haupt.tasten, QList<int>{});
  auto* start = fenster->findChild<QPushButton*>(QStringLiteral("Starten"));
  // The same key goes to the window twice and only the focus differs: with the place box focused
  // the main window gets nothing, with a button focused it gets the key.
  start->setFocus();
  ASSERT_TRUE(start->hasFocus());
  QTest::keyClick(fenster.get(), Qt::Key_F5);
  EXPECT_EQ(haupt.tasten, QList<int>{Qt::Key_F5});

  // The title boxes of the track page ask for the keyboard; the page tabs hide it again.
  QFocusEvent fokus(QEvent::FocusIn);
  QCoreApplication::sendEvent(fenster->trackSeite().LabelTTitel, &fokus);
  auto* tastatur = fenster->findChild<QLabel*>(QStringLiteral("TouchKey"));
  ASSERT_NE(tastatur, nullptr);
  EXPECT_TRUE(tastatur->isVisible());
  emit fenster->findChild<QTabWidget*>()->tabBarClicked(0);
  EXPECT_FALSE(tastatur->isVisible());
  EXPECT_TRUE(fenster->close());
}

TEST_F(ZielfensterTest, GarminEventsReachTheWindowsHandlerAndItsStatusKeepsTheFollowTimerGoing) {
  // The states of the last Garmin map's database fill the search's state list at load.
  werte.settings.EinstCheck = QList<bool>(260, false);
  werte.settings.EinstCheck[118] = true;
  werte.settings.EinstWerte[1][121] = QDir(programm.path()).filePath(QStringLiteral("Maps/Garmin/Alpen.img"));
  werte.texts.SprachTexte[198][kTextColumn] = QStringLiteral("Alle Staaten");
  const QString mapDb = QDir(programm.path()).filePath(QStringLiteral("Maps/Garmin/Alpen.mdb"));
  // The database is built and closed before the window opens, since the states are read at load.
  // It carries the password with which the program opens such files.
  dao::Database db = dao::DBEngine::instance().CreateDatabase(
      mapDb, QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
  db.Execute(QStringLiteral("CREATE TABLE States (StateID LONG, Name TEXT(255))"));
  db.Execute(QStringLiteral("INSERT INTO States VALUES (4, 'Liechtenstein')"));
  db.Close();
  auto fenster = oeffneOhneServer();
  auto* staaten = fenster->findChild<QComboBox*>(QStringLiteral("SuchState"));
  ASSERT_NE(staaten, nullptr);
  // One state from the table and the entry for all states make two; the latter comes last and is
  // the one chosen.
  EXPECT_EQ(staaten->count(), 2);
  EXPECT_EQ(staaten->itemData(0).toInt(), 4);
  EXPECT_EQ(staaten->currentText(), QStringLiteral("*Alle Staaten"));
  EXPECT_EQ(fenster->kompositor().lage.quelleTag, QStringLiteral("Garmin"));

  fenster->show();
  int ticks = 0;
  QObject::connect(&fenster->redrawTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
  // Event 6: the status text waits for the map and the follow timer runs.
  emit fenster->server().GarminEvent(6, QStringLiteral("Open Alpen.img"));
  EXPECT_EQ(fenster->folge().GarminStatus, QStringLiteral("Open Alpen.img"));
  EXPECT_TRUE(fenster->redrawTimer().isActive());
  QElapsedTimer uhr;
  uhr.start();
  while (ticks < 1 && uhr.elapsed() < testing::eventWaitMs()) QTest::qWait(20);
  ASSERT_GE(ticks, 1);
  // Outside the full view the timer keeps going while the status text waits.
  EXPECT_TRUE(fenster->redrawTimer().isActive());
  EXPECT_EQ(fenster->redrawTimer().interval(), 3000);

  // Event 9: the place index is done; the state list is read again.
  db = dao::DBEngine::instance().OpenDatabase(mapDb, false, false,
                                              QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
  db.Execute(QStringLiteral("INSERT INTO States VALUES (5, 'Schweiz')"));
  db.Close();
  emit fenster->server().GarminEvent(9, QStringLiteral("Index fertig"));
  EXPECT_EQ(staaten->count(), 3);
  EXPECT_EQ(fenster->folge().GarminStatus, QStringLiteral("Index fertig"));
  EXPECT_TRUE(fenster->close());
}

// A switch of the language gives the search page its texts as the page's state has them (the
// state box's entry for all regions, the place label with the state kept from the last search)
// and lays the row of "Navigation" and "Home" out for the new captions, both ways.
TEST_F(ZielfensterTest, ALanguageSwitchTakesTheSearchPagesTextsAsItsStateHasThem) {
  werte.settings.EinstCheck = QList<bool>(260, false);
  werte.settings.EinstCheck[118] = true;
  werte.settings.EinstWerte[1][121] = QDir(programm.path()).filePath(QStringLiteral("Maps/Garmin/Alpen.img"));
  dao::Database db = dao::DBEngine::instance().CreateDatabase(
      QDir(programm.path()).filePath(QStringLiteral("Maps/Garmin/Alpen.mdb")),
      QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
  db.Execute(QStringLiteral("CREATE TABLE States (StateID LONG, Name TEXT(255))"));
  db.Execute(QStringLiteral("INSERT INTO States VALUES (4, 'Liechtenstein')"));
  db.Close();
  // A stored state of 0 is what makes the place label start with both texts, "Postleitzahl / Ort",
  // instead of one.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Navigation\\LastSearch"),
                            QStringLiteral("State"), QStringLiteral("0"));
  // Changes the texts in the shared values only. The window goes on showing the old ones until
  // umschalten sends it the event.
  const auto sprache = [this](const char* region, const char* plz, const char* ort, const char* navigation) {
    werte.texts.SprachTexte[198][kTextColumn] = QString::fromUtf8(region);
    werte.texts.SprachTexte[194][kTextColumn] = QString::fromUtf8(plz);
    werte.texts.SprachTexte[195][kTextColumn] = QString::fromUtf8(ort);
    werte.texts.ButtonTexte[31] = QString::fromUtf8(navigation);
  };
  sprache("Alle Regionen", "Postleitzahl", "Ort", "Los");
  auto fenster = oeffneOhneServer();
  auto* staaten = fenster->findChild<QComboBox*>(QStringLiteral("SuchState"));
  auto* navigation = fenster->findChild<QPushButton*>(QStringLiteral("Navigation"));
  ASSERT_TRUE(staaten != nullptr && navigation != nullptr);
  ASSERT_EQ(staaten->count(), 2);
  // Looks through all labels of the window, so the test depends on the text shown and not on the
  // name of a label.
  const auto label = [&fenster](const QString& text) {
    const QList<QLabel*> labels = fenster->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&text](const QLabel* l) { return l->text() == text; });
  };
  ASSERT_TRUE(label(QStringLiteral("Postleitzahl / Ort")));
  // The width for the short caption is the measure for both later checks: the long caption must
  // make the button wider, and going back must return exactly this width.
  const int kurz = navigation->width();

  const auto umschalten = [&fenster] {
    QEvent umgeschaltet(languageSwitchedEvent());
    // sendEvent delivers the event before it returns, so the texts can be checked right after the
    // switch without waiting.
    QCoreApplication::sendEvent(fenster.get(), &umgeschaltet);
  };
  sprache("All regions", "Postcode", "City", "Navigation starten");
  umschalten();
  EXPECT_EQ(staaten->itemText(1), QStringLiteral("*All regions"));
  // The new texts must not rebuild the list wrongly: the state keeps its place and its number 4.
  EXPECT_EQ(staaten->itemData(0).toInt(), 4);
  EXPECT_TRUE(label(QStringLiteral("Postcode / City")));
  EXPECT_TRUE(testing::shownWhole(*navigation)) << navigation->width() << " for " << navigation->sizeHint().width();
  EXPECT_GT(navigation->width(), kurz);

  sprache("Alle Regionen", "Postleitzahl", "Ort", "Los");
  umschalten();
  EXPECT_EQ(staaten->itemText(1), QStringLiteral("*Alle Regionen"));
  EXPECT_TRUE(label(QStringLiteral("Postleitzahl / Ort")));
  EXPECT_EQ(navigation->width(), kurz) << "the row keeps the width of the long caption";
  EXPECT_TRUE(fenster->close());
}

TEST_F(ZielfensterTest, TheMouseWheelOnTheMapZoomsAndTheInstalledMapsAreListed) {
  QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM"));
  werte.texts.SprachName = QStringLiteral("english");
  auto fenster = oeffneOhneServer();
  auto* liste = fenster->findChild<QListWidget*>(QStringLiteral("MapOSMListBox"));
  ASSERT_NE(liste, nullptr);
  // With no map installed the list is not empty but holds one line saying so. The count stays 1
  // after a map is added, so the text has to be compared as well.
  EXPECT_EQ(liste->count(), 1);
  EXPECT_EQ(liste->item(0)->text(), QStringLiteral("No installed OSM-Maps found"));
  INISchreiben(QDir(programm.path()).filePath(QStringLiteral("Maps/OSM/Bayern.dat")), QStringLiteral("OSMMap"),
                          QStringLiteral("Date"), QStringLiteral("01.03.2026"));
  INISchreiben(QDir(programm.path()).filePath(QStringLiteral("Maps/OSM/Bayern.dat")), QStringLiteral("OSMMap"),
                          QStringLiteral("Name"), QStringLiteral("Bayern"));
  // The files were written behind the window's back; the list changes when it is read again and
  // the placeholder line gives way to the map.
  fenster->OSMMapsRead();
  ASSERT_EQ(liste->count(), 1);
  EXPECT_EQ(liste->item(0)->text(), QStringLiteral("01.03.2026 - Bayern (Setup)"));

  KartenFeld* karte = fenster->findChild<KartenFeld*>();
  ASSERT_NE(karte, nullptr);
  // Sends one wheel step straight to the map, 120 being the usual unit of a notch. A negative turn
  // zooms out.
  const auto rad = [karte](int drehung) {
    QWheelEvent ereignis(QPointF(10, 10), karte->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, drehung),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(karte, &ereignis);
  };
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 15);
  rad(-120);
  // A step out takes two levels and a step in one: from 15 down to 13, then up to 14. One notch
  // back therefore does not return to the start.
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 13);
  rad(120);
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 14);
  EXPECT_TRUE(fenster->close());
}

TEST_F(ZielfensterTest, TheLayoutRulesPlaceTheMapAndWidenANarrowWindow) {
  auto fenster = oeffneOhneServer();
  fenster->show();
  QWidget* karte = fenster->findChild<KartenFeld*>();
  ASSERT_NE(karte, nullptr);
  // 9750 x 7935 twips: the map 5475 x 7135 at (50, 50).
  EXPECT_EQ(fenster->size(), QSize(650, 529));
  // In twips divided by 15 and rounded: 5475 gives 365, 7135 gives 476 (475.67) and 50 gives 3
  // (3.33).
  EXPECT_EQ(karte->geometry(), QRect(3, 3, 365, 476));
  // Narrower than the window allows: it widens itself to 7000 twips, 466.67 and so 467 pixels. The
  // room beside the map stays at 9750 - 5475 = 4275 twips, which leaves the map 2725 twips or 182
  // pixels.
  fenster->resize(300, 400);
  EXPECT_TRUE(testing::waitUntil([&] { return fenster->width() == 467; }));
  EXPECT_EQ(fenster->width(), 467);  // 7000 twips
  EXPECT_EQ(karte->width(), 182);
  fenster->Starten_Click();
  EXPECT_TRUE(fenster->schalter().Vollansicht);
  EXPECT_EQ(karte->width(), fenster->width() - 7);
  // following: redrawn on the timer
  EXPECT_TRUE(testing::waitUntil([&] { return fenster->kompositor().fensterBild().width() == karte->width(); }));
  EXPECT_EQ(fenster->kompositor().fensterBild().width(), karte->width());
  testing::saveScreenshot(fenster->grab(), QStringLiteral("zielfenster_voll"));
  fenster->Starten_Click();
  fenster->findChild<QTabWidget*>()->setCurrentIndex(2);
  testing::saveScreenshot(fenster->grab(), QStringLiteral("zielfenster_karte"));
  EXPECT_TRUE(fenster->close());
}

// Compares the drawn picture with the transform that maps degrees to pixels. Both must agree at
// four points, each marked with its own colour, so a mirrored or shifted picture would show the
// wrong one.
TEST_F(ZielfensterTest, APictureShownWholeHasItsCalibratedPointsAtTheTransformsPixels) {
  // A square picture with coloured blocks around its reference points: shown whole, its height
  // fills the map and it lies in the map's middle.
  QImage bild(100, 100, QImage::Format_RGB32);
  bild.fill(Qt::white);
  const struct {
    QPoint pixel;
    QColor farbe;
    float lon, lat;
  } punkte[] = {{{20, 20}, Qt::red, 20.0f, 50.0f}, {{80, 20}, Qt::green, 21.0f, 50.0f},
                {{50, 80}, Qt::blue, 20.5f, 49.0f}, {{20, 80}, Qt::magenta, 20.0f, 49.0f}};
  for (const auto& p : punkte) bild.setPixelColor(p.pixel, p.farbe);
  for (const auto& p : punkte) {
    // Each block is 9 by 9 pixels around its point. The spare pixels absorb rounding and scaling,
    // so the test checks the place and not the last pixel.
    for (int dy = -4; dy <= 4; ++dy) {
      for (int dx = -4; dx <= 4; ++dx) bild.setPixelColor(p.pixel + QPoint(dx, dy), p.farbe);
    }
  }
  const QString maps = QDir(programm.path()).filePath(QStringLiteral("Maps"));
  ASSERT_TRUE(bild.save(QDir(maps).filePath(QStringLiteral("Rhein.png"))));
  const QString ini = QDir(maps).filePath(QStringLiteral("Maps.ini"));
  // Ties pixels to degrees: 20 to 80 across stand for 20 to 21 degrees, 20 to 80 down for 50 to
  // 49. The lower middle point at pixel 50 lies halfway and is therefore expected at 20.5 degrees.
  const std::pair<const char*, const char*> schluessel[] = {
      {"LeftTopLon", "20"}, {"RightTopLon", "21"}, {"RightTopLat", "50"}, {"MiddleBotLat", "49"},
      {"LeftTopX", "20"}, {"LeftTopY", "20"}, {"RightTopX", "80"}, {"RightTopY", "20"},
      {"MiddleBotX", "50"}, {"MiddleBotY", "80"}, {"LeftBotX", "20"}, {"LeftBotY", "80"},
      {"ShowStreet", "0"}, {"ShowCities", "0"}, {"ShowAreas", "0"}, {"ShowOther", "0"}};
  for (const auto& [key, wert] : schluessel) {
    INISchreiben(ini, QStringLiteral("Rhein"), QLatin1String(key), QLatin1String(wert));
  }
  auto fenster = oeffneOhneServer();
  // Much wider than high, so the square picture cannot fill the map's width. That gives it a
  // margin at the sides, and RandX has to be greater than 0.
  fenster->resize(1000, 529);
  fenster->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get(), testing::eventWaitMs()));
  KartenbildSeite& seite = fenster->kartenbildSeite();
  ASSERT_EQ(seite.MapListBox->count(), 1);
  seite.MapListBox->setCurrentRow(0);
  // Called directly after setting the row, in place of a mouse release on the list. The picture is
  // fetched right afterwards, before a timer can draw something else.
  seite.MapListBox_MouseUp();
  const QImage gezeigt = fenster->kompositor().fensterBild();
  KartenAnsicht& ansicht = fenster->ansicht();
  EXPECT_EQ(ansicht.AktKarte, 2);
  EXPECT_EQ(seite.LabelMapInfo->text(), QStringLiteral("Size: 100x100"));
  EXPECT_GT(ansicht.RandX, 0);
  // The zoom at which the picture fills the map follows; the drawing was the whole picture.
  EXPECT_GT(ansicht.ZoomWert, 0);
  // Back to the zoom value of the drawing just captured. With the value set afterwards the
  // transform would compute pixels for a different scale than the one in gezeigt.
  ansicht.ZoomWert = 0;
  for (const auto& p : punkte) {
    const BildPunkt b = ansicht.KoordZuBild(p.lon, p.lat, BildModus::Fensterpixel);
    EXPECT_EQ(gezeigt.pixelColor(qRound(b.x), qRound(b.y)), p.farbe) << p.lon << " " << p.lat;
  }
  // Outside the reference blocks the picture is white.
  const BildPunkt mitte = ansicht.KoordZuBild(20.5f, 49.5f, BildModus::Fensterpixel);
  // The middle corresponds to pixel (50, 50) of the source; the nearest block begins at row 76, so
  // white is expected here.
  EXPECT_EQ(gezeigt.pixelColor(qRound(mitte.x), qRound(mitte.y)), QColor(Qt::white));
  testing::saveScreenshot(gezeigt, QStringLiteral("bildkarte"));
  EXPECT_TRUE(fenster->close());
}

// Pid of the process owning a bus name.
qint64 besitzer(QDBusConnection verbindung, const QString& name) {
  return verbindung.interface()->servicePid(name).value();
}

// Two imports with the same extract. The first is held halfway to show that the window keeps
// drawing meanwhile and then runs to its end; during the second the map server is killed, and the
// window must report that once.
TEST_F(ZielfensterTest, NeverFrozenWhileTheMapServerImportsAndALostServerIsReportedOnce) {
  const QString quelle = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(quelle)) KORVIAN_MISSING_SHARED_DATA() << quelle.toStdString();
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  const QString osm = QDir(programm.path()).filePath(QStringLiteral("liechtenstein.osm"));
  // The import reads an unpacked file, so the extract is unpacked into the program folder first.
  // The output goes directly to the file and does not pass through this process.
  QProcess entpacken;
  entpacken.setStandardOutputFile(osm);
  entpacken.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), quelle});
  ASSERT_TRUE(entpacken.waitForFinished(testing::eventWaitMs()));
  QDBusConnection verbindung = bus.connect(QStringLiteral("fenster"));
  auto fenster = oeffneZielfenster(verbindung);
  AufgezeichneteServerEreignisse ereignisse;
  fenster->setzeServerEreignisse(&ereignisse);
  fenster->show();
  ASSERT_TRUE(fenster->server().OSMOK());

  // The import as the map page starts it, in the full view, held once it reads the extract's
  // ways until the window has been watched mid-import.
  QStringList stati;
  // Called on each round of a wait, because a status can be replaced by the next one at any time.
  // A text already noted is not added again.
  const auto statusMerken = [&] {
    const QString status = fenster->folge().OSMStatus;
    if (!status.isEmpty() && !stati.contains(status)) stati << status;
  };
  int ticks = 0;
  QObject::connect(&fenster->redrawTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
  OSMDataProxy* server = fenster->server().osm();
  {
    // The hold has to be written before StartImport, or the job could run past the ways before it
    // is told to stop there. The block ends the hold: the wait below for the import's end relies
    // on that.
    mapserver::testing::HeldJob mitten(holdFile(), QStringLiteral("StartImport"), QStringLiteral("Ways"));
    ASSERT_TRUE(mitten.written());
    server->setStatusTxt(QStringLiteral("Start OSM Import\r\n") + osm);
    server->StartImport(osm);
    fenster->Starten_Click();
    ASSERT_TRUE(testing::waitUntil([&] { return mitten.held(); }, testing::longWorkWaitMs()))
        << "the import never came to the extract's ways";
    // The window goes on redrawing and shows the import's status while the import runs.
    ticks = 0;
    ASSERT_TRUE(testing::waitUntil([&] {
      statusMerken();
      return ticks >= 1 && !stati.isEmpty();
    })) << ticks << " redraws, " << stati.size() << " states";
    // The map moved by hand away from the position is drawn at once, mid-import (following then
    // pauses for ten seconds).
    const int gebautVorher = fenster->kompositor().basiskarteGebaut();
    fenster->ShowFromExtern(9.60, 47.20, QString(), false);
    EXPECT_GT(fenster->kompositor().basiskarteGebaut(), gebautVorher);
    EXPECT_TRUE(mitten.held());
    // Result 2 marks the end of the import. Its absence confirms that the checks above really took
    // place during the job.
    EXPECT_FALSE(ereignisse.workEnde.contains(2)) << "the import ended while held";
  }
  // Other jobs (the vector layer's cache fill) may end first.
  ASSERT_TRUE(testing::waitUntil([&] {
    statusMerken();
    return ereignisse.workEnde.contains(2);
  }, testing::longWorkWaitMs())) << "no end of the import within the time";

  // The map server killed during the next import, held once it reads the extract's ways: one
  // notice, and the next window gets a new one.
  mapserver::testing::HeldJob halt(holdFile(), QStringLiteral("StartImport"), QStringLiteral("Ways"));
  ASSERT_TRUE(halt.written());
  server->StartImport(osm);
  // Asked for while the second import is under way, so it is the process doing the work. The last
  // check compares the new server with this number.
  const qint64 pid = besitzer(verbindung, QStringLiteral("org.korvian.Geoloom"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(testing::waitUntil([&] { return halt.held(); }));
  // The marker file of a running import must exist at this point, before the server is killed.
  EXPECT_TRUE(QFile::exists(QDir(programm.path()).filePath(QStringLiteral("Maps/OSM/Import.run"))));
  // Notices from the opening of the window are dropped, so the list afterwards holds just what the
  // loss of the server caused.
  hinweise.texte.clear();
  hinweise.kategorien.clear();
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  // Released after the kill and not before, so the import cannot continue and finish in between.
  // It also keeps the hold from applying to the server of the next window.
  halt.release();
  EXPECT_TRUE(testing::waitUntil([&] { return !fenster->server().OSMOK(); }));
  EXPECT_TRUE(testing::waitUntil([&] { return !hinweise.kategorien.isEmpty(); }));
  QCoreApplication::processEvents();  // a second notice of the same end would be queued by now
  EXPECT_EQ(hinweise.kategorien, QList<int>{3}) << hinweise.texte.join(QLatin1String(" | ")).toStdString();
  EXPECT_TRUE(fenster->close());  // without a map server the full view unloads
  auto neu = oeffneZielfenster(bus.connect(QStringLiteral("neu")));
  EXPECT_TRUE(neu->server().OSMOK());
  // A different process number proves that the new window started a server of its own and did not
  // meet the old one.
  EXPECT_NE(besitzer(verbindung, QStringLiteral("org.korvian.Geoloom")), pid);
  werte.Vollansicht = false;
}

TEST_F(ZielfensterTest, APlaceTypedIntoThePlaceBoxIsListedAndBecomesTheDestination) {
  // These tests share one set of imported maps; the program folder is pointed at it before
  // opening. The search reads the imported data, so the window itself needs no map server here.
  testing::LiechtensteinKarten& karten = testing::LiechtensteinKarten::get();
  KORVIAN_NEED_LIECHTENSTEIN(karten);
  werte.ProgrammPfad = karten.pfad();
  werte.texts.SprachTexte[130][kTextColumn] = QStringLiteral("Suche ...");
  auto fenster = oeffneOhneServer();
  fenster->show();
  fenster->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get(), testing::eventWaitMs()));
  auto* box = fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"));
  auto* orte = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
  auto* strassen = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis2"));
  ASSERT_TRUE(box != nullptr && orte != nullptr && strassen != nullptr);
  // The history may already have entries from the load, so its length is noted and the later check
  // expects one more.
  const int verlauf = box->count();
  box->setFocus();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("Vad"));
  ASSERT_TRUE(testing::waitUntil([&] { return orte->count() > 0; }));
  EXPECT_TRUE(orte->item(0)->text().startsWith(QStringLiteral("Vaduz"))) << orte->item(0)->text().toStdString();
  EXPECT_EQ(orte->currentRow(), 0);
  // No click is made: the first hit becomes the destination as soon as the list is filled. The
  // tolerance of 0.02 degrees allows for where the map places the centre of Vaduz.
  EXPECT_NEAR(werte.ZielPunkt.Laenge, 9.52, 0.02);
  EXPECT_NEAR(werte.ZielPunkt.Breite.toDouble(), 47.14, 0.02);
  ASSERT_EQ(strassen->count(), 1);
  EXPECT_EQ(strassen->item(0)->text(), QStringLiteral("Suche ..."));
  EXPECT_EQ(fenster->suche().suchStrTag, QStringLiteral("LOAD")) << "the streets of the place are loaded next";
  // Emitted by hand in place of the map server's answer. Result 10 reaches strassenSucheWeiter,
  // which tells the search that the streets are there.
  emit fenster->server().WorkEnde(10, QString());
  EXPECT_EQ(fenster->suche().suchStrTag, QStringLiteral("TRUE")) << "the streets are there: the search runs";
  // Leaving the box puts its text on top of its history.
  strassen->setFocus();
  // "Vad" has three characters, the shortest text that merkeSuchtext keeps. The place found,
  // "Vaduz", is not what enters the history.
  ASSERT_TRUE(testing::waitUntil([&] { return box->count() == verlauf + 1; }));
  EXPECT_EQ(box->itemText(0), QStringLiteral("Vad"));
  EXPECT_EQ(box->currentText(), QStringLiteral("Vad"));
}

TEST_F(ZielfensterTest, ServerEventEightReleasesTheMapServerAndTheNextRequestMakesANewOne) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  auto fenster = oeffneZielfenster(bus.connect(QStringLiteral("fenster")));
  AufgezeichneteServerEreignisse ereignisse;
  fenster->setzeServerEreignisse(&ereignisse);
  ASSERT_TRUE(fenster->server().OSMOK());
  // Lets the server object report result 8 as if it had come over the bus, so no real job has to
  // end this way.
  QMetaObject::invokeMethod(fenster->server().osm(), "relayWorkEnde", Q_ARG(quint8, 8), Q_ARG(QString, QString()));
  ASSERT_TRUE(testing::waitUntil([&] { return !fenster->server().OSMOK(); }));
  EXPECT_EQ(ereignisse.workEnde, QList<int>{8});
  EXPECT_TRUE(hinweise.texte.isEmpty()) << "a released server is no failure";

  auto* navigation = fenster->findChild<QPushButton*>(QStringLiteral("Navigation"));
  // No map is installed, so the button may be disabled, and click() on a disabled button does
  // nothing.
  navigation->setEnabled(true);
  werte.ZielPunkt.Laenge = 9.51f;
  werte.ZielPunkt.Breite = 47.16;
  navigation->click();
  EXPECT_TRUE(fenster->server().OSMOK());
  // The new server's answer reaches the window: its events are bound again.
  EXPECT_TRUE(testing::waitUntil([&] { return ereignisse.workEnde.size() > 1; }));
  // ereignisse is declared after fenster and so destroyed before it; the window has to let go of
  // the receiver first.
  fenster->setzeServerEreignisse(nullptr);
}

TEST_F(ZielfensterTest, TheOnScreenKeyboardOpensUnderTheMapAndTypesIntoThePlaceBox) {
  // The list is replaced by one of 260 entries so that index 212 is valid and the settings not
  // named here are off.
  werte.settings.EinstCheck = QList<bool>(260, false);
  werte.settings.EinstCheck[140] = true;  // QWERTZ
  werte.settings.EinstCheck[212] = true;  // the keyboard opens with the search boxes
  werte.texts.SprachName = QStringLiteral("german");
  auto fenster = oeffneOhneServer();
  fenster->resize(1024, 768);
  fenster->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get(), testing::eventWaitMs()));
  auto* karte = fenster->findChild<KartenFeld*>();
  auto* tastatur = fenster->findChild<QLabel*>(QStringLiteral("TouchKey"));
  auto* ort = fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"));
  ASSERT_TRUE(karte != nullptr && tastatur != nullptr && ort != nullptr);
  // The reason matters: focus given back by a closing popup or a returning window is not treated
  // as a visit and would open no keyboard.
  ort->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(tastatur->isVisible());
  // 768 px are 11520 twips: the map keeps 11520 - 3500 twips, the keyboard fills the rest but 750.
  const int kartenHoehe = qRound((11520 - 3500) / 15.0);
  EXPECT_EQ(karte->height(), kartenHoehe);
  EXPECT_EQ(tastatur->geometry().top(), karte->geometry().bottom() + 1);
  EXPECT_EQ(tastatur->x(), karte->x());
  EXPECT_EQ(tastatur->width(), karte->width());
  EXPECT_EQ(tastatur->geometry().bottom() + 1, qRound((11520 - 750) / 15.0));

  // The key in the sixth column of the top row is "Z" in the QWERTZ layout.
  const double spalte = tastatur->width() / static_cast<double>(touchPage(0, true, true).columns);
  const int zeile = tastatur->height() / 4;
  QTest::mouseClick(tastatur, Qt::LeftButton, {}, QPoint(qRound(spalte * 5.5), zeile / 2));
  EXPECT_EQ(ort->currentText(), QStringLiteral("Z"));

  // A key of the hardware keyboard in the box hides the on-screen keyboard again.
  QTest::keyClick(ort, Qt::Key_U);
  EXPECT_FALSE(tastatur->isVisible());
  EXPECT_EQ(ort->currentText(), QStringLiteral("Zu"));
  EXPECT_GT(karte->height(), kartenHoehe + 100) << "the map takes the keyboard's room back";
  // The same in the street box.
  auto* strasse = fenster->findChild<QComboBox*>(QStringLiteral("SuchStr"));
  strasse->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(tastatur->isVisible());
  EXPECT_EQ(karte->height(), kartenHoehe);
  QTest::keyClick(strasse, Qt::Key_A);
  EXPECT_FALSE(tastatur->isVisible());
  EXPECT_GT(karte->height(), kartenHoehe + 100);
  // The full view hides the keyboard: the map takes the whole window.
  strasse->clearFocus();
  strasse->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(tastatur->isVisible());
  fenster->Starten_Click();
  EXPECT_FALSE(tastatur->isVisible());
  fenster->Starten_Click();

  // Ctrl+R in the place box shows the route-choice slider.
  auto* routenwahl = fenster->findChild<QSlider*>(QStringLiteral("Slider_Route"));
  ASSERT_NE(routenwahl, nullptr);
  EXPECT_FALSE(routenwahl->isVisible());
  QTest::keyClick(ort, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(routenwahl->isVisible());
  // The text is unchanged because the window uses the key up before the box sees it.
  EXPECT_EQ(ort->currentText(), QStringLiteral("Zu"));
}

TEST_F(ZielfensterTest, ThePoiPageIsShownOnlyWithTheShippedDefinitions) {
  const QString kNichtGefunden = QStringLiteral("OSM POI-Database not found. Please run setup again.");
  // Moves the file aside so that the load does not find it. The block below destroys the first
  // window before the file comes back and the second one is opened.
  ASSERT_TRUE(QFile::rename(poiDaten(), poiDaten() + QStringLiteral(".weg")));
  {
    auto fenster = oeffneOhneServer();
    auto* tabs = fenster->findChild<QTabWidget*>();
    // The page is found through its widget, so the test does not depend on its position among the
    // tabs.
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(&fenster->poiSeite())));
    EXPECT_TRUE(hinweise.texte.contains(kNichtGefunden));
  }
  ASSERT_TRUE(QFile::rename(poiDaten() + QStringLiteral(".weg"), poiDaten()));
  hinweise.texte.clear();
  auto fenster = oeffneOhneServer();
  auto* tabs = fenster->findChild<QTabWidget*>();
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(&fenster->poiSeite())));
  EXPECT_FALSE(hinweise.texte.contains(kNichtGefunden));
  // A visible page could still be empty; the node from the shipped file shows that the tree was
  // filled.
  ASSERT_NE(fenster->poiSeite().knoten(QStringLiteral("C21235")), nullptr);
}

}  // namespace
}  // namespace korvian
