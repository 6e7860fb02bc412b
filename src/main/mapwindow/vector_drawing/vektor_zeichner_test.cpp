#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace korvian {
namespace {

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
  testing::widgetApplication();
  QImage bild(800, 480, QImage::Format_ARGB32_Premultiplied);
  bild.fill(Qt::white);
  KartenAnsicht ansicht;
  ansicht.ZoomStufe = 9;
  ansicht.ZoomWert = 20;
  ansicht.FeldBreite = static_cast<float>(bild.width());
  ansicht.FeldHoehe = static_cast<float>(bild.height());
  DatenBoxRec datenBox;
  VektorLage lage;
  EbenenBilder ebenen;
  QPainter maler(&bild);
  KartenMalKontext kontext{maler, ansicht, datenBox, 15};
  VektorZeichner z(kontext, lage, ebenen);
  const std::vector<VektorWeg> wege = nachbarStrassen();
  for (const VektorWeg& weg : wege) z.beschrifte(weg);
  z.zusammensetzen();
  maler.end();
  testing::saveScreenshot(bild, QStringLiteral("schilder_zoom9"));

  const std::vector<QRectF>& schilder = z.schildBoxen();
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
