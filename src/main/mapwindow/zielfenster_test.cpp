/*
 * Exercises the map window with map servers on a private session bus and with registry and program
 * folder in temporary directories, so nothing of the user's session is touched. The window works
 * on the fixture's werte and fix by reference: a test sets values there before or after opening
 * and reads the effects back from the same objects. Failure cases open a second bus with an empty
 * folder, on which the map server cannot be started.
 */
#include "main/mapwindow/zielfenster.h"

#include "common/debug_log.h"
#include "common/testing/widget_application.h"
#include "main/gps/gps_fix.h"
#include "main/mapwindow/kartenfenster.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/program_values.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/registry.h"

#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Upper limit for a map server to leave the bus after unloading.
constexpr int kWaitMs = 20000;

// Windows are created inside the tests and therefore destroyed before the fixture's bus, settings
// and log, which they refer to. store has to be declared before storeFolder, which takes its path.
class ZielfensterTest : public ::testing::Test {
 protected:
  ZielfensterTest() {
    // Qt needs the application object before the first widget is made.
    testing::widgetApplication();
    QDir(programm.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(programm.path()).mkpath(QStringLiteral("Maps/Garmin"));
    QDir(programm.path()).mkpath(QStringLiteral("Data/Debug"));
    werte.ProgrammPfad = programm.path();
    // 200 empty entries make the indexes used here valid: 25 for the zoom step, 121 for the Garmin
    // map and 156 for the symbol size.
    werte.settings.EinstWerte[1] = QStringList(200, QString());
    werte.settings.EinstWerte[1][25] = QStringLiteral("20");
    werte.texts.SprachTexte[78][kTextColumn] = QStringLiteral("Kartenansicht");
    fix.Laenge = 9.52;
    fix.Breite = 47.14;
    fix.Geschwindigkeit = 40;
    log.setFolder(programm.path());
  }
  // The rectangle matters only with ausMenu; otherwise the window takes its stored or default
  // place.
  std::unique_ptr<Zielfenster> oeffne(QDBusConnection verbindung, bool ausMenu = false) {
    return std::make_unique<Zielfenster>(werte, fix, hinweise, log,
                                         TrackNachbarn{prompts, tracking, wegpunkte}, verbindung,
                                         ausMenu, QRect(5, 6, 700, 500));
  }
  // Gives an empty string for a value that was never written, which the touch menu test relies on.
  QString registry(const char* key, const char* name) const {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QLatin1String(key), QLatin1String(name));
  }

  QTemporaryDir programm;
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  dbus::testing::PrivateSessionBus bus;
  ProgramValues werte;
  GpsFix fix;
  testing::AufgezeichneteHinweise hinweise;
  testing::RecordingPrompts prompts;
  testing::AufgezeichnetesTracking tracking;
  testing::EigeneWegpunktTabelle wegpunkte;
  DebugLog log;
};

TEST_F(ZielfensterTest, LoadsClosesAndKeepsItsValues) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  // The stored width counts 15 units to a pixel: 9750 / 15 = 650.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Zielfenster"),
                            QStringLiteral("WinWidth"), QStringLiteral("9750"));
  auto fenster = oeffne(bus.connect(QStringLiteral("fenster")));
  EXPECT_EQ(fenster->width(), 650);
  EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Kartenansicht"));
  EXPECT_EQ(fenster->ansicht().ZoomStufe, 15);  // stored 20
  EXPECT_EQ(fenster->ansicht().AktKarte, 1);    // no picture maps: the world map
  EXPECT_TRUE(fenster->server().OSMOK());
  EXPECT_TRUE(fenster->server().GarminOK());
  // The wait that follows runs the event loop, without which no timer would fire. Its 300 ms are
  // far below the 13 s of the automatic start, so the set-up pages stay.
  fenster->show();
  // Shown and laid out, the follow timer draws the world map around the position.
  QTest::qWait(300);
  const QImage bild = fenster->kompositor().fensterBild();
  ASSERT_FALSE(bild.isNull());
  EXPECT_EQ(bild.pixelColor(2, 2), QColor(230, 230, 230));
  fenster->grab().save(QStringLiteral("/tmp/korvian_zielfenster.png"));

  // The full view: closing only hides and keeps the servers.
  fenster->Starten_Click();
  EXPECT_TRUE(werte.Vollansicht);
  EXPECT_TRUE(fenster->findChild<QTabWidget*>()->isHidden());
  // close() reports false because the close event was ignored, although the window is hidden.
  EXPECT_FALSE(fenster->close());
  EXPECT_FALSE(fenster->isVisible());
  EXPECT_TRUE(fenster->server().OSMOK());

  // Leaving the full view lifts the hold, so the next close unloads. The window is still hidden,
  // but close() sends its event all the same.
  fenster->Starten_Click();
  EXPECT_FALSE(werte.Vollansicht);
  EXPECT_TRUE(fenster->close());
  EXPECT_TRUE(fenster->entladen());
  EXPECT_FALSE(fenster->server().OSMOK());
  // The step goes back to the index it was loaded from: 20 was stored, 15 loaded, and following
  // has moved it to 14.
  EXPECT_EQ(werte.settings.EinstWerte[1][25], QStringLiteral("14"));  // auto zoom at 40 km/h
  EXPECT_EQ(werte.settings.EinstWerte[1][156], QStringLiteral("3"));
  // Saved from the geometry at closing: 650 * 15 = 9750.
  EXPECT_EQ(registry("Software\\Korvian\\Zielfenster", "WinWidth"), QStringLiteral("9750"));
  // SuchState has no entries, so its index is -1.
  EXPECT_EQ(registry("Software\\Korvian\\Navigation\\LastSearch", "State"), QStringLiteral("-1"));
  EXPECT_TRUE(bus.waitForName(QStringLiteral("org.korvian.Geoloom"), false, kWaitMs));
}

TEST_F(ZielfensterTest, OpenedFromTheTouchMenuSavesNoPlace) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  auto fenster = oeffne(bus.connect(QStringLiteral("fenster")), true);
  EXPECT_EQ(fenster->tag(), QStringLiteral("Menu"));
  EXPECT_EQ(fenster->geometry(), QRect(5, 6, 700, 500));
  fenster->close();
  EXPECT_TRUE(fenster->entladen());
  // Only the place is left out; the search history in the next line is written as usual.
  EXPECT_TRUE(registry("Software\\Korvian\\Zielfenster", "WinWidth").isEmpty());
  EXPECT_EQ(registry("Software\\Korvian\\Navigation\\LastSearch", "State"), QStringLiteral("-1"));
}

TEST_F(ZielfensterTest, AMapServerThatCannotBeStartedDisablesTheRouteButtons) {
  QTemporaryDir leer;
  // The empty folder gives this bus no server to start.
  dbus::testing::PrivateSessionBus ohneServer(QProcessEnvironment::systemEnvironment(), leer.path());
  ASSERT_TRUE(ohneServer.isRunning()) << ohneServer.error().toStdString();
  auto fenster = oeffne(ohneServer.connect(QStringLiteral("fenster")));
  EXPECT_EQ(hinweise.texte, QStringList{QStringLiteral("OSM-Modul Error. Please install Korvian new.")});
  for (const char* name : {"Navigation", "Home", "Favorit"}) {
    EXPECT_FALSE(fenster->findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
  }
  // Without the map server, closing in the full view unloads.
  fenster->Starten_Click();
  EXPECT_TRUE(fenster->close());
}

// Runs on a bus without map server, since the switch and the navigation status do not depend on
// one.
TEST_F(ZielfensterTest, TheStartSwitchShowsADestinationWithoutRouteAndLeavingResetsIt) {
  QTemporaryDir leer;
  dbus::testing::PrivateSessionBus ohneServer(QProcessEnvironment::systemEnvironment(), leer.path());
  ASSERT_TRUE(ohneServer.isRunning()) << ohneServer.error().toStdString();
  auto fenster = oeffne(ohneServer.connect(QStringLiteral("fenster")));
  // No destination text: guidance stays as it is.
  fenster->Starten_Click();
  EXPECT_EQ(werte.NaviStatus.Fuehrung, 0);
  EXPECT_TRUE(fenster->schalter().Timer_Zoom.an);
  EXPECT_TRUE(fenster->schalter().Timer_Fokus.an);
  fenster->Starten_Click();
  EXPECT_FALSE(fenster->schalter().Vollansicht);
  // The window is never shown here, so isVisible would be false in either view; isHidden tells
  // whether the pages themselves were hidden.
  EXPECT_FALSE(fenster->findChild<QTabWidget*>()->isHidden());

  fenster->kompositor().lage.ZielText = QStringLiteral("Vaduz");
  // A value other than 0, so that the reset to 0 below can be seen.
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

TEST_F(ZielfensterTest, TheMainWindowHoldsTheMapWindow) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  int gemacht = 0;
  // Counts the windows made and gives each its own connection name. The holder calls this only
  // when it needs a window, so the count shows whether one was reused.
  Kartenfenster karte(werte, [&](bool ausMenu) {
    ++gemacht;
    return oeffne(bus.connect(QStringLiteral("fenster%1").arg(gemacht)), ausMenu);
  });
  EXPECT_FALSE(karte.geladen());
  karte.wach(false);  // nothing loaded: nothing to do
  Zielfenster& fenster = karte.zeige();
  EXPECT_TRUE(karte.geladen());
  EXPECT_TRUE(fenster.isVisible());
  // Showing again must reuse the loaded window, hence still one made.
  karte.zeige();
  EXPECT_EQ(gemacht, 1);

  // Suspend and resume: the redraw timer stops and runs again.
  fenster.Starten_Click();
  EXPECT_TRUE(fenster.redrawTimer().isActive());
  karte.wach(false);
  EXPECT_FALSE(fenster.redrawTimer().isActive());
  karte.wach(true);
  EXPECT_TRUE(fenster.redrawTimer().isActive());

  // The map import shows it modally with the calibration box ticked until it is closed; in the
  // full view closing only hides.
  QTimer::singleShot(100, &fenster, [&] {
    // Runs while zeigeModal below is blocking. It has to be scheduled beforehand, and its close()
    // is what lets zeigeModal return.
    EXPECT_TRUE(fenster.isModal());
    EXPECT_TRUE(fenster.MapKalib());
    fenster.close();
  });
  karte.zeigeModal();
  // The full view is still on from the switch above, so the window is hidden but stays loaded.
  EXPECT_TRUE(karte.geladen());
  EXPECT_FALSE(fenster.isVisible());
  EXPECT_FALSE(fenster.MapKalib());

  // The program's end clears the full view's hold and unloads; the window is freed afterwards.
  werte.WindowsEnde = true;
  karte.entladeZumEnde();
  EXPECT_FALSE(werte.Vollansicht);
  EXPECT_FALSE(karte.geladen());
  // The window is freed through the event loop, so the loop must run before the pointer is
  // checked. The reference fenster must not be used after this.
  QTest::qWait(50);
  EXPECT_EQ(karte.fenster(), nullptr);
}

TEST_F(ZielfensterTest, APositionFromAnotherWindowIsShownAndTimed) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  // The info text needs its template, and a daily distance must be set for ShowFromExtern to take
  // over the destination text.
  werte.texts.SprachTexte[139][2] = QStringLiteral("#1 | #2");
  werte.settings.EinstSWerte = QList<QVariant>(30);
  werte.settings.EinstSWerte[20] = QStringLiteral("100");
  werte.settings.EinstSWerte[19] = QTime(2, 0);
  auto fenster = oeffne(bus.connect(QStringLiteral("fenster")));
  // Above the limit of 300, so showing the place must reset it to 50.
  fenster->ansicht().ZoomWert = 500;
  fenster->ShowFromExtern(9.60, 47.20, QStringLiteral("Vaduz"), false);
  EXPECT_TRUE(fenster->isVisible());
  EXPECT_TRUE(fenster->ZielInfo().endsWith(QStringLiteral(" min"))) << fenster->ZielInfo().toStdString();
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Vaduz"));
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.60f);
  EXPECT_EQ(fenster->ansicht().ZoomWert, 50);
  // Following and auto zoom must be off, or the next tick would move the map away from the place
  // shown.
  EXPECT_FALSE(fenster->schalter().SKarte);
  EXPECT_FALSE(fenster->schalter().ZoomAuto);

  // In the full view the destination stays and following resumes after ten seconds.
  fenster->Starten_Click();
  // Differs from the 9.70 passed next, so the check can tell a restored destination from an
  // overwritten one.
  werte.ZielPunkt.Laenge = 9.52f;
  fenster->ShowFromExtern(9.70, 47.30, QStringLiteral("Schaan"), false);
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.52f);
  EXPECT_EQ(fenster->kompositor().lage.ZielText, QStringLiteral("Vaduz"));
  EXPECT_EQ(fenster->redrawTimer().interval(), 10000);
  EXPECT_TRUE(fenster->redrawTimer().isActive());
  // Back to the set-up pages, because in the full view close() would only hide and return false.
  fenster->Starten_Click();
  EXPECT_TRUE(fenster->close());
}

}  // namespace
}  // namespace korvian
