#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include "common/drawing/drawn_texts.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/gehaeufte_beschriftungen.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korvian {
namespace {

constexpr int kBreite = 800;
constexpr int kHoehe = 480;

// A road of `klasse` at `level` through the points (window pixels).
VektorWeg strasse(int klasse, int level, const QString& name, const QString& nummer, const std::vector<QPointF>& punkte) {
  VektorWeg weg;
  weg.typ.gruppe = 4;
  weg.typ.klasse = klasse;
  weg.level = level;
  weg.name = name;
  weg.nummer = nummer;
  for (const QPointF& p : punkte) weg.punkte.push_back({static_cast<float>(p.x()), static_cast<float>(p.y())});
  return weg;
}

// `segmente` segments of `laenge` pixels from `start` in the direction (dx, dy).
std::vector<QPointF> gerade(QPointF start, qreal dx, qreal dy, int segmente, qreal laenge) {
  std::vector<QPointF> punkte;
  for (int i = 0; i <= segmente; ++i) punkte.push_back(start + QPointF(dx, dy) * laenge * i);
  return punkte;
}

VektorOrt ort(const QString& name, QPointF pixel, int stufe = 5) {
  VektorOrt o;
  o.pixel = pixel;
  o.text = name;
  o.groesse = 14;
  o.stufe = stufe;
  o.farbe = QColor(70, 0, 0, 0xCF);
  o.punkt = true;
  return o;
}

// A POI at a pixel, of the kind whose icon the program folder of a drawing holds.
struct Poi {
  QPointF pixel;
  QString name;
};
constexpr int kPoiId = 20100;
const QString kPoiIcon = QStringLiteral("20100");

// One drawing of the vector renderer's text layers on an 800x480 map at a zoom step, with a
// program folder that holds the icon of the POIs.
class Zeichnung {
 public:
  explicit Zeichnung(int zoom) : bild_(kBreite, kHoehe, QImage::Format_ARGB32_Premultiplied) {
    testing::widgetApplication();
    const QDir icons(programm_.filePath(QStringLiteral("POI/OSM")));
    icons.mkpath(QStringLiteral("."));
    QImage icon(16, 18, QImage::Format_ARGB32);
    icon.fill(Qt::darkBlue);
    icon.save(icons.filePath(kPoiIcon + QStringLiteral(".png")));
    lage_.programmPfad = programm_.path();
    bild_.fill(Qt::white);
    ansicht_.ZoomStufe = zoom;
    ansicht_.ZoomWert = 20;
    ansicht_.FeldBreite = kBreite;
    ansicht_.FeldHoehe = kHoehe;
    maler_ = std::make_unique<QPainter>(&bild_);
    kontext_ = std::make_unique<KartenMalKontext>(KartenMalKontext{*maler_, ansicht_, datenBox_, 15});
    z_ = std::make_unique<VektorZeichner>(*kontext_, lage_, ebenen_);
  }

  VektorZeichner& zeichner() { return *z_; }
  // Composites the layers and keeps the picture as the test's screenshot.
  const QImage& fertig(const QString& name) {
    z_->zusammensetzen();
    maler_->end();
    testing::saveScreenshot(bild_, name);
    return bild_;
  }

 private:
  QTemporaryDir programm_;
  QImage bild_;
  KartenAnsicht ansicht_;
  DatenBoxRec datenBox_;
  VektorLage lage_;
  EbenenBilder ebenen_;
  std::unique_ptr<QPainter> maler_;
  std::unique_ptr<KartenMalKontext> kontext_;
  std::unique_ptr<VektorZeichner> z_;
};

int gezeichnet(const std::vector<DrawnText>& texte, const QString& text) {
  int anzahl = 0;
  for (const DrawnText& t : texte) anzahl += t.text == text ? 1 : 0;
  return anzahl;
}

int aufgezeichnet(const std::vector<Beschriftung>& alle, const QString& text) {
  int anzahl = 0;
  for (const Beschriftung& b : alle) anzahl += b.text == text && b.art != BeschriftungsArt::Symbol ? 1 : 0;
  return anzahl;
}

int symbole(const std::vector<Beschriftung>& alle) {
  return static_cast<int>(
      std::count_if(alle.begin(), alle.end(), [](const Beschriftung& b) { return b.art == BeschriftungsArt::Symbol; }));
}

TEST(VektorZeichnerBeschriftung, LabelsOfARoadAndOfItsNeighboursDoNotPileUp) {
  const QString strasse38 = QStringLiteral("Herrengasse");
  const QString landstrasse = QStringLiteral("Landstrasse");
  struct Fall {
    const char* was;
    int zoom;
    std::vector<VektorOrt> orte;  // in the order read; the first of the lowest level always drawn
    std::vector<VektorWeg> wege;
    QString text;  // a road's label: drawn at least once, at most `hoechstens` times
    int hoechstens;
    std::vector<Poi> pois = {};
    int poisGezeichnet = 0;
  };
  // A street split into ways at its crossings: three ways of two 35-pixel segments, one after
  // the other, shorter together than half the picture.
  std::vector<VektorWeg> folge;
  for (int k = 0; k < 3; ++k) {
    folge.push_back(strasse(38, 14, strasse38, {}, gerade(QPointF(100 + 70 * k, 200), 1, 0, 2, 35)));
  }
  // The same street as the map holds it at three levels, drawn over one another.
  std::vector<VektorWeg> ebenen;
  for (int level = 13; level <= 15; ++level) {
    ebenen.push_back(strasse(38, level, strasse38, {}, gerade(QPointF(150, 260), 1, 0.2, 3, 60)));
  }
  // A main road of one number down the picture in short segments at overview zoom.
  const std::vector<VektorWeg> spalte{strasse(46, 3, {}, QStringLiteral("28"), gerade(QPointF(400, 5), 0, 1, 156, 3))};
  // A main road that leaves a town right under its name.
  const std::vector<VektorOrt> vaduz{ort(QStringLiteral("Vaduz"), QPointF(400, 240))};
  const std::vector<VektorWeg> ausDemOrt{
      strasse(46, 3, {}, QStringLiteral("28"), gerade(QPointF(400, 205), 0, 1, 25, 10))};
  // Two streets that cross, each labelled first at the crossing.
  const std::vector<VektorWeg> kreuzung{
      strasse(38, 13, landstrasse, {}, gerade(QPointF(300, 240), 1, 0, 6, 70)),
      strasse(38, 13, QStringLiteral("Kirchstrasse"), {}, gerade(QPointF(300, 180), 0, 1, 4, 70))};
  // Towns close together at overview zoom: Schaan's and Triesen's names would cover Vaduz's
  // name or dot; Balzers lies clear of them.
  const std::vector<VektorOrt> staedte{ort(QStringLiteral("Vaduz"), QPointF(400, 240)),
                                       ort(QStringLiteral("Schaan"), QPointF(430, 246)),
                                       ort(QStringLiteral("Triesen"), QPointF(380, 262)),
                                       ort(QStringLiteral("Balzers"), QPointF(400, 400))};
  // A hamlet read before the town it lies in: the town keeps its name.
  const std::vector<VektorOrt> weiler{ort(QStringLiteral("Rotenboden"), QPointF(410, 250), 8),
                                      ort(QStringLiteral("Vaduz"), QPointF(400, 240)),
                                      ort(QStringLiteral("Balzers"), QPointF(400, 400), 8)};
  // A main road's shield and a street's name with POIs on them, and two POIs at one spot.
  const std::vector<VektorWeg> nummer28{
      strasse(46, 3, {}, QStringLiteral("28"), gerade(QPointF(400, 205), 0, 1, 25, 10))};
  const std::vector<Poi> aufDemSchild{{QPointF(400, 212), {}}};
  const std::vector<VektorWeg> landstrasseAllein{kreuzung.front()};
  const std::vector<Poi> aufDemNamen{{QPointF(320, 243), QStringLiteral("Post")},
                                     {QPointF(600, 400), QStringLiteral("Bank")},
                                     {QPointF(600, 400), QStringLiteral("Bank")}};
  const Fall faelle[] = {
      {"places whose names would overlap", 9, staedte, {}, {}, 0},
      {"a hamlet read before its town", 9, weiler, {}, {}, 0},
      {"a symbol over a shield", 13, {}, nummer28, QStringLiteral("28"), 1, aufDemSchild, 0},
      {"symbols over a street's name and over each other", 14, {}, landstrasseAllein, landstrasse, 1, aufDemNamen, 1},
      {"one street in ways one after the other", 14, {}, folge, strasse38, 1},
      {"one street at three levels", 14, {}, ebenen, strasse38, 1},
      {"a column of one number's shields", 9, {}, spalte, QStringLiteral("28"), 2},
      {"a place's name over a shield", 9, vaduz, ausDemOrt, QStringLiteral("28"), 1},
      {"crossing streets", 14, {}, kreuzung, QStringLiteral("Kirchstrasse"), 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Zeichnung zeichnung(f.zoom);
    const DrawnTextWatch texte;
    for (const VektorOrt& o : f.orte) zeichnung.zeichner().merkeOrt(o);
    zeichnung.zeichner().zeichneOrte();
    for (const VektorWeg& w : f.wege) zeichnung.zeichner().beschrifte(w);
    int poisGezeichnet = 0;
    for (const Poi& p : f.pois) {
      poisGezeichnet += zeichnung.zeichner().zeichnePoi(p.pixel, kPoiId, kPoiIcon, {}, p.name) ? 1 : 0;
    }
    const std::vector<Beschriftung> alle = zeichnung.zeichner().beschriftungen();
    zeichnung.fertig(QString::fromLatin1(f.was).replace(u' ', u'_'));
    EXPECT_EQ(testing::gehaeufteBeschriftungen(alle, kHoehe / 2.0), "");
    if (!f.text.isEmpty()) {
      const int mal = gezeichnet(texte.texts(), f.text);
      EXPECT_GE(mal, 1) << f.text.toStdString();
      EXPECT_LE(mal, f.hoechstens) << f.text.toStdString();
      // What the labels record is what was drawn (places are outlines, not lines of text).
      EXPECT_EQ(aufgezeichnet(alle, f.text), mal);
    }
    EXPECT_EQ(poisGezeichnet, f.poisGezeichnet);
    EXPECT_EQ(symbole(alle), poisGezeichnet) << "POIs recorded as drawn";
    const auto ersterOrt = std::min_element(f.orte.begin(), f.orte.end(),
                                            [](const VektorOrt& a, const VektorOrt& b) { return a.stufe < b.stufe; });
    for (auto o = f.orte.begin(); o != f.orte.end(); ++o) {
      const int mal = aufgezeichnet(alle, o->text);
      EXPECT_TRUE(mal == 2 || (mal == 0 && o != ersterOrt)) << o->text.toStdString() << ": " << mal;
    }
    if (f.orte.size() > 1) {
      EXPECT_EQ(aufgezeichnet(alle, f.orte.back().text), 2) << "a place clear of the others";
    }
  }
}

// Numbered roads side by side, as a motorway, its parallel main road and the main roads of the
// valley lie at overview zoom: a few pixels apart, each of many short segments.
std::vector<VektorWeg> nachbarStrassen() {
  struct Strasse {
    const char* nummer;
    int klasse;
    int level;
    float x;
  };
  const Strasse strassen[] = {{"A13", 48, 2, 300}, {"28", 46, 3, 312}, {"16", 46, 3, 324},
                              {"L191", 46, 4, 336}, {"E43", 48, 2, 348}, {"414", 46, 4, 360}};
  constexpr int kSegmente = 60;
  constexpr float kSegmentPixel = 6;
  std::vector<VektorWeg> wege;
  for (const Strasse& s : strassen) {
    VektorWeg weg;
    weg.typ.gruppe = 4;
    weg.typ.klasse = s.klasse;
    weg.level = s.level;
    weg.nummer = QString::fromLatin1(s.nummer);
    for (int i = 0; i <= kSegmente; ++i) weg.punkte.push_back({s.x + static_cast<float>(i % 2), 20 + kSegmentPixel * static_cast<float>(i)});
    wege.push_back(weg);
  }
  return wege;
}

TEST(VektorZeichnerSchilder, ShieldsOfNeighbouringRoadsAtOverviewZoomCoverNoOtherAndEachRoadKeepsOne) {
  Zeichnung zeichnung(9);
  const std::vector<VektorWeg> wege = nachbarStrassen();
  for (const VektorWeg& weg : wege) zeichnung.zeichner().beschrifte(weg);
  std::vector<QRectF> schilder;
  for (const Beschriftung& b : zeichnung.zeichner().beschriftungen()) {
    if (b.art == BeschriftungsArt::Schild) schilder.push_back(b.flaeche.boundingRect());
  }
  const QImage& bild = zeichnung.fertig(QStringLiteral("schilder_zoom9"));
  QStringList ueberdeckt;
  for (size_t i = 0; i < schilder.size(); ++i) {
    for (size_t j = i + 1; j < schilder.size(); ++j) {
      if (schilder[i].intersects(schilder[j])) ueberdeckt << QStringLiteral("%1/%2").arg(i).arg(j);
    }
  }
  EXPECT_EQ(ueberdeckt.join(u' ').toStdString(), "") << schilder.size() << " shields";
  // A shield that found no room where it first would have gone is drawn further along its road.
  EXPECT_GE(schilder.size(), wege.size());
  for (const QRectF& schild : schilder) {
    EXPECT_TRUE(QRectF(bild.rect()).contains(schild.center())) << schild.x() << "," << schild.y();
  }
}

}  // namespace
}  // namespace korvian
