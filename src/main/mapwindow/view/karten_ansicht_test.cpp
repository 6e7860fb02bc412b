/*
 * Checks the conversions of KartenAnsicht between degrees, picture pixels and window pixels,
 * together with the derived fields of a map record and the zoom tables. Two helpers build a view
 * of the world map, whole or zoomed on a point, by setting margins and visible rectangle and then
 * having KoordZuBild fill SichtBox. The tests convert points forwards, backwards and by the fast
 * variant, and compare the results with hand-worked numbers or with each other.
 */
#include "main/mapwindow/view/karten_ansicht.h"

#include "main/mapwindow/view/zoom_tabelle.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The world map shown whole in a window of its own size.
KartenAnsicht weltGanz(float breite = 800, float hoehe = 616) {
  KartenAnsicht a;
  a.AktKarte = 1;
  a.BildBreite = 800;
  a.BildHoehe = 616;
  a.FeldBreite = breite;
  a.FeldHoehe = hoehe;
  // The height alone sets the scale, and the width left over becomes the side margins. A window of
  // 1000 by 616 gives factor 1 and a RandX of 100.
  a.BildFaktor = hoehe / 616;
  a.RandX = static_cast<qint32>((breite - a.BildFaktor * 800) / 2);
  a.RandY = (hoehe - a.BildFaktor * 616) / 2;
  a.SichtBreite = 800;
  a.SichtHoehe = 616;
  // Only the side effect counts: this fills SichtBox and must follow all the assignments above.
  a.KoordZuBild(0, 0, BildModus::Sichtbox);
  return a;
}

// A view zoomed on (lon, lat) of the world map.
KartenAnsicht weltGezoomt(float lon, float lat, double zoomWert) {
  KartenAnsicht a = weltGanz(400, 300);
  a.ZoomWert = zoomWert;
  // Window pixels per picture pixel. At zoom 20 it is about 584, so a 400 pixel window shows
  // roughly 0.68 picture pixels.
  const double k = zoomWert / a.aktuelleKarte().PixelProHundertstel;
  // Bildpixel does not depend on the visible rectangle, so the centre can be found before that
  // rectangle is set.
  const BildPunkt p = a.KoordZuBild(lon, lat, BildModus::Bildpixel);
  a.RandX = 0;
  a.RandY = 0;
  a.SichtBreite = static_cast<float>(a.FeldBreite / k);
  a.SichtHoehe = static_cast<float>(a.FeldHoehe / k);
  a.SichtX = p.x - a.SichtBreite / 2;
  a.SichtY = p.y - a.SichtHoehe / 2;
  // The box left by weltGanz still spans the whole map; without this call BildZuKoord would answer
  // from it.
  a.KoordZuBild(0, 0, BildModus::Sichtbox);
  return a;
}

// Edges are in 1/100000 degree, so 180 degrees is 18000000.
TEST(WeltKarte, DerivedFieldsAndEdges) {
  const KartenRecord w = weltKarte();
  EXPECT_FLOAT_EQ(w.KanteLinks, -18000000);
  EXPECT_FLOAT_EQ(w.KanteRechts, 18000000);
  EXPECT_FLOAT_EQ(w.KanteOben, 9000000);
  EXPECT_FLOAT_EQ(w.KanteUnten, -9000000);
  EXPECT_FLOAT_EQ(w.PixelProHundertstel, 616.0f / 180 / 100);
  EXPECT_FLOAT_EQ(w.XVersatz, 0);
  EXPECT_FLOAT_EQ(w.YVersatz, 0);
  EXPECT_GT(w.Diagonale, 19000);  // half the circumference
}

TEST(KoordZuBild, WorldMapCornersInWholeMapMode) {
  KartenAnsicht a = weltGanz();
  struct Fall {
    float lon, lat, x, y;
  };
  for (const Fall& f : {Fall{0, 90, 400, 0}, Fall{180, -90, 800, 616}, Fall{-180, 90, 0, 0},
                        Fall{0, 0, 400, 308}}) {
    const BildPunkt p = a.KoordZuBild(f.lon, f.lat, BildModus::Fensterpixel);
    EXPECT_NEAR(p.x, f.x, 1e-3) << f.lon << "/" << f.lat;
    EXPECT_NEAR(p.y, f.y, 1e-3) << f.lon << "/" << f.lat;
  }
}

TEST(KoordZuBild, NoRecordOrUncalibratedGivesZeroAndKeepsTheBox) {
  KartenAnsicht a = weltGanz();
  const SichtBoxRec vorher = a.SichtBox;
  a.AktKarte = 0;
  const BildPunkt p = a.KoordZuBild(10, 10, BildModus::Sichtbox);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  KartenRecord ohne;
  // The new record has no calibration. A box recomputed from it would lose the left edge of
  // -18000000 that weltGanz set, so the comparison below covers this call and the one with
  // AktKarte 0.
  a.AktKarte = a.KartenListe.anhaengen(ohne);
  a.SichtX = 5;
  a.KoordZuBild(10, 10, BildModus::Sichtbox);
  EXPECT_EQ(a.SichtBox.linksOben.lon, vorher.linksOben.lon);
}

TEST(KoordZuBild, PointOnTheLeftEdgeOfTheViewIsTheMargin) {
  KartenAnsicht a = weltGezoomt(8, 48, 20);
  a.RandX = 7;
  const BildPunkt linkeKante{a.SichtX, a.SichtY};
  // Convert the edge pixel back to degrees through the calibration, then forward again.
  const KartenRecord& r = a.aktuelleKarte();
  const float lon = r.LeftTopLon + (linkeKante.x - r.LeftTopX) * r.LonSpanne / r.XSpanne;
  const BildPunkt bild = a.KoordZuBild(lon, 0, BildModus::Bildpixel);
  // The trip through degrees rounds to float, so bild.x may miss the old SichtX slightly. Taking
  // it over as the edge makes the two equal, which the exact comparison in fensterPixel needs.
  a.SichtX = bild.x;
  EXPECT_EQ(a.KoordZuBild(lon, 0, BildModus::Fensterpixel).x, 7.0f);
}

TEST(KoordZuBild, ViewBoxOfWholeMapIncludesTheMargins) {
  // A window wider than the picture: margins left and right.
  KartenAnsicht a = weltGanz(1000, 616);
  EXPECT_EQ(a.RandX, 100);
  // 800 pixels span 360 degrees, so a margin of 100 pixels adds 45 degrees and the box runs from
  // -225 to 225.
  EXPECT_NEAR(a.SichtBox.linksOben.lon, (-180 - 100 * 360.0 / 800) * 100000, 1);
  EXPECT_NEAR(a.SichtBox.rechtsUnten.lon, (180 + 100 * 360.0 / 800) * 100000, 1);
  EXPECT_NEAR(a.SichtBox.linksOben.lat, 9000000, 1);
  EXPECT_NEAR(a.SichtBox.rechtsUnten.lat, -9000000, 1);
  EXPECT_NEAR(a.SichtBox.mitte.lon, 0, 1);
  // The window's corner pixels give back the box corners.
  const KoordPaar ecke = a.BildZuKoord(0, 0);
  EXPECT_NEAR(ecke.lon, a.SichtBox.linksOben.lon, 1);
  EXPECT_NEAR(ecke.lat, a.SichtBox.linksOben.lat, 1);
}

TEST(KoordZuBild, RoundTripThroughBildZuKoordWithAndWithoutRotation) {
  for (const bool drehen : {false, true}) {
    for (const double kurs : {0.0, 37.0, 200.0}) {
      KartenAnsicht a = weltGezoomt(8.5, 47.2, 250);
      a.drehen = drehen;
      // Set in the unrotated rounds as well, to show that the angle has no effect while drehen is
      // off.
      a.setzeDrehung(kurs);
      for (const auto& [lon, lat] : {std::pair{8.5f, 47.2f}, {8.51f, 47.205f}, {8.49f, 47.19f}}) {
        const BildPunkt p = a.KoordZuBild(lon, lat, BildModus::Fensterpixel);
        // BildZuKoord takes whole pixels, hence the rounding before the way back.
        const KoordPaar zurueck = a.BildZuKoord(qRound(p.x), qRound(p.y));
        // One window pixel at scale 250 is 4e-5 degree; rounding twice costs up to two.
        EXPECT_NEAR(zurueck.lon / 100000, lon, 1e-4) << drehen << " " << kurs;
        EXPECT_NEAR(zurueck.lat / 100000, lat, 1e-4) << drehen << " " << kurs;
      }
    }
  }
}

TEST(KoordZuBild, RotationByZeroEqualsUnrotated) {
  KartenAnsicht a = weltGezoomt(8.5, 47.2, 40);
  const BildPunkt ohne = a.KoordZuBild(8.6f, 47.1f, BildModus::Fensterpixel);
  a.drehen = true;
  // Course 360 gives an angle of exactly 0, so the turn must change nothing.
  a.setzeDrehung(360);
  const BildPunkt mit = a.KoordZuBild(8.6f, 47.1f, BildModus::Fensterpixel);
  EXPECT_NEAR(mit.x, ohne.x, 1e-3);
  EXPECT_NEAR(mit.y, ohne.y, 1e-3);
  // Course 90: the map turns by 270 degrees about the window centre.
  a.setzeDrehung(90);
  const BildPunkt gedreht = a.KoordZuBild(8.6f, 47.1f, BildModus::Fensterpixel);
  // The centre is 200/150. With sine -1 and cosine 0 the new x offset is the old y offset, and the
  // new y offset is the old x offset negated.
  EXPECT_NEAR(gedreht.x - 200, ohne.y - 150, 1e-2);
  EXPECT_NEAR(gedreht.y - 150, -(ohne.x - 200), 1e-2);
}

TEST(KoordZuBild, FastVariantAgreesInBothModes) {
  for (const double zoom : {0.0, 40.0}) {
    KartenAnsicht a = zoom == 0 ? weltGanz(1000, 616) : weltGezoomt(8.5, 47.2, zoom);
    if (zoom == 0) {
      // The fast variant reads the visible rectangle even for the whole map, so it must start at
      // the picture's corner.
      a.SichtX = a.SichtY = 0;
    }
    const KartenRecord& r = a.aktuelleKarte();
    const BildPunkt genau = a.KoordZuBild(8.7f, 47.3f, BildModus::Fensterpixel);
    const BildPunkt schnell =
        a.KoordZuBildSchnell(8.7f, 47.3f, r.YSpanne / r.LatSpanne, r.XSpanne / r.LonSpanne);
    // The layer's factors are Singles.
    EXPECT_NEAR(schnell.x, genau.x, 0.05);
    EXPECT_NEAR(schnell.y, genau.y, 0.05);
  }
}

TEST(KoordZuBild, SkewedPictureRecord) {
  KartenRecord r;
  r.LeftTopLon = 10;
  r.RightTopLon = 12;
  r.RightTopLat = 50;
  r.MiddleBotLat = 48;
  r.LeftTopX = 100;
  r.LeftTopY = 50;
  r.RightTopX = 900;
  r.RightTopY = 50;
  r.LeftBotX = 80;   // left edge leans 20 pixels
  r.LeftBotY = 640;  // bottom edge falls 10 pixels
  r.MiddleBotX = 500;
  r.MiddleBotY = 650;
  r.PicWidth = 1000;
  r.PicHeight = 700;
  // Must run before the record is appended, as the view reads the derived spans and offsets from
  // the list's record.
  berechneKartenFelder(r);
  EXPECT_FLOAT_EQ(r.XVersatz, 20);
  EXPECT_FLOAT_EQ(r.YVersatz, 10);
  EXPECT_FLOAT_EQ(r.XBreiteUnten, 840);
  EXPECT_FLOAT_EQ(r.PixelProHundertstel, 3);
  // 800 pixels cover 2 degrees, so the 100 pixels left of the corner are 0.25 degree and the edge
  // lies at 9.75.
  EXPECT_FLOAT_EQ(r.KanteLinks, (10 - 2.0f / 800 * 100) * 100000);
  EXPECT_FLOAT_EQ(r.KanteRechts, (12 + 2.0f / 800 * 100) * 100000);
  EXPECT_FLOAT_EQ(r.KanteUnten, (48 - 2.0f / 600 * 50) * 100000);

  KartenAnsicht a;
  a.AktKarte = a.KartenListe.anhaengen(r);
  struct Fall {
    float lon, lat, x, y;
  };
  // East of the middle the horizontal skew changes its sign.
  for (const Fall& f : {Fall{11.5f, 49, 705, 347.5f}, Fall{10.5f, 48.5f, 292.5f, 501.25f},
                        Fall{11, 48, 490, 650}}) {
    // For 11.5/49 the linear part gives 600/300. The skew adds 5 to x, being east of the middle,
    // and takes 2.5 from y; the corner offset 100/50 then leads to 705/347.5.
    const BildPunkt p = a.KoordZuBild(f.lon, f.lat, BildModus::Bildpixel);
    EXPECT_NEAR(p.x, f.x, 1e-3) << f.lon << "/" << f.lat;
    EXPECT_NEAR(p.y, f.y, 1e-3) << f.lon << "/" << f.lat;
  }
}

TEST(BildZuKoord, InvalidBoxGivesZero) {
  KartenAnsicht a;
  // The field has a size, so it is the box's right longitude of 0 that brings the zero answer.
  a.FeldBreite = 100;
  a.FeldHoehe = 100;
  const KoordPaar p = a.BildZuKoord(10, 10);
  EXPECT_EQ(p.lon, 0);
  EXPECT_EQ(p.lat, 0);
}

TEST(KoordImBild, StrictAndNarrowedByTheMargin) {
  KartenAnsicht a;
  a.SichtBox.linksOben = {800000, 4900000};
  a.SichtBox.rechtsUnten = {900000, 4800000};
  EXPECT_TRUE(a.KoordImBild(8.5f, 48.5f, 100));
  // 8.0005 degrees is 800050, short of the 800100 that the margin asks for; 8.0015 is 800150 and
  // passes.
  EXPECT_FALSE(a.KoordImBild(8.0005f, 48.5f, 100));  // within the margin of the left edge
  EXPECT_FALSE(a.KoordImBild(8, 48.5f, 0));          // on the edge
  EXPECT_TRUE(a.KoordImBild(8.0015f, 48.5f, 100));
  // The top edge narrows downwards: 4899950 lies above the limit of 4899900.
  EXPECT_FALSE(a.KoordImBild(8.5f, 48.9995f, 100));
}

TEST(SelectZoom, TablesAndTheirInverse) {
  struct Fall {
    double wert;
    bool stufe;
    float ergebnis;
  };
  // The flag picks the direction: false turns a level into a scale, true a scale into a level.
  // Levels beyond the table are clamped, so -3 gives 0 and 20 gives 1000. A scale of 750 still
  // belongs to level 14, and 750.01 to level 15.
  for (const Fall& f : {Fall{0, false, 0}, Fall{1, false, 0}, Fall{20, false, 1000},
                        Fall{-3, false, 0}, Fall{6, false, 5}, Fall{0.2, true, 2},
                        Fall{1000, true, 15}, Fall{0.15, true, 1}, Fall{0, true, 1},
                        Fall{750.01, true, 15}, Fall{750, true, 14}}) {
    EXPECT_FLOAT_EQ(SelectZoom(f.wert, f.stufe), f.ergebnis) << f.wert << " " << f.stufe;
  }
  for (int stufe = 2; stufe <= kHoechsteZoomStufe; ++stufe) {
    // Each level's own scale must lead back to that level, so the two directions cannot drift
    // apart.
    EXPECT_EQ(SelectZoom(SelectZoom(stufe, false), true), stufe);
  }
}

}  // namespace
}  // namespace korvian
