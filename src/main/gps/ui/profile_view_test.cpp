/*
 * Draws the profile box from made-up fixes and checks single pixels, colour counts and label texts
 * against positions worked out by hand. The fixture records fixes into one state object, which the
 * view under test reads by reference when it draws. Recording uses the settings and box width of
 * that moment, so whatever shapes it must be set before `fahren`. Time is a plain tick argument,
 * so the life of the measurement text is tested without waiting.
 */
#include "main/gps/ui/profile_view.h"

#include "common/testing/widget_application.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {


// The design's profile box: 520 x 92 pixels.
Instrumentkasten designBox() {
  // Sizes are in twips, 15 to the pixel: 7800 / 15 = 520 and 1380 / 15 = 92.
  Instrumentkasten box;
  box.breite = 7800;
  box.hoehe = 1380;
  box.schrift = QFont(QStringLiteral("DejaVu Sans"));
  box.schrift.setPointSizeF(8.25);
  return box;
}

class ProfileViewTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::widgetApplication(); }

  // One fix per call at the given altitude and speed, as the loop feeds them.
  void fahren(const QList<std::pair<double, double>>& fixes) {
    for (const auto& [hoehe, tempo] : fixes) {
      zustand.aufnehmen(hoehe, tempo, true, 0, einstellungen.modus, einstellungen.faktor, box.breite);
    }
  }

  int zaehle(const QImage& bild, QColor farbe, QRect bereich = {}) const {
    // A null rectangle, the default, stands for the whole image. A QRect's right and bottom are
    // its last column and row, hence the inclusive loops.
    const QRect r = bereich.isNull() ? bild.rect() : bereich;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) n += bild.pixelColor(x, y) == farbe;
    }
    return n;
  }

  testing::FesteVorlagen umgebung = [] {
    testing::FesteVorlagen vorlagen;
    vorlagen.texte.SprachTexte[8][kTextColumn] = "mph";
    vorlagen.texte.SprachTexte[9][kTextColumn] = "km/h";
    vorlagen.texte.SprachTexte[10][kTextColumn] = "max #1 m, min #2 m, mean #3 m";
    vorlagen.texte.SprachTexte[11][kTextColumn] = "no altitude";
    return vorlagen;
  }();
  Profilzustand zustand;
  ProfilEinstellungen einstellungen;
  Instrumentkasten box = designBox();
  MessErgebnis messung;
  // Keeps references to `umgebung` and `zustand`, so both are declared ahead of it and outlive it.
  Profilanzeige anzeige{umgebung, zustand};
};

TEST_F(ProfileViewTest, TheAltitudeAreaTheLinesAndTheMarkerStandWhereTheScaleSaysSo) {
  einstellungen.tempoprofil = false;
  einstellungen.hoehenMaximum = false;
  QList<std::pair<double, double>> fixes;
  for (int i = 0; i < 60; ++i) fixes.append({400 + i, 50});  // 51 twips per fix
  fahren(fixes);
  const QImage bild = anzeige.zeichnen(box, einstellungen, messung, 0);
  ASSERT_EQ(bild.size(), QSize(520, 92));
  // Range 459 m from base 0 in 1380 twips: q = 0.552; 459 < 830 q (458.2) fails and
  // 459 < 1200 q holds, so 2 twips per metre.
  const auto zeile = [&](double wert) { return static_cast<int>((1380 - 25 - 2 * wert) / 15); };
  // `zeile(0)` is 1355 / 15, row 90; `zeile(459)` is (1355 - 918) / 15, row 29.
  EXPECT_EQ(bild.pixelColor(100, zeile(0)), QColor(0, 0, 255)) << "the 0 m line at the bottom";
  EXPECT_EQ(bild.pixelColor(100, zeile(459)), QColor(0, 255, 0)) << "the maximum line";
  const int marker = (zustand.hoehen.position() + 1) / 15;
  // Row 20 lies above the maximum line at row 29, where the filled area cannot cover the marker.
  EXPECT_EQ(bild.pixelColor(marker, 20), QColor(0, 255, 255));
  const QColor gruen(0, 128, 0);
  EXPECT_EQ(bild.pixelColor(50, zeile(0) - 3), gruen) << "filled below the profile";
  EXPECT_EQ(bild.pixelColor(50, 2), QColor(0, 0, 0)) << "nothing above it";
  EXPECT_EQ(zaehle(bild, gruen, QRect(marker + 2, 0, 520 - marker - 2, 92)), 0)
      << "nothing right of the write position before the first wrap";
  // The mean of 400 to 459 is 429.5; the label drops the fraction, hence the floor in the expected
  // text.
  EXPECT_NEAR(zustand.werte.HoeheMittel, 429.5, 0.5);
  EXPECT_EQ(anzeige.hoehenwerteText(),
            QStringLiteral("max 459 m, min 400 m, mean %1 m").arg(std::floor(zustand.werte.HoeheMittel)));
}

TEST_F(ProfileViewTest, AnAltitudeBelowZeroLiftsTheZeroLine) {
  einstellungen.tempoprofil = false;
  einstellungen.hoehenMaximum = false;
  fahren({{-5, 50}, {20, 50}, {40, 50}});
  // The lowest altitude sets the base: 5 m below zero times 25 twips is 125, which puts the 0 m
  // line in row 1230 / 15 = 82.
  const QImage bild = anzeige.zeichnen(box, einstellungen, messung, 0);
  // Range 45 m: 45 < 100 q, 25 twips per metre; the 0 m line lies 125 twips above the bottom.
  EXPECT_EQ(bild.pixelColor(300, static_cast<int>((1380 - 25 - 125) / 15)), QColor(0, 0, 255));
}

TEST_F(ProfileViewTest, SpeedLineLabelsAndTheMeasurementText) {
  fahren({{400, 0}, {410, 40}, {420, 80}, {430, 60}});
  messung.setzen(QStringLiteral("Beschleunigung von 0 auf 50 in 9,7 Sekunden"), 1000);
  // The text was set at tick 1000 and `messSekunden` is 10: at 3000 it is 2 seconds old and shows,
  // at 11000 its time is just up.
  const QImage mitText = anzeige.zeichnen(box, einstellungen, messung, 3000);
  const QImage ohneText = anzeige.zeichnen(box, einstellungen, messung, 11000);
  const QColor weiss(255, 255, 255);
  EXPECT_EQ(mitText.pixelColor(300, (1380 - 25) / 15), weiss) << "the 0 km/h line";
  EXPECT_GT(zaehle(mitText, QColor(255, 0, 0)), 400) << "the speed maximum line";
  EXPECT_GT(zaehle(mitText, weiss), zaehle(ohneText, weiss) + 300)
      << "the measurement text fills the top for its seconds";
  EXPECT_GT(zaehle(ohneText, weiss, QRect(0, 0, 520, 80)), 40) << "the maximum labels";

  einstellungen.messungGross = false;
  EXPECT_EQ(anzeige.zeichnen(box, einstellungen, messung, 3000), ohneText);
}

TEST_F(ProfileViewTest, NoAltitudeYetAndAnEmptyBox) {
  EXPECT_EQ(anzeige.hoehenwerteText(), "no altitude");
  box.breite = 0;
  EXPECT_TRUE(anzeige.zeichnen(box, einstellungen, messung, 0).isNull());
}

}  // namespace
}  // namespace korvian
