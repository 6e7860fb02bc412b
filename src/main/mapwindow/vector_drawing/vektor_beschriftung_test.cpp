/*
 * Checks label conditions, name selection, place node sizes and colours, and POI icon paths. The
 * icon test replaces the disk with a fixed set of file names, so its results depend only on the
 * arguments. The other tests call the functions directly with values on both sides of their
 * limits.
 */
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"

#include <QSet>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(Beschriftung, ConditionsAtTheirEdges) {
  struct Fall {
    int zoom, klasse;
    bool debug, a, b;
  };
  // Zoom 13 with classes 32 and 31 and zoom 12 with 40 and 39 straddle the shared rule. Class 46
  // at zoom 6 separates the two conditions, since only A accepts it there, and the last row shows
  // that debug mode helps A alone.
  for (const Fall& f : {Fall{14, 20, false, true, true}, Fall{13, 32, false, true, true},
                        Fall{13, 31, false, false, false}, Fall{12, 40, false, true, true},
                        Fall{12, 39, false, false, false}, Fall{6, 46, false, true, false},
                        Fall{6, 48, false, true, true}, Fall{5, 48, false, false, false},
                        Fall{3, 20, true, true, false}}) {
    EXPECT_EQ(beschriftungA(f.zoom, f.klasse, f.debug), f.a) << f.zoom << "/" << f.klasse;
    EXPECT_EQ(beschriftungB(f.zoom, f.klasse), f.b) << f.zoom << "/" << f.klasse;
  }
  EXPECT_EQ(kurzeStrassenNummer(QStringLiteral("E43 / A13 / 2"), 10), QStringLiteral("E43 / A13 .."));
  // A number exactly as long as the zoom value is not shortened.
  EXPECT_EQ(kurzeStrassenNummer(QStringLiteral("A13"), 3), QStringLiteral("A13"));
}

TEST(Beschriftung, NamesInSeveralLanguages) {
  EXPECT_EQ(mehrsprachigerName(QStringLiteral("|Rhein|28|Rhein DE"), true), QStringLiteral("Rhein DE"));
  EXPECT_EQ(mehrsprachigerName(QStringLiteral("|Rhein|28|Rhein DE"), false), QStringLiteral("Rhein"));
  // An empty third part falls back to part 1 even for German.
  EXPECT_EQ(mehrsprachigerName(QStringLiteral("|Rhein|28|"), true), QStringLiteral("Rhein"));
  // Without a leading bar the name passes through whole.
  EXPECT_EQ(mehrsprachigerName(QStringLiteral("Vaduz"), true), QStringLiteral("Vaduz"));
}

TEST(Ortsnodes, LevelsSizesAndColours) {
  EXPECT_EQ(hoechsteOrtsstufe(11, 500, false), 12);
  // Zoom 15 asks for level 16 and is capped at 14 unless house numbers are on.
  EXPECT_EQ(hoechsteOrtsstufe(15, 5, false), 14);
  EXPECT_EQ(hoechsteOrtsstufe(15, 5, true), 16);
  // At zoom 1 only a short diagonal, below 100, raises the level to 5.
  EXPECT_EQ(hoechsteOrtsstufe(1, 90, false), 5);
  EXPECT_EQ(hoechsteOrtsstufe(1, 150, false), 1);
  struct Fall {
    float s;
    int klasse, level;
    qint64 pop;
    int zoom;
    std::optional<float> z;
  };
  // The first row gives 50 / 25 + 3 = 5, and the same node at zoom 14 gives nothing. With size 10
  // the population steps add 12, 10, 9, 8 and 6 to 10 / 5. The last node, level 13 at zoom 12,
  // loses 2 from 10 / 13 + 7.
  for (const Fall& f : {Fall{50, 20, 15, 0, 15, 5}, Fall{50, 20, 15, 0, 14, std::nullopt},
                        Fall{10, 16, 8, 2000000, 12, 14}, Fall{0.5F, 16, 8, 2000000, 12, 8},
                        Fall{0.5F, 16, 8, 600000, 12, 7}, Fall{10, 17, 9, 300000, 12, 12},
                        Fall{10, 17, 9, 150000, 12, 11}, Fall{10, 18, 9, 30000, 12, 10},
                        Fall{10, 18, 9, 5000, 12, 8}, Fall{10, 19, 5, 0, 12, 9}, Fall{10, 19, 13, 0, 12, 10.0F / 13 + 5}}) {
    const std::optional<float> z = ortsnodeGroesse(f.s, f.klasse, f.level, f.pop, f.zoom);
    // The assertion stops the test on a mismatch, so f.z holds a value whenever z does below.
    ASSERT_EQ(z.has_value(), f.z.has_value()) << f.klasse << "/" << f.pop;
    if (z) {
      EXPECT_FLOAT_EQ(*z, *f.z) << f.klasse << "/" << f.pop;
    }
  }
  EXPECT_EQ(ortsnodeFarbe(15, 15, 0), QColor(70, 0, 0, 0xCF));
  // Class 17 is fainter at zoom 14 than at zoom 12, because the close zoom rule is tested before
  // the population.
  EXPECT_EQ(ortsnodeFarbe(17, 14, 0), QColor(0, 0, 0, 0x5F));
  EXPECT_EQ(ortsnodeFarbe(20, 15, 0), QColor(0, 0, 0, 0x7F));
  EXPECT_EQ(ortsnodeFarbe(17, 12, 0), QColor(0, 0, 0, 0xEF));
  // At zoom 10 the population decides: 20000 is above the limit of 10000 and 5000 is not.
  EXPECT_EQ(ortsnodeFarbe(17, 10, 20000), QColor(0, 0, 0, 0xEF));
  EXPECT_EQ(ortsnodeFarbe(17, 10, 5000), QColor(0, 0, 0, 0xBF));
}

TEST(PoiIcon, CuisineAndStarsFillTheNameOnlyWithPlainValues) {
  const QString o = QStringLiteral("/prog/POI/OSM/");
  // restaurant_...png is what the value ".." would produce, so that row passes only if the value
  // is rejected before the existence check.
  const QSet<QString> da{o + QStringLiteral("restaurant_italian.png"), o + QStringLiteral("restaurant_.png"),
                         o + QStringLiteral("pizza.png"), o + QStringLiteral("hotel_3.png"),
                         o + QStringLiteral("fuel.png"), o + QStringLiteral("x.png"),
                         o + QStringLiteral("restaurant_...png")};
  const auto existiert = [&](const QString& p) { return da.contains(p); };
  const QString restaurant = QStringLiteral("restaurant_#1");
  struct Fall {
    int poiId;
    QString icon, info, datei;
  };
  // The slash in 24/7 does no harm, as only cuisine and stars values are examined. Thai is a plain
  // value whose file is absent, so it ends at the same fallback as the rejected values, and
  // car_wash ends at its group icon 21000.
  for (const Fall& f :
       {Fall{21235, restaurant, QStringLiteral("|cuisine|italian"), QStringLiteral("restaurant_italian")},
        Fall{21235, restaurant, QStringLiteral("|opening_hours|24/7|cuisine|italian"),
             QStringLiteral("restaurant_italian")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|pizza"), QStringLiteral("pizza")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|thai"), QStringLiteral("restaurant_")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|../x"), QStringLiteral("restaurant_")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|a/b"), QStringLiteral("restaurant_")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|.."), QStringLiteral("restaurant_")},
        Fall{21235, restaurant, QStringLiteral("|cuisine|it\nx"), QStringLiteral("restaurant_")},
        Fall{21235, restaurant, QString(), QStringLiteral("restaurant_")},
        Fall{30035, QStringLiteral("hotel_#1"), QStringLiteral("|stars|3"), QStringLiteral("hotel_3")},
        Fall{21010, QStringLiteral("fuel"), QString(), QStringLiteral("fuel")},
        Fall{21011, QStringLiteral("car_wash"), QString(), QStringLiteral("21000")}}) {
    EXPECT_EQ(poiIconDatei(QStringLiteral("/prog"), f.poiId, f.icon, f.info, existiert), o + f.datei + ".png")
        << f.info.toStdString();
  }
}

}  // namespace
}  // namespace korvian
