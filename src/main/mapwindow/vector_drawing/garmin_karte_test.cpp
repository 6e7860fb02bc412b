/*
 * Draws the Garmin map through a test window and judges the result by its traces: the label text,
 * the box of drawn data, single pixel colours and the list of placed labels. Most cases write a
 * small cache database into a temporary folder, so that they control which levels, ways and places
 * exist. The type rules are tested as plain functions, and the last tests draw the Liechtenstein
 * maps.
 */
#include "main/mapwindow/vector_drawing/garmin_karte.h"

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/testing/gehaeufte_beschriftungen.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/vektor_fenster.h"
#include "main/mapwindow/vector_drawing/garmin_typ.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korvian {
namespace {

using testing::VektorFenster;

// A Garmin cache of a few levels made by hand, with the Garmin databases' password.
class GarminCache {
 public:
  // Creates empty tables for levels 0 to 4, so any level that a test enters in SubLevelCache up to
  // 4 has its tables. The folder must exist before the database is created in it.
  explicit GarminCache(const QString& programmPfad) {
    QDir(programmPfad).mkpath(QStringLiteral("Maps/Garmin"));
    db_ = dao::DBEngine::instance().CreateDatabase(
        GarminKarte::cachePfad(programmPfad),
        QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + garmin::garminDatabasePassword());
    db_.Execute(QStringLiteral("CREATE TABLE SubLevelCache (Level LONG, TopLon LONG, TopLat LONG, BotLon LONG, BotLat LONG)"));
    db_.Execute(QStringLiteral("CREATE TABLE Nav (Number LONG, Lon LONG, Lat LONG, NodeID LONG, Anweisung TEXT(255), "
                               "Status LONG)"));
    for (int level = 0; level <= 4; ++level) {
      const QString nn = QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
      db_.Execute(QStringLiteral("CREATE TABLE Nodes_%1 (TypID LONG, Level LONG, Lon LONG, Lat LONG, Name TEXT(255))").arg(nn));
      for (const char* art : {"Streets_", "Paths_", "Buildings_"}) {
        const QString t = QLatin1String(art) + nn;
        // Only the street tables have a Level column, which matches the renderer: it adds its
        // level condition for streets alone.
        const QString level = t.startsWith(QLatin1String("Streets")) ? QStringLiteral("Level LONG, ") : QString();
        db_.Execute(QStringLiteral("CREATE TABLE %1 (WayID LONG, TypID LONG, PointNr LONG, %2Lon LONG, Lat LONG, "
                                   "Name TEXT(255), LonIndex LONG, LatIndex LONG)")
                        .arg(t, level));
        // The renderer looks up the missing points of a shape through this index, by its name and
        // with the keys in this order.
        db_.Execute(QStringLiteral("CREATE INDEX SortName ON %1 (TypID, WayID, PointNr) WITH PRIMARY").arg(t));
      }
      db_.Execute(QStringLiteral("CREATE TABLE POIData_%1 (NodeID DOUBLE, POIID LONG, POIName TEXT(255), "
                                 "POIInfo TEXT(255), Lon LONG, Lat LONG)")
                      .arg(nn));
    }
  }
  // A cache is local to a test body, so it closes before the fixture removes the temporary folder.
  ~GarminCache() { db_.Close(); }

  // The eastern edge goes into TopLon and the western one into BotLon. Passing west and east
  // swapped therefore stores the corners in the other order.
  void subdivision(int level, double west, double nord, double ost, double sued) {
    db_.Execute(QStringLiteral("INSERT INTO SubLevelCache VALUES (?,?,?,?,?)"),
                {level, std::llround(ost), std::llround(nord), std::llround(west), std::llround(sued)});
  }
  // `level` selects the table and also fills the Level column, which must not exceed the drawing's
  // zoom for the place to be read.
  void ort(int level, int typ, const QString& name, KoordPaar p) {
    db_.Execute(QStringLiteral("INSERT INTO Nodes_%1 VALUES (?,?,?,?,?)").arg(level, 2, 10, QLatin1Char('0')),
                {typ, level, std::llround(p.lon), std::llround(p.lat), name});
  }
  // A way of a table ("Streets_", "Paths_", "Buildings_") of level 0, numbered from point 1.
  void weg(const char* art, qint64 wayId, qint64 typId, const std::vector<KoordPaar>& punkte) {
    const bool strassen = QLatin1String(art) == QLatin1String("Streets_");
    // Streets take nine values and the other tables eight; the extra placeholder stands fourth,
    // where the Level column is.
    const QString sql = QStringLiteral("INSERT INTO %1 VALUES (?,?,?,%2?,?,?,?,?)")
                            .arg(QLatin1String(art) + QStringLiteral("00"), strassen ? QStringLiteral("?,") : QString());
    qint64 nr = 0;
    for (const KoordPaar& p : punkte) {
      QVariantList werte{wayId, typId, ++nr};
      // Level 0 passes the renderer's level condition at each zoom drawn here.
      if (strassen) werte << 0;
      // The last two values are the index columns, in thousandths rounded like the query's bounds.
      // A way without matching ones would not be found, even inside the box.
      werte << std::llround(p.lon) << std::llround(p.lat) << QStringLiteral("Weg") << std::llround(p.lon / 1000)
            << std::llround(p.lat / 1000);
      db_.Execute(sql, werte);
    }
  }

 private:
  dao::Database db_;
};

class GarminKarteTest : public ::testing::Test {
 protected:
  GarminKarteTest() {
    testing::widgetApplication();
    fenster.garminBevorzugt(true);
  }
  // Draws and answers whether the Garmin map was drawn.
  bool zeichne(int zoom) {
    bild = fenster.zeichne(zoom);
    // The answer rests on the label text naming "Garmin", the word that GarminKarte::art()
    // returns.
    return fenster.welt.kompositor.LabelDaten.contains(QLatin1String("Garmin"));
  }
  const SichtBoxRec& sicht() const { return fenster.welt.ansicht.SichtBox; }
  KoordPaar mitte() const { return sicht().mitte; }
  double halbeBreite() const { return (sicht().rechtsUnten.lon - sicht().linksOben.lon) / 2; }
  double halbeHoehe() const { return (sicht().linksOben.lat - sicht().rechtsUnten.lat) / 2; }

  QTemporaryDir ordner;
  // Declared after `ordner`, because members are initialised in order and this one needs the
  // folder's path.
  VektorFenster fenster{ordner.path()};
  QImage bild;
};

TEST_F(GarminKarteTest, LevelIsTheFinestCachedOneAtOrAboveTheZoomsThatHoldsTheCentreElseAFinerOne) {
  GarminCache cache(ordner.path());
  EXPECT_FALSE(zeichne(13)) << "an empty SubLevelCache draws nothing";
  const KoordPaar m = mitte();
  // One place per level, each at its own longitude: the drawn-data box tells which was read.
  for (int level = 0; level <= 4; ++level) cache.ort(level, 3000, QStringLiteral("Ort %1").arg(level), {m.lon + 10 * level, m.lat});
  // The place of level 3 lies 30 units east of the centre, and 30 / 10 gives 3. Storing whole
  // units shifts it by half a unit at most, which the rounding absorbs.
  const auto gelesen = [&] { return std::llround(fenster.welt.kompositor.DatenBox().linksOben.lon - m.lon) / 10; };
  fenster.stufen[13] = 2;
  // Level 1 holds the centre too, but lies below the wanted level 2, so 4 is expected although 1
  // is finer.
  cache.subdivision(1, m.lon - 50, m.lat + 50, m.lon + 50, m.lat - 50);
  cache.subdivision(4, m.lon - 50, m.lat + 50, m.lon + 50, m.lat - 50);
  ASSERT_TRUE(zeichne(13)) << fenster.hinweise.texte.join(u'|').toStdString();
  EXPECT_EQ(gelesen(), 4);
  // Level 3 now comes before 4 in the ascending order, provided the swapped corners are accepted.
  cache.subdivision(3, m.lon + 50, m.lat - 50, m.lon - 50, m.lat + 50);  // corners in either order
  ASSERT_TRUE(zeichne(13));
  EXPECT_EQ(gelesen(), 3);
  // Nothing at or above the level holds the centre: the finest level below it, anywhere.
  fenster.stufen[13] = 5;
  // Levels 1, 3 and 4 hold the centre and 0 does not, yet 0 is expected: below the wanted level
  // only the lowest number counts, not the position.
  cache.subdivision(0, m.lon + 9000, m.lat + 9000, m.lon + 9100, m.lat + 8900);
  ASSERT_TRUE(zeichne(13));
  EXPECT_EQ(gelesen(), 0);
}

TEST_F(GarminKarteTest, LakeWhoseFirstPointInTheBoxIsPointSevenIsFilledFromPointOne) {
  GarminCache cache(ordner.path());
  // This picture is not checked; the view's coordinates are read after it to place the lake.
  zeichne(13);
  const KoordPaar m = mitte();
  const double hw = halbeBreite();
  const double hh = halbeHoehe();
  // Level 0 is the only one cached, so it is drawn whether it meets the zoom's wanted level or is
  // merely the fallback.
  cache.subdivision(0, m.lon - 50, m.lat + 50, m.lon + 50, m.lat - 50);
  // Points 1 to 6 lie far west of the query box, 7 to 10 on a line east of the centre.
  const double fern = m.lon - hw - 5000;
  cache.weg("Streets_", 5, 620000000,
            {{fern, m.lat + hh / 2}, {fern, m.lat + hh / 4}, {fern, m.lat}, {fern, m.lat - hh / 4},
             {fern + 1, m.lat - hh / 2}, {fern + 2, m.lat - hh / 2}, {m.lon + hw / 2, m.lat - hh / 2},
             {m.lon + hw / 2, m.lat}, {m.lon + hw / 2, m.lat + hh / 4}, {m.lon + hw / 2, m.lat + hh / 2}});
  ASSERT_TRUE(zeichne(13));
  testing::saveScreenshot(bild, QStringLiteral("garmin_see"));
  // Points 7 to 10 share one longitude and enclose no area by themselves. The centre takes the
  // lake's colour only if the western points were added as well.
  EXPECT_TRUE(testing::farbeNahe(bild, fenster.pixel(m.lon, m.lat), QColor(30, 40, 220)));
}

TEST_F(GarminKarteTest, PathsFromZoomThirteenAndBuildingsAtFifteenEachWithItsSetting) {
  GarminCache cache(ordner.path());
  // The shapes are sized from the view as it is after this drawing at zoom 15, a third of its half
  // width and height each way.
  zeichne(15);
  const KoordPaar m = mitte();
  const double hw = halbeBreite() / 3;
  const double hh = halbeHoehe() / 3;
  cache.subdivision(0, m.lon - 50, m.lat + 50, m.lon + 50, m.lat - 50);
  // The middle point of the path, so that the line surely passes through the tested pixel.
  const KoordPaar wegPunkt{m.lon, m.lat + hh};
  // The middle of the building's rectangle, away from its outline, so the fill is what gets
  // tested.
  const KoordPaar hausPunkt{m.lon - hw / 2, m.lat - hh / 2};
  cache.weg("Paths_", 7, 460000000, {{m.lon - hw, wegPunkt.lat}, wegPunkt, {m.lon + hw, wegPunkt.lat}});
  cache.weg("Buildings_", 8, 820000000,
            {{m.lon - hw, m.lat - hh}, {m.lon - hw, m.lat}, {m.lon, m.lat}, {m.lon, m.lat - hh}});
  const QColor strasse(250, 250, 0);
  const QColor haus(200, 160, 160);
  struct Fall {
    int zoom;
    bool wege, gebaeude;
    bool wegGezeigt, hausGezeigt;
  };
  // Each setting is tried on both sides of its limit: at zoom 12 neither shape shows despite both
  // settings, at 13 only the path, and at 15 the building too. The third and fifth cases switch
  // off one setting at a zoom that would otherwise allow the shape.
  for (const Fall& f : {Fall{12, true, true, false, false}, Fall{13, true, true, true, false},
                        Fall{13, false, true, false, false}, Fall{15, true, true, true, true},
                        Fall{15, true, false, true, false}}) {
    fenster.lage.garminWege = f.wege;
    fenster.lage.garminGebaeude = f.gebaeude;
    zeichne(f.zoom);
    EXPECT_EQ(testing::farbeNahe(bild, fenster.pixel(wegPunkt.lon, wegPunkt.lat), strasse), f.wegGezeigt) << f.zoom;
    EXPECT_EQ(testing::farbeNahe(bild, fenster.pixel(hausPunkt.lon, hausPunkt.lat), haus), f.hausGezeigt) << f.zoom;
  }
}

TEST(GarminTyp, PlaceSizesColoursAndStyles) {
  struct Fall {
    int typ, level, zoom;
    std::optional<float> groesse;
    int alpha;
  };
  const float s = 10;
  // The expected sizes are written as formulas over `s` and compared exactly. Type 20 has no size
  // at zoom 14 and 10 / 25 + 3 = 3.4 at zoom 15; without a size the renderer leaves the place out.
  for (const Fall& f : {Fall{20, 1, 14, std::nullopt, 0x5F}, Fall{20, 1, 15, s / 25 + 3, 0x5F},
                        Fall{0, 2, 10, s / 2 + 7, 0xBF}, Fall{1000, 1, 10, s / 5 + 12, 0xBF},
                        Fall{1400, 1, 12, s / 5 + 11, 0xEF}, Fall{2560, 1, 10, s / 8 + 7, 0xCF},
                        Fall{2600, 12, 10, s / 7 + 7 - 2, 0xBF}, Fall{5000, 4, 10, s / 4 + 6, 0xBF}}) {
    EXPECT_EQ(garminOrtGroesse(s, f.typ, f.level, f.zoom), f.groesse) << f.typ;
    EXPECT_EQ(garminOrtFarbe(f.typ, f.zoom).alpha(), f.alpha) << f.typ;
  }
  // At symbol size 10 the same place gets 10 / 5 + 12 = 14. That formula would give 12.1 for 0.5,
  // but 8 is expected.
  EXPECT_EQ(garminOrtGroesse(0.5F, 1000, 1, 10), 8.0F);
  // Zoom and type both matter: type 7680 of level 5 is left out at zoom 4 and kept at 6, while
  // type 3000 of that level is kept at 4.
  EXPECT_TRUE(garminOrtAusgelassen(7680, 5, 4));
  EXPECT_TRUE(garminOrtAusgelassen(10240, 1, 9));
  EXPECT_FALSE(garminOrtAusgelassen(7680, 5, 6));
  EXPECT_FALSE(garminOrtAusgelassen(3000, 5, 4));
  EXPECT_EQ(garminStil(osmTyp(340000000)).farbe, QColor(220, 200, 200));
  EXPECT_EQ(garminStil(osmTyp(890000000)).farbe, QColor(210, 195, 195));
  EXPECT_EQ(garminStil(osmTyp(870000000)).farbe, QColor(170, 170, 170));
  EXPECT_EQ(garminGrad(330003400), 3);
}

TEST(GarminKarteLiechtenstein, DrawsPlaceNamesAroundVaduz) {
  testing::widgetApplication();
  const testing::LiechtensteinKarten& k = testing::LiechtensteinKarten::get();
  KORVIAN_NEED_LIECHTENSTEIN(k);
  VektorFenster fenster(k.pfad());
  fenster.garminBevorzugt(true);
  const QImage mitOrten = fenster.zeichne(12);
  testing::saveScreenshot(mitOrten, QStringLiteral("garmin_vaduz"));
  EXPECT_TRUE(fenster.welt.kompositor.LabelDaten.contains(QLatin1String("Garmin")))
      << fenster.welt.kompositor.LabelDaten.toStdString();
  // Only this switch differs between the two drawings, so a difference in the pictures comes from
  // the places.
  fenster.welt.ansicht.KartenListe[fenster.welt.ansicht.AktKarte].ShowCities = false;
  const QImage ohneOrte = fenster.zeichne(12);
  EXPECT_NE(mitOrten, ohneOrte) << "the place names are drawn";
  EXPECT_TRUE(fenster.hinweise.texte.isEmpty()) << fenster.hinweise.texte.join(u'|').toStdString();
}

// Either renderer around Vaduz from the overview to the streets: no place's dot or name covers
// another's or a road's label. The Garmin map's Vaduz, the place of the lowest level there,
// keeps its name; the OSM extract holds villages from level 9 on (Vaduz not among them, and
// Gamprin-Bendern twice).
TEST(VektorKartenLiechtenstein, ThePlacesOfEitherRendererFindRoomAndVaduzKeepsItsName) {
  testing::widgetApplication();
  const testing::LiechtensteinKarten& k = testing::LiechtensteinKarten::get();
  KORVIAN_NEED_LIECHTENSTEIN(k);
  // Counts place labels, and an empty `text` counts them all. The comparison ignores case, so a
  // name stored in capitals is found too.
  const auto orte = [](const std::vector<Beschriftung>& alle, const QString& text) {
    return std::count_if(alle.begin(), alle.end(), [&](const Beschriftung& b) {
      return b.art == BeschriftungsArt::Ort && (text.isEmpty() || b.text.compare(text, Qt::CaseInsensitive) == 0);
    });
  };
  for (const bool garmin : {false, true}) {
    for (const int zoom : {8, 9, 10, 12, 14}) {
      const std::string wo = (garmin ? "Garmin" : "OSM") + std::string(" at zoom ") + std::to_string(zoom);
      SCOPED_TRACE(wo);
      // A new window for each renderer and zoom keeps labels and view of one round out of the
      // next.
      VektorFenster fenster(k.pfad());
      fenster.garminBevorzugt(garmin);
      testing::saveScreenshot(fenster.zeichne(zoom), QString::fromStdString(wo).replace(u' ', u'_'));
      const VektorKarte::Beschriftet& gezeichnet = (garmin ? fenster.garmin : fenster.osm).letzteBeschriftung();
      // Makes sure that the labels examined below belong to this drawing.
      ASSERT_EQ(gezeichnet.zoom, zoom);
      EXPECT_EQ(testing::gehaeufteBeschriftungen(gezeichnet.beschriftungen, fenster.welt.ansicht.FeldHoehe / 2.0), "");
      if (garmin) {
        // The dot and the name are stored as separate labels with the same text, so a name that
        // found no room would leave the count at 1.
        EXPECT_EQ(orte(gezeichnet.beschriftungen, QStringLiteral("Vaduz")), 2) << "dot and name";
      } else if (zoom >= 9) {
        EXPECT_GT(orte(gezeichnet.beschriftungen, {}), 0);
      }
    }
  }
}

}  // namespace
}  // namespace korvian
