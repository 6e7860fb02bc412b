// The POI warning window and the POI-guide sheet in the program: opened by POI menu item 2, fed
// by the traffic window's list refresh and the GPS loop, closed by its close box.
#include "main/app/traffic_poi/poi_warnung_parts.h"

#include "common/testing/widget_application.h"
#include "main/app/testing/traffic_program.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/testing/program_parts_fixture.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Adds the POI warning to the traffic program and wires it in on both sides: the GPS loop gets it
// as the mini window whose distance label it writes, the traffic window as the neighbour its list
// refresh calls.
struct PoiWarnungProgramm : testing::VerkehrsProgramm {
  PoiWarnungProgramm(const QString& pfad, WindowPrompts* prompts, ClockShift& zeit)
      : VerkehrsProgramm(pfad, prompts, zeit) {
    window.values().GrafikModus = 10;
    gps.setMiniPoiFenster(&warnung);
    // Must happen before the first fenster() call, which copies the neighbours into the new
    // window; a pointer set later would not reach it.
    verkehrsfenster.nachbarn().warnung = &warnung;
  }

  // The objects passed here are members of the base class, so they are built before this one and
  // destroyed after it, and the references it keeps hold for its whole life.
  PoiWarnungParts warnung{window, meldungen, gps.fix(), verkehrsfenster};
};

using PoiWarnungPartsTest = testing::ProgrammTeileTest<PoiWarnungProgramm>;

TEST_F(PoiWarnungPartsTest, ListRefreshShowsTheFirstNearPoiUntilTheCloseBox) {
  const int i = p.meldungen.eintragAnhaengen();
  Meldung& m = p.meldungen[i];
  m.EventCode = -2;
  m.Title = QStringLiteral("Cafe Rund");
  m.Distance = 0.3;
  m.Location = 1;
  m.Lat1 = 48;
  // zeigen() is called directly instead of through the menu, so the tick is set by hand; the end
  // of the test expects the close box to clear it.
  p.window.menus().setTicked(MenuArray::MPOI, 2, true);
  p.warnung.zeigen();
  ASSERT_TRUE(p.warnung.offen());
  EXPECT_TRUE(p.gps.miniPoiGezeigt());

  // meldungenAnzeigen() does nothing while there is no traffic window, so fenster() creates it
  // first, without showing it.
  p.verkehrsfenster.fenster();
  p.verkehrsfenster.meldungenAnzeigen();
  const auto warnungen = QApplication::topLevelWidgets();
  // The warning part does not hand out its window, so the test looks for it by type among the
  // application's top-level widgets.
  const auto it = std::find_if(warnungen.begin(), warnungen.end(), [](QWidget* w) { return dynamic_cast<Warnung*>(w); });
  ASSERT_NE(it, warnungen.end());
  Warnung& w = *static_cast<Warnung*>(*it);
  EXPECT_EQ(w.WarnInfo(), u"Cafe Rund");
  EXPECT_EQ(w.aktuellerDatensatz(), i);

  p.warnung.WarnEntf(QStringLiteral("Fehler"));
  EXPECT_EQ(w.WarnEntf(), u"Fehler");

  const QPointF punkt = w.layout().cClose.center();
  // A click needs both a press and a release inside the box; sendEvent() delivers each one
  // directly, so the closed state can be checked right after the loop.
  for (const QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent klick(art, punkt, w.mapToGlobal(punkt), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &klick);
  }
  EXPECT_FALSE(p.warnung.offen());
  EXPECT_FALSE(p.window.menus().ticked(MenuArray::MPOI, 2));
  EXPECT_FALSE(p.gps.miniPoiGezeigt());
  // Runs pending deleteLater() calls now, so that a closed window is not found among the top-level
  // widgets by a later test.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The warning's symbol comes from the traffic window's pictures although that window was never
// shown: it is loaded hidden for them.
TEST_F(PoiWarnungPartsTest, TheSymbolShowsWithoutTheTrafficWindowOpened) {
  ASSERT_TRUE(QDir(ordner.path()).mkpath(QStringLiteral("POI")));
  QImage gruen(22, 22, QImage::Format_RGB32);
  gruen.fill(Qt::green);
  // The base name of the picture equals the record's Icon below.
  ASSERT_TRUE(gruen.save(ordner.filePath(QStringLiteral("POI/Bl50.bmp"))));
  const int i = p.meldungen.eintragAnhaengen();
  Meldung& m = p.meldungen[i];
  m.EventCode = -1;
  m.Title = QStringLiteral("Blitzer");
  m.Icon = QStringLiteral("Bl50");
  m.Distance = 0.3;
  m.Location = 1;
  m.Lat1 = 48;
  p.window.menus().setTicked(MenuArray::MPOI, 2, true);
  p.warnung.zeigen();
  // The record is handed over by index with no earlier fenster() call in the test, so the part
  // itself has to get the pictures loaded.
  p.warnung.Anzeigen(i);
  const auto fenster = QApplication::topLevelWidgets();
  const auto it = std::find_if(fenster.begin(), fenster.end(), [](QWidget* w) { return dynamic_cast<Warnung*>(w); });
  ASSERT_NE(it, fenster.end());
  Warnung& w = *static_cast<Warnung*>(*it);
  const QImage bild = w.grab().toImage();
  // The picture is one flat green, so the check does not depend on which of its pixels lands on
  // the centre of the symbol area.
  EXPECT_EQ(bild.pixelColor(w.layout().symbol.center()), QColor(Qt::green));
  EXPECT_FALSE(p.verkehrsfenster.sichtbar());
  p.warnung.entladen();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ShowInfo() takes the record itself, so no entry in the message table and no open warning window
// is needed. Only the start of the caption is compared.
TEST_F(PoiWarnungPartsTest, DetailSheetOfAGroupWithoutDatabase) {
  Meldung poi;
  poi.POIId = 7;
  poi.Road = QStringLiteral("Cafe");
  poi.Text = QStringLiteral("Cafe");
  p.warnung.ShowInfo(poi);
  const auto fenster = QApplication::topLevelWidgets();
  EXPECT_TRUE(std::any_of(fenster.begin(), fenster.end(), [](QWidget* w) {
    return w->isVisible() && w->windowTitle().startsWith(u"Cafe - VEZEZ-Database not found");
  }));
  p.warnung.detailEntladen();
}

}  // namespace
}  // namespace korvian
