/*
 * Checks the decoding of type and street codes, the query box, the layer ranges, the pen width and
 * the styles against tables of cases. Each loop streams the input into the failure message, so a
 * failing row can be told from its neighbours. The style test runs osmTyp and osmStil together, so
 * a wrong digit split also shows up there.
 */
#include "main/mapwindow/vector_drawing/osm_typ.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(OsmTyp, DigitsOfTheTypId) {
  struct Fall {
    qint64 typId;
    int gruppe, klasse, flagge, tempo;
  };
  // 48113 and 48219 have speed digits 13 and 19, which are multiplied by ten, whereas the 20 in
  // 37920 lies just above that range and stays. 66 and 4 are too short for the later digits, which
  // must read as 0.
  for (const Fall& f : {Fall{46050, 4, 46, 0, 50}, Fall{48113, 4, 48, 1, 130}, Fall{48219, 4, 48, 2, 190},
                        Fall{38030, 3, 38, 0, 30}, Fall{50000, 5, 50, 0, 0}, Fall{66, 6, 66, 0, 0},
                        Fall{1000020000, 1, 10, 0, 0}, Fall{4, 4, 4, 0, 0}, Fall{37920, 3, 37, 9, 20}}) {
    const OsmTyp t = osmTyp(f.typId);
    EXPECT_EQ(t.gruppe, f.gruppe) << f.typId;
    EXPECT_EQ(t.klasse, f.klasse) << f.typId;
    EXPECT_EQ(t.flagge, f.flagge) << f.typId;
    EXPECT_EQ(t.tempo, f.tempo) << f.typId;
  }
}

// The expected defaults are grade 0, layer digit 5, 1 lane and no bridge or tunnel.
TEST(Strassenmerkmale, DigitsArePeeledFromTheLeftOnlyWhenPresent) {
  struct Fall {
    qint64 streetTyp;
    int grad, ebene, spuren, bt;
  };
  // 610 sets only the layer digit and the lane count, 42 skips the first two digits and means 4
  // lanes with a 2 at the end, and 123456 must lose its leading 12.
  for (const Fall& f : {Fall{0, 0, 5, 1, 0}, Fall{3521, 3, 5, 2, 1}, Fall{610, 0, 6, 1, 0}, Fall{5, 0, 5, 1, 5},
                        Fall{42, 0, 5, 4, 2}, Fall{123456, 3, 4, 5, 6}, Fall{1000, 1, 5, 1, 0}}) {
    const Strassenmerkmale m = strassenmerkmale(f.streetTyp);
    EXPECT_EQ(m.grad, f.grad) << f.streetTyp;
    EXPECT_EQ(m.ebenenZiffer, f.ebene) << f.streetTyp;
    EXPECT_EQ(m.spuren, f.spuren) << f.streetTyp;
    EXPECT_EQ(m.brueckeTunnel, f.bt) << f.streetTyp;
  }
}

TEST(AbfrageBox, WideningIsClampedBetween1500And20000) {
  struct Fall {
    double breite, hoehe;
    bool drehen;
    qint64 mx, my;
  };
  // The last row reaches the upper limit on both axes, as a quarter of 200000 is 50000 and a
  // quarter of 90000 is 22500.
  for (const Fall& f : {Fall{100, 100, false, 1500, 1500},     // 0.001 degree wide: 1500, not 25
                        Fall{8000, 8000, false, 2000, 2000},   // a quarter
                        Fall{4000, 6000, true, 2000, 4000},    // half and two thirds
                        Fall{4400, 4400, false, 1500, 1500},   // 1100 is below 1200
                        Fall{5200, 5200, false, 1300, 1300},   // 1300 stays
                        Fall{200000, 90000, false, 20000, 20000}}) {
    // The first corner is the north-west one, so the second has the larger longitude and the
    // smaller latitude.
    const SichtBoxRec sicht{{950000, 4720000}, {950000 + f.breite, 4720000 - f.hoehe}, {}};
    const AbfrageBox b = abfrageBox(sicht, f.drehen);
    EXPECT_EQ(b.west, 950000 - f.mx) << f.breite;
    EXPECT_EQ(b.ost, std::llround(950000 + f.breite) + f.mx) << f.breite;
    EXPECT_EQ(b.nord, 4720000 + f.my) << f.hoehe;
    // South must move down by the same amount as north moves up; a swapped sign would shrink the
    // box instead of widening it.
    EXPECT_EQ(b.sued, std::llround(4720000 - f.hoehe) - f.my) << f.hoehe;
  }
}

TEST(EbenenBereich, BitmapsByZoom) {
  // Zooms 8, 10 and 12 are the last of their ranges and 9, 11 and 13 the first of the next, so a
  // shifted comparison fails here.
  for (const auto& [zoom, lo, hi, erste] : {std::tuple{1, 5, 6, 5}, {8, 5, 6, 5}, {9, 3, 6, 4}, {10, 3, 6, 4},
                                            {11, 3, 7, 4}, {12, 3, 7, 4}, {13, 2, 8, 4}, {15, 2, 8, 4}}) {
    const EbenenBereich b = ebenenBereich(zoom);
    EXPECT_EQ(std::tuple(b.lo, b.hi, b.erste), std::tuple(lo, hi, erste)) << zoom;
  }
}

TEST(StiftBreite, ByLevelZoomAndLanes) {
  struct Fall {
    float s;
    int level, start, zoom, spuren;
    float breite;
  };
  for (const Fall& f : {Fall{20, 14, 14, 13, 2, 1},      // the loop's first level: 1
                        Fall{20, 3, 14, 13, 2, 8},       // 20/4 + 2*2 - 1
                        Fall{20, 4, 9, 5, 1, 1},         // low zoom, level above 2
                        Fall{20, 1, 9, 5, 1, 11},        // 20/2 + 1
                        Fall{9, 2, 11, 10, 3, 4}}) {     // 9/3 + 1
    EXPECT_FLOAT_EQ(stiftBreite(f.s, f.level, f.start, f.zoom, f.spuren), f.breite) << f.level << "/" << f.zoom;
  }
  // Zero and negative widths are raised to 1 as well, not just fractions.
  EXPECT_EQ(zeichenBreite(-6), 1);
  EXPECT_EQ(zeichenBreite(0.5F), 1);
  EXPECT_EQ(zeichenBreite(3), 3);
}

TEST(OsmStil, ColourFlagAndLayerByGroupAndClass) {
  struct Fall {
    qint64 typId;
    QColor farbe;
    OsmSchalter schalter;
    int ebene;
  };
  // The first five rows expect the layer digit handed in, the others the fixed layer of their
  // group.
  for (const Fall& f : {Fall{46050, QColor(250, 250, 0), OsmSchalter::Strassen, 6},
                        Fall{38030, QColor(250, 250, 250), OsmSchalter::Strassen, 6},
                        Fall{48120, QColor(250, 150, 0), OsmSchalter::Strassen, 6},
                        Fall{49000, QColor(100, 100, 100), OsmSchalter::Andere, 6},
                        Fall{34000, QColor(250, 200, 200), OsmSchalter::Strassen, 6},
                        Fall{50000, QColor(30, 40, 220), OsmSchalter::Strassen, 4},
                        Fall{62000, QColor(30, 40, 220), OsmSchalter::Flaechen, 4},
                        Fall{66000, QColor(20, 180, 30), OsmSchalter::Flaechen, 3},
                        Fall{80000, QColor(20, 180, 20), OsmSchalter::Flaechen, 3},
                        Fall{86000, QColor(220, 220, 220), OsmSchalter::Flaechen, 3},
                        Fall{20000, QColor(240, 190, 190), OsmSchalter::Flaechen, 3},
                        Fall{1000020000, QColor(Qt::black), OsmSchalter::Andere, kEbeneLo}}) {
    // The 6 differs from every fixed layer in the table, so a branch that wrongly passes it
    // through is noticed.
    const OsmStil s = osmStil(osmTyp(f.typId), 6);
    EXPECT_EQ(s.farbe, f.farbe) << f.typId;
    EXPECT_EQ(s.schalter, f.schalter) << f.typId;
    EXPECT_EQ(s.ebene, f.ebene) << f.typId;
  }
}

}  // namespace
}  // namespace korvian
