// The map window used as a person would on Liechtenstein: a place typed and chosen, "Navigation"
// clicked, the map zoomed out, and the window's picture looked at.
#include "common/run/debug_log.h"
#include "common/geo/osm_map_descriptor.h"
#include "common/testing/event_wait.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/guidance/routen_folge.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_hauptfenster.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/testing/zielfenster_umfeld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvian {
namespace {

constexpr double kVaduzLon = 9.52150, kVaduzLat = 47.13950;
const QColor kHauptstrasse(250, 250, 0);

bool aehnlich(QColor a, QColor b, int toleranz) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= toleranz;
}

// The window pixel of a point (degrees) on the map picture.
QPoint fensterPixel(Zielfenster& fenster, QWidget& karte, double lon, double lat) {
  const BildPunkt b = fenster.ansicht().KoordZuBild(static_cast<float>(lon), static_cast<float>(lat), BildModus::Fensterpixel);
  return karte.mapTo(&fenster, QPoint(qRound(b.x), qRound(b.y)));
}

class ZielfensterRundgangTest : public ::testing::Test, protected testing::ZielfensterUmfeld {
 protected:
  void SetUp() override {
    KORVIAN_NEED_LIECHTENSTEIN(karten);
    // The imported extract as an installed map, so "Navigation" is enabled.
    OSMMapsSave(QDir(karten.pfad()).filePath(QStringLiteral("Maps/OSM")), QStringLiteral("liechtenstein.osm.bz2"),
                QDate(2026, 12, 1));
    werte.ProgrammPfad = karten.pfad();
    werte.settings.EinstWerte[1] = QStringList(300, QString());
    werte.settings.EinstWerte[1][25] = QStringLiteral("13");
    werte.settings.EinstCheck = QList<bool>(300, false);
    for (int c : {101, 102}) werte.settings.EinstCheck[c] = true;  // the destination box at the top
    werte.texts.ButtonTexte[1] = QStringLiteral("Abbrechen");
    werte.texts.ButtonTexte[31] = QStringLiteral("Route");
    werte.texts.ButtonTexte[32] = QStringLiteral("Beenden");
    fix.Laenge = kVaduzLon;
    fix.Breite = kVaduzLat;
    fix.Richtung = 0;
  }

  // The servers report through the event loop.
  static testing::LiechtensteinKarten& mitAnwendung() {
    testing::widgetApplication();
    return testing::LiechtensteinKarten::get();
  }

  testing::LiechtensteinKarten& karten = mitAnwendung();
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
};

TEST_F(ZielfensterRundgangTest, TypingSchaanAndClickingNavigationDrawsTheRouteOverTheMap) {
  const std::unique_ptr<Zielfenster> fenster =
      oeffneZielfenster(karten.bus().connect(QStringLiteral("rundgang")), false, QRect());
  fenster->resize(1024, 768);
  fenster->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get(), testing::eventWaitMs()));
  ASSERT_TRUE(fenster->server().OSMOK());
  // The follow mode takes the view back 12 and 17 s after a manual zoom (scrolling and rotating,
  // then the zoom by speed). A loaded machine can take longer than that to route and draw; this
  // walk looks at the view the user zoomed out to.
  constexpr int kFolgenNichtInDiesemTest = 60 * 60 * 1000;
  fenster->schalter().Timer_Fokus.intervallMs = kFolgenNichtInDiesemTest;
  fenster->schalter().Timer_Zoom.intervallMs = kFolgenNichtInDiesemTest;

  auto* ort = fenster->findChild<QComboBox*>(QStringLiteral("SuchBox"));
  auto* orte = fenster->findChild<QListWidget*>(QStringLiteral("Suchergebnis"));
  auto* navigation = fenster->findChild<QPushButton*>(QStringLiteral("Navigation"));
  ASSERT_TRUE(ort != nullptr && orte != nullptr && navigation != nullptr);
  ASSERT_TRUE(navigation->isEnabled()) << "an installed map enables route requests";

  QTest::mouseClick(ort->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(ort, QStringLiteral("Schaan"));
  ASSERT_TRUE(testing::waitUntil([&] { return orte->count() > 0 && orte->item(0)->text().startsWith(QStringLiteral("Schaan")); }))
      << orte->count();
  orte->scrollToItem(orte->item(0));
  QTest::mouseClick(orte->viewport(), Qt::LeftButton, {}, orte->visualItemRect(orte->item(0)).center());
  // The first entry (the places come in postcode order: Schaanwald before Schaan) is the
  // destination, a place of the country away from Vaduz.
  const QString gewaehlt = orte->item(0)->text();
  EXPECT_TRUE(werte.ZielPunkt.Laenge * 1e5 > testing::LiechtensteinKarten::kWest &&
              werte.ZielPunkt.Laenge * 1e5 < testing::LiechtensteinKarten::kOst)
      << gewaehlt.toStdString() << " " << werte.ZielPunkt.Laenge;
  EXPECT_GT(std::abs(werte.ZielPunkt.Breite.toDouble() - kVaduzLat), 0.02) << gewaehlt.toStdString();

  QTest::mouseClick(navigation, Qt::LeftButton);
  ASSERT_TRUE(testing::waitUntil([&] { return werte.NaviStatus.Fuehrung == 3; }))
      << "Fuehrung " << int(werte.NaviStatus.Fuehrung);
  std::vector<NavPunkt> route;
  navTabelle(karten.pfad())(0, [&](const NavPunkt& p) { route.push_back(p); });
  ASSERT_GT(route.size(), 5u);

  QPushButton* zoomMinus = nullptr;
  for (QPushButton* knopf : fenster->findChildren<QPushButton*>()) {
    if (knopf->text() == QLatin1String("Zoom -")) zoomMinus = knopf;
  }
  ASSERT_NE(zoomMinus, nullptr);
  const auto zoomeHeraus = [&] {
    const int stufeVorher = fenster->ansicht().ZoomStufe;
    QTest::mouseClick(zoomMinus, Qt::LeftButton);
    EXPECT_EQ(fenster->ansicht().ZoomStufe, stufeVorher - 2) << "two levels a press";
  };
  zoomeHeraus();
  zoomeHeraus();

  QWidget* karte = fenster->findChild<KartenFeld*>();
  ASSERT_NE(karte, nullptr);
  // A route point's window pixel, when it lies in the map's field.
  const auto imFeld = [&](const NavPunkt& p) -> std::optional<QPoint> {
    const QPoint q = fensterPixel(*fenster, *karte, p.Lon / 1e5, p.Lat / 1e5);
    return karte->geometry().contains(q) ? std::optional(q) : std::nullopt;
  };
  const auto routenPunkteImFeld = [&] {
    return std::count_if(route.begin(), route.end(), [&](const NavPunkt& p) { return imFeld(p).has_value(); });
  };
  const auto routenPunkteBlau = [&](const QImage& bild) {
    return std::count_if(route.begin(), route.end(), [&](const NavPunkt& p) {
      const std::optional<QPoint> q = imFeld(p);
      if (!q) return false;
      const QColor c = bild.pixelColor(*q);
      return c.blue() - std::max(c.red(), c.green()) >= 40;
    });
  };
  // The view settles on the vehicle once the route's drawing and the zoom have been taken in.
  const auto gpsImBild = [&] { return karte->geometry().contains(fensterPixel(*fenster, *karte, kVaduzLon, kVaduzLat)); };
  // The full map's auto zoom takes the view in closer by steps after the route came; on a loaded
  // machine the presses above may come after them, and the user zooms out on until the vehicle
  // shows (each picture waited for a moment: the view moves on the next follow tick).
  constexpr int kFolgeTickMs = 3000;
  constexpr int kWeitesteStufe = 7;
  while (!testing::waitUntil(gpsImBild, kFolgeTickMs) && fenster->ansicht().ZoomStufe > kWeitesteStufe) zoomeHeraus();
  QImage bild;
  const bool gezeichnet = testing::waitUntil([&] {
    bild = fenster->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return routenPunkteBlau(bild) >= 5 && gpsImBild();
  });
  const QString bildDatei = testing::saveScreenshot(bild, QStringLiteral("zielfenster_rundgang"));
  ASSERT_TRUE(gezeichnet) << routenPunkteBlau(bild) << " of " << routenPunkteImFeld()
                          << " route points in the map's field drawn, vehicle in view: " << gpsImBild()
                          << ", zoom level " << fenster->ansicht().ZoomStufe << "; picture: " << bildDatei.toStdString();
  EXPECT_EQ(bild.size(), QSize(1024, 768));

  // A primary road's pixel far from the route keeps its yellow.
  const QImage basis = fenster->kompositor().Basiskarte();
  std::optional<QPoint> strasse;
  for (int y = 40; y < basis.height() - 40 && !strasse; y += 3) {
    for (int x = 40; x < basis.width() - 40 && !strasse; x += 3) {
      if (!aehnlich(basis.pixelColor(x, y), kHauptstrasse, 6)) continue;
      const QPoint q = karte->mapTo(fenster.get(), QPoint(x, y));
      const bool fern = std::all_of(route.begin(), route.end(), [&](const NavPunkt& p) {
        return (fensterPixel(*fenster, *karte, p.Lon / 1e5, p.Lat / 1e5) - q).manhattanLength() > 60;
      });
      if (fern) strasse = q;
    }
  }
  ASSERT_TRUE(strasse.has_value()) << "no primary road off the route in the view";
  EXPECT_TRUE(aehnlich(bild.pixelColor(*strasse), kHauptstrasse, 20)) << bild.pixelColor(*strasse).name().toStdString();

  // The vehicle symbol covers the GPS position: the pixel is neither the map below nor blank.
  const QPoint gps = fensterPixel(*fenster, *karte, kVaduzLon, kVaduzLat);
  ASSERT_TRUE(karte->geometry().contains(gps));
  const QPoint gpsAufKarte = karte->mapFrom(fenster.get(), gps);
  EXPECT_FALSE(aehnlich(bild.pixelColor(gps), basis.pixelColor(gpsAufKarte), 30))
      << bild.pixelColor(gps).name().toStdString() << " over " << basis.pixelColor(gpsAufKarte).name().toStdString();

  // The destination box across the top of the map is dark.
  const QColor oben = bild.pixelColor(karte->mapTo(fenster.get(), QPoint(karte->width() / 2, 3)));
  EXPECT_LT(oben.red() + oben.green() + oben.blue(), 3 * 110) << oben.name().toStdString();

  // Not blank: the map shows many colours.
  QSet<QRgb> farben;
  for (int y = 0; y < bild.height(); y += 8) {
    for (int x = 0; x < bild.width(); x += 8) farben.insert(bild.pixel(x, y));
  }
  EXPECT_GT(farben.size(), 20);

  navigation->click();
  EXPECT_EQ(werte.NaviStatus.Fuehrung, 0);
}

}  // namespace
}  // namespace korvian
