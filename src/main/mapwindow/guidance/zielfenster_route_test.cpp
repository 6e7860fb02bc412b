// The map window's own guidance on Liechtenstein: a route requested through StartNavi runs
// through the window's joins to the real map server and is drawn over the map.
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/guidance/routen_folge.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"
#include "platform/settings/registry.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Route points whose pixel in the window's picture shows the route's translucent blue: blue
// above red and green by 40, or (over a yellow road) blue raised by 40 over the map below.
int blaueRoutenpunkte(Zielfenster& fenster, const std::vector<NavPunkt>& route) {
  const QImage bild = fenster.kompositor().fensterBild();
  const QImage karte = fenster.kompositor().Basiskarte();
  int blau = 0;
  for (const NavPunkt& p : route) {
    const BildPunkt b = fenster.ansicht().KoordZuBild(p.Lon / 1e5f, p.Lat / 1e5f, BildModus::Fensterpixel);
    const QPoint q(qRound(b.x), qRound(b.y));
    if (!bild.rect().contains(q)) continue;
    const QColor c = bild.pixelColor(q);
    const int unten = karte.size() == bild.size() ? karte.pixelColor(q).blue() : 255;
    if (c.blue() - std::max(c.red(), c.green()) >= 40 || c.blue() - unten >= 40) ++blau;
  }
  return blau;
}

TEST(ZielfensterRoute, StartNaviRequestsGuidesAndDrawsTheRoute) {
  testing::widgetApplication();
  testing::LiechtensteinKarten& karten = testing::LiechtensteinKarten::get();
  KORVIAN_NEED_LIECHTENSTEIN(karten);
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  testing::ZielfensterUmfeld umfeld;
  ProgramValues& werte = umfeld.werte;
  werte.ProgrammPfad = karten.pfad();
  werte.settings.EinstWerte[1] = QStringList(200, QString());
  werte.settings.EinstWerte[1][25] = QStringLiteral("13");
  werte.texts.ButtonTexte[1] = QStringLiteral("Abbrechen");
  werte.texts.ButtonTexte[31] = QStringLiteral("Route");
  werte.texts.ButtonTexte[32] = QStringLiteral("Beenden");
  umfeld.fix.Laenge = 9.52150;
  umfeld.fix.Breite = 47.13950;
  {
    const std::unique_ptr<Zielfenster> zielfenster =
        umfeld.oeffneZielfenster(karten.bus().connect(QStringLiteral("fenster-route")), false, QRect(5, 6, 1024, 768));
    Zielfenster& fenster = *zielfenster;
    fenster.show();
    ASSERT_TRUE(fenster.server().OSMOK());
    fenster.StartNavi(47.16500, 9.50850, QStringLiteral("Schaan"), true);
    EXPECT_TRUE(werte.Vollansicht);
    ASSERT_TRUE(testing::waitUntil([&] { return werte.NaviStatus.Fuehrung == 3; }))
        << "Fuehrung " << int(werte.NaviStatus.Fuehrung);
    EXPECT_EQ(fenster.findChild<QPushButton*>(QStringLiteral("Navigation"))->text(), QStringLiteral("Beenden"));
    std::vector<NavPunkt> route;
    navTabelle(karten.pfad())(0, [&](const NavPunkt& p) { route.push_back(p); });
    ASSERT_GT(route.size(), 5u);
    // The follow timer redraws with the remaining route over the map.
    EXPECT_TRUE(testing::waitUntil([&] { return blaueRoutenpunkte(fenster, route) >= 5; }))
        << blaueRoutenpunkte(fenster, route);
    EXPECT_GT(werte.NaviStatus.Punkt, 0);

    // "Navigation" again ends guidance. (The fixture has no installed-map descriptor, which
    // leaves the button disabled.)
    auto* navigation = fenster.findChild<QPushButton*>(QStringLiteral("Navigation"));
    navigation->setEnabled(true);
    navigation->click();
    EXPECT_EQ(werte.NaviStatus.Fuehrung, 0);
    fenster.Starten_Click();
  }
  werte.Vollansicht = false;
}

}  // namespace
}  // namespace korvian
