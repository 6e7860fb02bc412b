// The traffic window in the program: shown from the POI menu in its placements, closed, fed by
// the decoding, and carried by the design files.
#include "main/app/traffic_poi/traffic_window_parts.h"

#include "common/files/ini_file.h"
#include "platform/dao/handles/recordset.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/app/traffic_poi/poi_parts.h"
#include "main/app/testing/traffic_program.h"
#include "main/app/windows/program_design_host.h"
#include "main/app/windows/window_service_parts.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/shell/testing/program_parts_fixture.h"
#include "main/shell/testing/recording_prompts.h"
#include "main/shell/main_window/window_control.h"
#include "main/poi/store/poi_store.h"
#include "main/traffic/window/tmc_info.h"
#include "platform/settings/registry.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Index into the `EinstCheck` settings that the store test switches on before it calls
// `POIAnzeige`.
constexpr int kPoiWarnungen = 240;

// The main window with the parts the traffic window lives among.
struct VerkehrsfensterProgramm : testing::VerkehrsProgramm {
  // The base part is built first, so its window, message list, fix and traffic window exist when
  // the members below take references to them. The captions are set in the body, before a test
  // loads the traffic window at its first use; the placement test compares the close button with
  // exactly these two texts.
  VerkehrsfensterProgramm(const QString& pfad, WindowPrompts* prompts, ClockShift& zeit)
      : VerkehrsProgramm(pfad, prompts, zeit), poi(window, vorlagen, meldungen, zeit, gps.fix(), verkehrsfenster) {
    ProgramValues& values = window.values();
    values.texts.SprachTexte[81][kTextColumn] = QStringLiteral("Menü");
    values.texts.ButtonTexte[4] = QStringLiteral("Schließen");
    window.show();
    QApplication::processEvents();
  }

  // The order of these members matters: the host takes the services and the design takes the host,
  // so each must stand after what it refers to. Destruction runs the other way round.
  WindowServiceParts dienste{window};
  ProgramDesignHost host{window, gps, verkehrsfenster, dienste};
  InstrumentDesign design{window, host};
  PoiParts poi;
};

using TrafficWindowPartsTest = testing::ProgrammTeileTest<VerkehrsfensterProgramm>;

// One loaded window goes through all three placements in turn, so each pass also shows that
// nothing of the previous placement sticks to the tag, the button caption or the menu tick.
TEST_F(TrafficWindowPartsTest, ShownInItsPlacementsAndClosedAgain) {
  struct Fall {
    WindowPlacement platz;
    const char* tag;
    // Null where the close button's caption is not checked, as in the embedded case.
    const char* schliessen;
  };
  GPSWindow& haupt = p.window;
  haupt.setGeometry(30, 40, 800, 480);
  for (const Fall fall : {Fall{WindowPlacement::Free, "", "Schließen"}, Fall{WindowPlacement::TouchMenu, "Menu", "Menü"},
                          Fall{WindowPlacement::Embedded, "Emb", nullptr}}) {
    SCOPED_TRACE(fall.tag);
    // Ticked by hand, because the test calls `zeigen` directly and not through the menu; otherwise
    // the check after `schliessen` would pass without the tick ever having been cleared.
    haupt.menus().setTicked(MenuArray::MPOI, 3, true);
    p.verkehrsfenster.zeigen(fall.platz);
    QApplication::processEvents();
    TMCInfo& f = p.verkehrsfenster.fenster();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Tag, QLatin1String(fall.tag));
    if (fall.schliessen != nullptr) {
      EXPECT_EQ(f.button(QStringLiteral("Command4"))->text(), QString::fromUtf8(fall.schliessen));
    }
    if (fall.platz == WindowPlacement::TouchMenu) {
      // Over the main window means the very same rectangle, here 800 by 480 at (30, 40).
      EXPECT_EQ(f.geometry(), haupt.geometry());
    }
    if (fall.platz == WindowPlacement::Embedded) {
      // Embedding also changes the main window: it takes this title, while the traffic window sits
      // at the origin.
      EXPECT_EQ(haupt.windowTitle(), u"Embedded...");
      EXPECT_EQ(f.pos(), QPoint(0, 0));
    }
    if (fall.platz == WindowPlacement::Free) testing::saveScreenshot(f.grab(), QStringLiteral("traffic_window"));
    p.verkehrsfenster.schliessen();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(haupt.menus().ticked(MenuArray::MPOI, 3));
    // Puts the main window back to its normal state before the next placement starts.
    haupt.showNormal();
  }
}

// The decoding names the window and sorts it once it is loaded; the menu's last step empties the
// station's logo code; at the end it unloads and stays closed.
TEST_F(TrafficWindowPartsTest, DecodingAndMenusReachTheLoadedWindow) {
  // Has to come before `fenster()`, because that call itself loads the window.
  EXPECT_FALSE(p.verkehrsfenster.geladen());
  TMCInfo& f = p.verkehrsfenster.fenster();
  // An assertion and not an expectation: calling an empty `std::function` would throw, so the test
  // stops here if the hook was not set.
  ASSERT_TRUE(p.traffic.fensterTitel);
  p.traffic.fensterTitel(QStringLiteral("3 Meldungen"));
  EXPECT_EQ(f.windowTitle(), u"3 Meldungen");
  ASSERT_TRUE(p.traffic.sortieren);

  // Any text that is not empty will do; it makes the emptying visible.
  p.traffic.zustand().sender().piText = QStringLiteral("-");
  p.verkehrsfenster.senderLogoLoeschen();
  EXPECT_TRUE(p.traffic.zustand().sender().piText.isEmpty());

  p.verkehrsfenster.setCommand8Caption(QStringLiteral("Abruf läuft"));
  EXPECT_EQ(f.button(QStringLiteral("Command8"))->text(), u"Abruf läuft");

  p.verkehrsfenster.zeigen(WindowPlacement::Free);
  f.showMinimized();
  p.verkehrsfenster.normalisieren();
  EXPECT_FALSE(f.isMinimized());
  // `f` is still used afterwards, so unloading may hide and close the window but must not destroy
  // the object while the parts exist.
  p.verkehrsfenster.entladen();
  EXPECT_FALSE(f.isVisible());
}

// The housekeeping tick never loads the window; once it is shown it sets the caption, the speed
// line and the station logo.
TEST_F(TrafficWindowPartsTest, HousekeepingRefreshesOnlyALoadedWindow) {
  TrafficWindowParts& v = p.verkehrsfenster;
  EXPECT_FALSE(v.sichtbar());
  EXPECT_TRUE(v.picListLeer());
  // From here to the `geladen` check the calls run without a window. They must cope with that and
  // must not go through `fenster()`, which would load it.
  v.sortieren();
  v.meldungenAnzeigen();
  v.keineMeldungen(QStringLiteral("Keine Meldungen"));
  v.geschwindigkeit(QStringLiteral("88 km/h"));
  EXPECT_FALSE(v.geladen());

  v.zeigen(WindowPlacement::Free);
  ASSERT_TRUE(v.sichtbar());
  TMCInfo& f = v.fenster();
  v.keineMeldungen(QStringLiteral("Keine Meldungen"));
  EXPECT_EQ(v.titel(), u"Keine Meldungen");
  // The title is read back and extended, as a caller that appends the station name does: "Keine
  // Meldungen" becomes "Keine Meldungen - SWR3".
  v.setzeTitel(v.titel() + QStringLiteral(" - SWR3"));
  EXPECT_EQ(f.windowTitle(), u"Keine Meldungen - SWR3");
  v.geschwindigkeit(QStringLiteral("88 km/h"));
  EXPECT_EQ(f.TMCGeschwindigkeit().text(), u"88 km/h");

  // A single colour survives stretching to whatever size the label has, so the centre pixel is
  // blue if the picture was drawn at all.
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  const QString datei = ordner.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(logo.save(datei));
  v.radioLogo(datei);
  const QLabel* radio = f.findChild<QLabel*>(QStringLiteral("RadioPic"));
  ASSERT_NE(radio, nullptr);
  const QImage gezeigt = radio->pixmap().toImage();
  ASSERT_FALSE(gezeigt.isNull());
  EXPECT_EQ(gezeigt.pixelColor(gezeigt.width() / 2, gezeigt.height() / 2), QColor(Qt::blue));
  v.schliessen();
}

// The POI store fills the message table around the position, and the traffic window loaded
// afterwards lists the store's groups.
TEST_F(TrafficWindowPartsTest, ThePoiStoreFillsTheTableTheWindowLists) {
  p.window.values().settings.EinstCheck[kPoiWarnungen] = true;
  const PoiPfade pfade(ordner.path());
  ASSERT_TRUE(ensurePoiStore(pfade));
  {
    // The block limits the life of the handle and its recordset, so both are gone before
    // `POIAnzeige` reads the store.
    PoiStoreHandle store(pfade);
    createPoiGroupTable(store.database(), QStringLiteral("Tankstellen"), PoiTabellenArt::Einfach);
    dao::Recordset rs = store.database().OpenRecordset(QStringLiteral("Tankstellen"));
    rs.AddNew();
    // Both coordinates lie 0.0005 degrees from the position set below (9.0, 48.0). That is about
    // 56 m to the north and 37 m to the east, so roughly 67 m away.
    rs.Fields("Longitude") = 9.0005;
    rs.Fields("Latitude") = 48.0005;
    rs.Fields("Text") = QStringLiteral("Tankstelle am Ring");
    rs.Update();
    rs.Close();
  }
  // The section has the same name as the group's table; this entry marks the group as active.
  INISchreiben(pfade.settings(), QStringLiteral("Tankstellen"), QStringLiteral("Active"), QStringLiteral("1"));
  p.gps.fix().Breite = 48.0;
  p.gps.fix().Laenge = 9.0;

  // The neighbours must be set before the window is loaded, which happens here with `zeigen`
  // further down.
  p.verkehrsfenster.nachbarn().gruppen = &p.poi.gruppen();
  p.poi.POIAnzeige();
  ASSERT_EQ(p.meldungen.MeldungsAnzahl(), 1);
  // The message table counts from 1, so with one message the entry is at index 1.
  EXPECT_TRUE(p.meldungen[1].Title.contains(u"Tankstelle am Ring")) << p.meldungen[1].Title.toStdString();

  p.verkehrsfenster.zeigen(WindowPlacement::Free);
  p.verkehrsfenster.INITForm();
  const auto* liste = p.verkehrsfenster.fenster().findChild<QTreeWidget*>(QStringLiteral("POIList"));
  ASSERT_NE(liste, nullptr);
  QStringList zeilen;
  // The iterator takes only a non-const tree, hence the cast; the loop just reads. It walks nested
  // items too, so the group is found at whatever level it is listed.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(liste)); *it; ++it) zeilen << (*it)->text(0);
  EXPECT_TRUE(zeilen.join('|').contains(u"Tankstellen")) << zeilen.join('|').toStdString();

  p.verkehrsfenster.schliessen();
}

// Saving sets the traffic window normal first and writes its own section after the instrument
// window's objects; a fresh program reads place, size and font back.
TEST_F(TrafficWindowPartsTest, DesignFilesCarryTheTrafficWindow) {
  TMCInfo& f = p.verkehrsfenster.fenster();
  f.show();
  f.setGeometry(50, 40, 640, 420);
  QFont schrift = f.font();
  schrift.setPointSizeF(11);
  schrift.setBold(true);
  f.setFont(schrift);
  f.TMCGeschwindigkeit().setFontSize(18);
  QApplication::processEvents();
  // Size and frame width are taken while the window is still normal, after the events have settled
  // its geometry. They are the reference for the file and for the second program.
  const QRect gespeichert = f.geometry();
  const int aussenBreite = f.frameGeometry().width();
  // Minimised on purpose, so that saving has to bring the window back before it can write a usable
  // size.
  f.showMinimized();
  QApplication::processEvents();

  const QString datei = ordner.filePath(QStringLiteral("Design/Verkehr.kvd"));
  QDir().mkpath(ordner.filePath(QStringLiteral("Design")));
  p.design.files().DesignSpeichern(datei, false);
  EXPECT_FALSE(f.isMinimized());
  EXPECT_EQ(SystemAPI::INILesen(datei, "TMCInfo", "WinWidth"), QString::number(aussenBreite));  // with the frame
  EXPECT_EQ(SystemAPI::INILesen(datei, "TMCInfo", "FontBold"), u"1");
  EXPECT_TRUE(SystemAPI::INILesen(datei, "TMCInfo", "PosTop").isEmpty());  // forms keep no place
  EXPECT_EQ(SystemAPI::INILesen(datei, "TMCGeschwindigkeit", "FontSize"), u"18");

  QTemporaryDir zweiter;
  // A second program with its own folder, sharing only the prompts and the clock. The first one's
  // settings are out of its reach, so the matching values come from the design file.
  VerkehrsfensterProgramm frisch{zweiter.path(), &prompts, zeit};
  TMCInfo& neu = frisch.verkehrsfenster.fenster();
  neu.show();
  // Differs from the saved 640 by 420, so equal sizes afterwards prove that loading changed the
  // window.
  neu.setGeometry(10, 10, 500, 300);
  QApplication::processEvents();
  frisch.design.files().DesignLaden(datei);
  QApplication::processEvents();
  // Only the size is compared, not the position, because the file holds no place for a form.
  EXPECT_EQ(neu.size(), gespeichert.size());
  EXPECT_TRUE(neu.font().bold());
  EXPECT_EQ(neu.font().pointSizeF(), 11);
  EXPECT_EQ(neu.TMCGeschwindigkeit().FontSize(), 18);
}

// A layout's redraw request reaches the GPS loop, which takes it: a request left pending made the
// next log playback end at once.
TEST_F(TrafficWindowPartsTest, TheDesignsRedrawRequestRunsTheLoopsPass) {
  ProgramValues& values = p.window.values();
  // The GPS loop must not be running, so that the call to `Ablauf` is what takes the request.
  ASSERT_FALSE(values.GPSAktiv);
  values.AnzeigeAuftrag = 2;
  // One pass takes the request: the value goes from 2 to 0.
  p.host.Ablauf();
  EXPECT_EQ(values.AnzeigeAuftrag, 0);
  EXPECT_FALSE(p.host.logPlayback());
  // With no request pending, a file name alone is enough for `logPlayback` to turn true; with the
  // name empty it was false just before.
  values.LogAbspielDatei = QStringLiteral("/tmp/fahrt.log");
  EXPECT_TRUE(p.host.logPlayback());
  values.LogAbspielDatei.clear();
}

}  // namespace
}  // namespace korvian
