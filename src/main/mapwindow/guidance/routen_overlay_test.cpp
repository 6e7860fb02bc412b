#include "main/mapwindow/guidance/routen_overlay.h"

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace korvian {
namespace {

constexpr int kW = 800, kH = 600;

class FakeDienste final : public FuehrungsDienste {
 public:
  bool SpracheBeschaeftigt() const override { return beschaeftigt; }
  void WarnShow(const QString& bild, const QString& text) override { warnungen << bild + QLatin1Char('|') + text; }
  std::optional<quint64> vordergrund() const override { return vorne; }
  void nachVorne(quint64 fenster) override {
    nachVorneGeholt << fenster;
    vorne = fenster;
  }
  bool eigenesFenster(quint64 fenster) const override { return eigene.contains(fenster); }
  bool beschaeftigt = false;
  QList<quint64> eigene;  // the program's own windows
  std::optional<quint64> vorne = 77;
  QStringList warnungen;
  QList<quint64> nachVorneGeholt;
};

bool orange(QColor c) { return c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 60; }
bool dunkel(QColor c) { return c.red() < 130 && c.green() < 130 && c.blue() < 130; }

class RoutenOverlayTest : public ::testing::Test {
 protected:
  RoutenOverlayTest() {
    testing::widgetApplication();
    werte.clock = &uhr;
    werte.ProgrammPfad = ordner.path();
    werte.settings.EinstCheck = QList<bool>(300, false);
    for (int c : {101, 102, 103, 105, 106, 107, 110, 111, 207}) werte.settings.EinstCheck[c] = true;
    werte.settings.EinstWerte[1] = QStringList(300, QString());
    const char* baender[] = {"60", "110", "200", "5", "10", "15"};
    for (int i = 0; i < 6; ++i) werte.settings.EinstWerte[1][101 + i] = QString::fromLatin1(baender[i]);
    werte.settings.EinstWerte[1][219] = QStringLiteral("20");
    LanguageTexts& t = werte.texts;
    t.SprachTexte[40][kSpokenColumn] = QStringLiteral("Achtung, Tempolimit #1 #2");
    t.SprachTexte[29][kSpokenColumn] = QStringLiteral("Stundenkilometer");
    t.SprachTexte[51][kSpokenColumn] = QStringLiteral("rechts");
    t.SprachTexte[56][kSpokenColumn] = QStringLiteral("Demnächst #1");
    t.SprachTexte[57][kSpokenColumn] = QStringLiteral("Jetzt #1");
    t.SprachTexte[58][kSpokenColumn] = QStringLiteral("erreichen Sie Ihr Ziel.");
    t.SprachTexte[59][kSpokenColumn] = QStringLiteral("In #1 #2");
    t.SprachTexte[60][kSpokenColumn] = QStringLiteral("Danach #1");
    t.SprachTexte[64][kSpokenColumn] = QStringLiteral("#1 abbiegen in #2");
    fix.Geschwindigkeit = 40;
    fix.Tageskm = 12;
    strasse.Name = QStringLiteral("Landstrasse");
    strasse.Tempo = 50;
    navi.Anweisung = QStringLiteral("64|51|Feldweg");
    navi.AnweisungEntf = 0.2f;
    navi.KmAnweisung = 12;
    navi.AnweisungTypID = 301050000;
    navi.Winkel = 100000090;
  }

  RoutenOverlay::Lage lage() {
    RoutenOverlay::Lage l{navi, strasse, fix, werte.settings, vorlagen, hinweise, osmStatus, garminStatus,
                          werte.GammaStand, werte.GammaFaktor};
    l.programmPfad = ordner.path();
    l.schriftName = QStringLiteral("DejaVu Sans");
    l.zielText = [] { return QStringLiteral("Vaduz / Aeulestrasse"); };
    l.zielInfo = [] { return QStringLiteral("12.3 km - 0:15 h"); };
    l.fahrtInfo = [] { return QStringLiteral("12.00 km - 00:20 h"); };
    l.showStreet = [] { return true; };
    l.vollansicht = [] { return true; };
    l.zeichenmodus = [] { return 0; };
    l.navigationDruecken = [this] { ++gedrueckt; };
    l.kartenfenster = [] { return quint64(5); };
    l.kartenfensterSichtbar = [] { return true; };
    l.zeigeKartenfenster = [](bool) {};
    l.dienste = &dienste;
    return l;
  }

  QImage zeichne(RoutenOverlay& overlay) {
    QImage bild(kW, kH, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    KartenMalKontext k{maler, ansicht, datenBox, 10};
    overlay.zeichne(k);
    maler.end();
    return bild;
  }

  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
  QTemporaryDir ordner;
  ProgramValues werte;
  GpsFix fix;
  ProgramTemplateEnvironment vorlagen{werte, fix};
  NaviStatusRec navi;
  AktStrasseRec strasse;
  QString osmStatus, garminStatus;
  testing::AufgezeichneteHinweise hinweise;
  FakeDienste dienste;
  KartenAnsicht ansicht;
  DatenBoxRec datenBox;
  int gedrueckt = 0;
};

TEST_F(RoutenOverlayTest, DrawsTheBoxesThePanelWithItsArrowAndTheSpeedSign) {
  RoutenOverlay overlay(lage());
  const QImage bild = zeichne(overlay);
  testing::saveScreenshot(bild, QStringLiteral("routen_overlay"));

  // The destination box across the top, the street box under it.
  EXPECT_TRUE(dunkel(bild.pixelColor(kW / 2, 3)));
  EXPECT_TRUE(dunkel(bild.pixelColor(kW - 3, 3)));
  int T = 0;
  while (T < kH && bild.pixelColor(kW - 3, T) != QColor(Qt::white)) ++T;
  ASSERT_GT(T, 20);
  ASSERT_LT(T, 120);
  // The speed sign at (40, T + 40): a white face inside a red ring.
  const QColor ring = bild.pixelColor(40 + 31, T + 40);
  EXPECT_GT(ring.red(), 180);
  EXPECT_LT(ring.green(), 80);
  EXPECT_EQ(bild.pixelColor(40 - 22, T + 40), QColor(Qt::white));
  // Black number (within the limit).
  bool schwarz = false;
  for (int x = 25; x < 55; ++x) schwarz = schwarz || bild.pixelColor(x, T + 40).red() < 60;
  EXPECT_TRUE(schwarz);

  // The manoeuvre panel: the distance bars at the bottom left, a right-turn arrow above the
  // column (stem at x = 10, tip to the right).
  EXPECT_TRUE(orange(bild.pixelColor(25, kH - 6))) << bild.pixelColor(25, kH - 6).name().toStdString();
  int stamm = 0, spitze = 0;
  for (int y = kH - 300; y < kH; ++y) {
    if (orange(bild.pixelColor(10, y))) ++stamm;
    if (orange(bild.pixelColor(45, y))) ++spitze;
  }
  EXPECT_GT(stamm, 20);
  EXPECT_GT(spitze, 3);
  // The text bar right of the column is dark; the trip and route lines start left at the column.
  EXPECT_TRUE(dunkel(bild.pixelColor(kW / 2, kH - 3)));
  EXPECT_EQ(navi.Ansagestufe, 2);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.texte[0], QStringLiteral("In 150 m rechts abbiegen in Feldweg"));
  EXPECT_EQ(hinweise.kategorien[0], 108);
}

// On a narrow map the manoeuvre text wraps: its box holds both lines right of the sign's column,
// and the route and trip lines below keep a line each.
TEST_F(RoutenOverlayTest, AWrappedManoeuvreStaysInItsBoxRightOfTheSign) {
  navi.Anweisung = QStringLiteral("64|51|Avinguda del Consell d'Europa (CG3/4)");
  RoutenOverlay overlay(lage());
  constexpr int kSchmal = 420;
  QImage bild(kSchmal, kH, QImage::Format_ARGB32_Premultiplied);
  bild.fill(Qt::white);
  {
    QPainter maler(&bild);
    KartenMalKontext k{maler, ansicht, datenBox, 10};
    overlay.zeichne(k);
  }
  testing::saveScreenshot(bild, QStringLiteral("routen_overlay_umbruch"));
  // The boxes darken the white picture from the panel's top to the bottom; inside them only the
  // text is light. Its lines, counted from the bottom: trip, route, then the panel's two.
  // The boxes may leave a light row between them; the band ends where the picture stays light.
  const auto box = [&](int y) { return dunkel(bild.pixelColor(kSchmal - 2, y)); };
  int oben = kH - 1;
  for (int y = kH - 1; y >= 0 && (box(y) || (y >= 2 && box(y - 1)) || (y >= 2 && box(y - 2))); --y) {
    if (box(y)) oben = y;
  }
  const auto hell = [&](int y, int von) {
    for (int x = von; x < kSchmal; ++x) {
      if (bild.pixelColor(x, y).lightness() > 200) return true;
    }
    return false;
  };
  std::vector<std::pair<int, int>> zeilen;  // first and last row of each text line
  for (int y = oben; y < kH; ++y) {
    if (!box(y) || !hell(y, 51)) continue;
    if (zeilen.empty() || zeilen.back().second != y - 1) zeilen.push_back({y, y});
    zeilen.back().second = y;
  }
  ASSERT_EQ(zeilen.size(), 4u) << "text lines in the boxes from y " << oben;
  // The panel's second line is centred in the box right of the column (50 to the right edge),
  // not in a box that reaches under the column.
  int links = kSchmal, rechts = 0;
  for (int y = zeilen[1].first; y <= zeilen[1].second; ++y) {
    for (int x = 0; x < kSchmal; ++x) {
      if (bild.pixelColor(x, y).lightness() <= 200) continue;
      links = std::min(links, x);
      rechts = std::max(rechts, x);
    }
  }
  EXPECT_GE(links, 51);
  EXPECT_NEAR((links + rechts) / 2.0, 50 + (kSchmal - 50) / 2.0, 4) << links << ".." << rechts;
}

TEST_F(RoutenOverlayTest, BusySpeechStepsBackAndTheWindowComesForward) {
  werte.settings.EinstCheck[245] = true;
  RoutenOverlay overlay(lage());
  dienste.beschaeftigt = true;
  zeichne(overlay);
  EXPECT_EQ(navi.Ansagestufe, 1);
  EXPECT_TRUE(hinweise.texte.isEmpty());
  EXPECT_EQ(dienste.nachVorneGeholt, QList<quint64>{5});
  dienste.beschaeftigt = false;
  zeichne(overlay);
  EXPECT_EQ(navi.Ansagestufe, 2);
  EXPECT_EQ(hinweise.texte.size(), 1);
  // The remembered window returns once the last announcement is older than setting 219.
  uhr.advanceMs(15000);
  zeichne(overlay);
  EXPECT_EQ(dienste.nachVorneGeholt.size(), 1);
  uhr.advanceMs(10000);
  zeichne(overlay);
  EXPECT_EQ(dienste.nachVorneGeholt, (QList<quint64>{5, 77}));
}

// After an announcement the window that was in front gets the front back, unless it is one of
// the program's own (the instrument window) and the map window was shown already: guidance keeps
// the map in front of the instruments then.
TEST_F(RoutenOverlayTest, TheWindowInFrontReturnsUnlessItIsTheProgramsOwnBehindAShownMap) {
  struct Fall {
    const char* name;
    bool eigenes;          // the window in front is one of the program's own
    bool karteSichtbar;    // the map window was shown before the announcement
    QList<quint64> geholt;  // the windows brought to the front, in order
    QList<bool> sichtbar;   // the map window's visibility as set, in order
  };
  const Fall faelle[] = {
      {"another program's window returns", false, true, {5, 77}, {true, true}},
      {"the instrument window stays behind the shown map", true, true, {5}, {true, true}},
      {"the instrument window returns when the map was hidden", true, false, {5, 77}, {true, false}},
  };
  werte.settings.EinstCheck[245] = true;
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    FakeDienste vorne;
    if (fall.eigenes) vorne.eigene << 77;
    QList<bool> sichtbar;
    RoutenOverlay::Lage l = lage();
    l.dienste = &vorne;
    l.kartenfensterSichtbar = [&] { return fall.karteSichtbar; };
    l.zeigeKartenfenster = [&](bool an) { sichtbar << an; };
    navi.Ansagestufe = 0;
    RoutenOverlay overlay(std::move(l));
    zeichne(overlay);  // the announcement brings the map window forward
    uhr.advanceMs(21000);
    zeichne(overlay);
    zeichne(overlay);  // the memory is gone: nothing more moves
    EXPECT_EQ(vorne.nachVorneGeholt, fall.geholt);
    EXPECT_EQ(sichtbar, fall.sichtbar);
  }
}

TEST_F(RoutenOverlayTest, ArrivalEndsGuidanceAtItsLastAnnouncement) {
  navi.Anweisung = QStringLiteral("58||");
  navi.AnweisungEntf = 0.05f;
  navi.Punkt = 9;
  navi.Winkel = 100002000;
  RoutenOverlay overlay(lage());
  const QImage bild = zeichne(overlay);
  EXPECT_EQ(gedrueckt, 1);
  EXPECT_TRUE(navi.Anweisung.isEmpty());
  EXPECT_EQ(navi.Punkt, 0);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.texte[0], QStringLiteral("Jetzt erreichen Sie Ihr Ziel."));
  EXPECT_EQ(hinweise.kategorien[0], 208);
  testing::saveScreenshot(bild, QStringLiteral("routen_ziel"));
}

// The "then" line names the exit of its own roundabout, not that of the pending instruction.
TEST_F(RoutenOverlayTest, TheThenLineNamesItsOwnRoundaboutExit) {
  werte.texts.SprachTexte[69][kSpokenColumn] = QStringLiteral("im Kreisverkehr die #3. Ausfahrt nehmen");
  navi.AnweisungEntf = 0.05f;
  navi.NaechsteAnweisung = QStringLiteral("69||");
  navi.NaechsterWinkel = 103000270;  // third exit
  navi.NaechsteEntf = 0.2f;
  RoutenOverlay overlay(lage());
  zeichne(overlay);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.texte[0], QStringLiteral("Jetzt rechts abbiegen in Feldweg\r\nDanach im Kreisverkehr die 3. Ausfahrt nehmen"));
}

TEST_F(RoutenOverlayTest, SpeedingWarnsOnceAndTheTunnelSwitchesTheDesign) {
  navi.Anweisung.clear();
  QImage leer(1, 1, QImage::Format_RGB32);
  ASSERT_TRUE(QDir(ordner.path()).mkpath(QStringLiteral("POI")));
  ASSERT_TRUE(leer.save(QDir(ordner.path()).filePath(QStringLiteral("POI/Speedlimit.bmp")), "BMP"));
  RoutenOverlay overlay(lage());
  fix.Geschwindigkeit = 55;  // exactly limit + tolerance
  zeichne(overlay);
  EXPECT_TRUE(hinweise.texte.isEmpty());
  fix.Geschwindigkeit = 56;
  const QImage bild = zeichne(overlay);
  zeichne(overlay);
  ASSERT_EQ(hinweise.texte, QStringList{QStringLiteral("Achtung, Tempolimit 50 Stundenkilometer")});
  EXPECT_EQ(hinweise.kategorien[0], 205);
  EXPECT_EQ(dienste.warnungen.size(), 1);
  EXPECT_EQ(strasse.Gewarnt, -1);
  int rot = 0;
  for (int y = 30; y < 130; ++y) {
    for (int x = 28; x < 52; ++x) {
      const QColor c = bild.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 80) ++rot;
    }
  }
  EXPECT_GT(rot, 20);  // the number in red
  fix.Geschwindigkeit = 50;
  zeichne(overlay);
  EXPECT_EQ(strasse.Gewarnt, 0);

  strasse.TempoZiffer = 2;
  zeichne(overlay);
  EXPECT_EQ(werte.GammaStand, -2);
  EXPECT_EQ(werte.GammaFaktor, -1);
  strasse.TempoZiffer = 0;
  werte.GammaFaktor = 0;
  zeichne(overlay);
  EXPECT_EQ(werte.GammaStand, 2);
  EXPECT_EQ(werte.GammaFaktor, -1);
}

TEST_F(RoutenOverlayTest, AStatusTextShowsWhenNoPanelIs) {
  navi.Anweisung.clear();
  osmStatus = QStringLiteral("#1: 40 %");
  werte.texts.SprachTexte[142][kMessageColumn] = QStringLiteral("Route");
  RoutenOverlay overlay(lage());
  const QImage bild = zeichne(overlay);
  // The status box (dark red, translucent) sits above the two bottom lines.
  bool rotbraun = false;
  for (int y = kH / 2; y < kH; ++y) {
    const QColor c = bild.pixelColor(kW / 2, y);
    rotbraun = rotbraun || (c.red() >= c.green() + 12 && std::abs(c.green() - c.blue()) < 4);
  }
  EXPECT_TRUE(rotbraun);
}

// While no position comes the pending manoeuvre is not current: no panel, no sign's column, no
// announcement and no step of its stages; the trip line spans the picture. With positions again
// it comes back and is announced.
TEST_F(RoutenOverlayTest, WithoutPositionsNoManoeuvreIsShownOrAnnounced) {
  bool positionen = false;
  RoutenOverlay::Lage l = lage();
  l.positionKommt = [&positionen] { return positionen; };
  RoutenOverlay overlay(std::move(l));
  const auto orangeLinks = [](const QImage& bild) {
    int n = 0;
    for (int y = kH / 2; y < kH; ++y) {
      for (int x = 0; x < 50; ++x) n += orange(bild.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
  };
  const QImage ohne = zeichne(overlay);
  testing::saveScreenshot(ohne, QStringLiteral("routen_overlay_ohne_position"));
  EXPECT_EQ(orangeLinks(ohne), 0) << "the sign or its bars are drawn";
  EXPECT_EQ(navi.Ansagestufe, 0);
  EXPECT_TRUE(hinweise.texte.isEmpty()) << hinweise.texte.join(u'|').toStdString();
  // The bottom line reaches the left edge: no column is kept for a sign.
  EXPECT_TRUE(dunkel(ohne.pixelColor(3, kH - 3)));

  positionen = true;
  const QImage mit = zeichne(overlay);
  EXPECT_GT(orangeLinks(mit), 0);
  EXPECT_EQ(navi.Ansagestufe, 2);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.texte[0], QStringLiteral("In 150 m rechts abbiegen in Feldweg"));
}

// Without a route there is no route line, and the trip line with the street is as high as its own
// text: it lies on the picture's bottom edge.
TEST_F(RoutenOverlayTest, WithoutARouteTheTripLineLiesOnThePicture) {
  navi.Anweisung.clear();
  RoutenOverlay::Lage l = lage();
  l.zielInfo = [] { return QString(); };
  RoutenOverlay overlay(std::move(l));
  const QImage bild = zeichne(overlay);
  int oben = kH;
  while (oben > 0 && dunkel(bild.pixelColor(3, oben - 1))) --oben;  // left of its centred text
  EXPECT_GT(kH - oben, 10) << "no line at the bottom";
  EXPECT_LT(kH - oben, 60);
}

}  // namespace
}  // namespace korvian
