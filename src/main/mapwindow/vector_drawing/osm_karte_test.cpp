/*
 * Draws OSM caches through a VektorFenster and checks notices, refill requests, pixels and the
 * nearest street. The first tests need no real map: they use an empty folder, or an empty cache
 * built by osmCacheOhne with one table left out. The fixture tests draw the Liechtenstein cache
 * and also open the same file directly, so that wege can read the expected ways from the level
 * tables for comparison with the result. Both fail when the cache offers too few suitable ways, so
 * they cannot pass without having checked something.
 */
#include "main/mapwindow/vector_drawing/osm_karte.h"

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/vektor_fenster.h"
#include "main/mapwindow/vector_drawing/osm_typ.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

namespace korvian {
namespace {

using testing::VektorFenster;

TEST(OsmKarte, MissingCacheAsksForAFastRefillAndDrawsNothing) {
  testing::widgetApplication();
  QTemporaryDir ordner;
  VektorFenster f(ordner.path());
  f.zeichne(13);
  EXPECT_EQ(f.server.anforderungen, QList<bool>{true});
  EXPECT_EQ(f.welt.kompositor.KartenQuelle, 2) << "the compositor waits for the refill";
}

// An OSM cache made by hand, empty but for the table a case leaves out.
void osmCacheOhne(const QString& programmPfad, const QString& fehlend) {
  QDir(programmPfad).mkpath(QStringLiteral("Maps/OSM"));
  dao::Database db = dao::DBEngine::instance().CreateDatabase(OsmKarte::cachePfad(programmPfad));
  QStringList tabellen{QStringLiteral("CREATE TABLE Nodes (TypID LONG, Level LONG, Lon LONG, Lat LONG, Name TEXT(255), Pop LONG)"),
                       QStringLiteral("CREATE TABLE Ways (WayID LONG, Name TEXT(255), StreetTyp LONG)"),
                       QStringLiteral("CREATE TABLE POIData (POIID LONG, Lon LONG, Lat LONG, POIName TEXT(255), POIInfo TEXT(255))")};
  for (int level = 1; level <= 15; ++level) {
    tabellen << QStringLiteral("CREATE TABLE Level_%1 (WayID LONG, TypID LONG, PointNr LONG, Lon LONG, Lat LONG)")
                    .arg(level, 2, 10, QLatin1Char('0'));
  }
  for (const QString& sql : tabellen) {
    // The blank after the name makes the match cover the whole table name.
    if (!sql.startsWith(QStringLiteral("CREATE TABLE ") + fehlend + u' ')) db.Execute(sql);
  }
  // The index needs its table, and the renderer selects it by the name WayID before it seeks.
  if (fehlend != QLatin1String("Ways")) db.Execute(QStringLiteral("CREATE UNIQUE INDEX WayID ON Ways (WayID)"));
  db.Close();
}

TEST(OsmKarte, AnErrorBeforeTheLevelTablesGoesToTheCacheHandlerOneInALevelIsShownAndDrawingGoesOn) {
  testing::widgetApplication();
  struct Fall {
    const char* fehlend;
    int osmCacheOpen;
    const char* hinweis;  // the start of the one notice, or none
  };
  // Without Ways the error arises before the level steps, so the cache handler decides: silent
  // while OSMCacheOpen is 1, a notice at 0. Zoom 13 reads levels 14 to 1 and so meets the missing
  // Level_05; with OSMCacheOpen at 0, a wrong route to the cache handler would show as "OSM Exit".
  const Fall faelle[] = {{"Ways", 1, nullptr}, {"Ways", 0, "OSM Exit -> "}, {"Level_05", 0, "OSM Error -> "}};
  for (const Fall& fall : faelle) {
    QTemporaryDir ordner;
    osmCacheOhne(ordner.path(), QLatin1String(fall.fehlend));
    VektorFenster f(ordner.path());
    f.server.osmCacheOpen = fall.osmCacheOpen;
    f.zeichne(13);
    const QString wo = QStringLiteral("%1 missing, OSMCacheOpen %2").arg(QLatin1String(fall.fehlend)).arg(fall.osmCacheOpen);
    if (!fall.hinweis) {
      EXPECT_TRUE(f.hinweise.texte.isEmpty()) << wo.toStdString() << ": " << f.hinweise.texte.join(u'|').toStdString();
      continue;
    }
    ASSERT_EQ(f.hinweise.texte.size(), 1) << wo.toStdString() << ": " << f.hinweise.texte.join(u'|').toStdString();
    EXPECT_TRUE(f.hinweise.texte[0].startsWith(QLatin1String(fall.hinweis))) << f.hinweise.texte[0].toStdString();
  }
}

// A way of the cache with its points.
struct CacheWeg {
  qint64 typId = 0;
  std::vector<KoordPaar> punkte;
};

class OsmKarteLiechtenstein : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::widgetApplication(); }
  void SetUp() override {
    const testing::LiechtensteinKarten& k = testing::LiechtensteinKarten::get();
    KORVIAN_NEED_LIECHTENSTEIN(k);
    fenster = std::make_unique<VektorFenster>(k.pfad());
  }
  static dao::Database cache() {
    // Opened shared and read-only, since the renderer opens the same file while a test still holds
    // this handle.
    return dao::DBEngine::instance().OpenDatabase(OsmKarte::cachePfad(testing::LiechtensteinKarten::get().pfad()),
                                                  false, true);
  }
  // The ways of the cache's level tables up to `bisLevel` whose class is one of `klassen`.
  static std::map<qint64, CacheWeg> wege(int bisLevel, const std::vector<int>& klassen) {
    std::map<qint64, CacheWeg> gefunden;
    dao::Database db = cache();
    for (int level = 1; level <= bisLevel; ++level) {
      // PointNr order keeps the points along the line, which the choice of a middle vertex relies
      // on.
      dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [Level_%1] ORDER BY WayID, PointNr")
                                               .arg(level, 2, 10, QLatin1Char('0')),
                                           dao::dbOpenForwardOnly);
      for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 typId = rs.Fields(QStringLiteral("TypID")).toLongLong();
        if (std::find(klassen.begin(), klassen.end(), osmTyp(typId).klasse) == klassen.end()) continue;
        // There is one entry per WayID across the tables: a way stored in several levels gets the
        // points of each appended, so they can repeat.
        CacheWeg& w = gefunden[rs.Fields(QStringLiteral("WayID")).toLongLong()];
        w.typId = typId;
        w.punkte.push_back({rs.Fields(QStringLiteral("Lon")).toDouble(), rs.Fields(QStringLiteral("Lat")).toDouble()});
      }
    }
    return gefunden;
  }
  // Whether a pixel near a point of the way has the colour.
  bool hatFarbe(const QImage& bild, const CacheWeg& weg, const QColor& farbe) {
    return std::any_of(weg.punkte.begin(), weg.punkte.end(), [&](const KoordPaar& p) {
      return testing::farbeNahe(bild, fenster->pixel(p.lon, p.lat), farbe);
    });
  }

  std::unique_ptr<VektorFenster> fenster;
};

TEST_F(OsmKarteLiechtenstein, EachStyleHasItsColourOnItsWaysAndTheDrawnBoxCoversTheView) {
  struct Stil {
    const char* name;
    std::vector<int> klassen;
    QColor farbe;
  };
  const Stil stile[] = {{"primary road", {46}, QColor(250, 250, 0)},
                        {"residential street", {38}, QColor(250, 250, 250)},
                        {"river", {50}, QColor(30, 40, 220)},
                        {"forest", {80}, QColor(20, 180, 20)}};
  for (int zoom : {10, 13, 15}) {
    const QImage bild = fenster->zeichne(zoom);
    testing::saveScreenshot(bild, QStringLiteral("osm_karte_zoom%1").arg(zoom));
    // At zoom 10 the view is wider than the country.
    if (zoom > 10) {
      const SichtBoxRec& sicht = fenster->welt.ansicht.SichtBox;
      const DatenBoxRec& daten = fenster->welt.kompositor.DatenBox();
      // Latitude grows northwards, so the upper left corner of the drawn box must have the smaller
      // longitude and the larger latitude, and the lower right corner the reverse; equality
      // passes.
      EXPECT_LE(daten.linksOben.lon, sicht.linksOben.lon) << zoom;
      EXPECT_GE(daten.linksOben.lat, sicht.linksOben.lat) << zoom;
      EXPECT_GE(daten.rechtsUnten.lon, sicht.rechtsUnten.lon) << zoom;
      EXPECT_LE(daten.rechtsUnten.lat, sicht.rechtsUnten.lat) << zoom;
    }
    int geprueft = 0;
    for (const Stil& stil : stile) {
      // These are the tables the renderer reads: up to Level_11 at zoom 10 and up to Level_15 at
      // zoom 15.
      const auto gefunden = wege(std::min(zoom + 1, 15), stil.klassen);
      // One way of the style that lies in the view with several points.
      const CacheWeg* weg = nullptr;
      for (const auto& [id, w] : gefunden) {
        int drin = 0;
        // Counts points inside the picture; the first way by WayID with three or more is taken,
        // which keeps the choice the same from run to run.
        for (const KoordPaar& p : w.punkte) drin += bild.rect().contains(fenster->pixel(p.lon, p.lat)) ? 1 : 0;
        if (drin >= 3) {
          weg = &w;
          break;
        }
      }
      // A style may have no such way at a zoom; the count below makes sure that at least two of
      // the four were checked.
      if (!weg) continue;
      ++geprueft;
      EXPECT_TRUE(hatFarbe(bild, *weg, stil.farbe)) << stil.name << " at zoom " << zoom;
    }
    EXPECT_GE(geprueft, 2) << zoom;
  }
}

TEST_F(OsmKarteLiechtenstein, ReferenceOnAStreetVertexGivesItsNameAndSpeed) {
  // A named street with a speed limit whose inner vertex no other way shares.
  dao::Database db = cache();
  std::map<std::pair<qint64, qint64>, int> benutzt;
  std::vector<int> jedeKlasse(100);
  std::iota(jedeKlasse.begin(), jedeKlasse.end(), 0);
  for (const auto& [id, w] : wege(15, jedeKlasse)) {
    // Keys are rounded to whole units so that equal vertices of different ways meet. A way found
    // in two tables also raises the count.
    for (const KoordPaar& p : w.punkte) ++benutzt[{std::llround(p.lon), std::llround(p.lat)}];
  }
  const auto alle = wege(15, {38, 40, 43, 46});
  dao::Recordset ways = db.OpenRecordset(QStringLiteral("Ways"), dao::dbOpenTable);
  ways.setIndex(QStringLiteral("WayID"));
  for (const auto& [id, w] : alle) {
    // With three points the middle index is 1, with four it is 2, both inner vertices; two points
    // have none.
    if (osmTyp(w.typId).tempo == 0 || w.punkte.size() < 3) continue;
    ways.Seek(QStringLiteral("="), {id});
    if (ways.NoMatch()) continue;
    const QString name = ways.Fields(QStringLiteral("Name")).toString();
    // A name starting with | is taken apart by suche and would not equal the stored text.
    if (name.isEmpty() || name.startsWith(QLatin1Char('|'))) continue;
    const KoordPaar mitte = w.punkte[w.punkte.size() / 2];
    // At a shared vertex another way would be just as near and could be the one reported.
    if (benutzt[{std::llround(mitte.lon), std::llround(mitte.lat)}] != 1) continue;
    fenster->lage.ziel = mitte;
    // The cache holds degrees times 100000: 952000 becomes 9.52. Zoom 15 is above 11, so the name
    // is looked up.
    fenster->zeichne(15, static_cast<float>(mitte.lon / 100000), static_cast<float>(mitte.lat / 100000));
    EXPECT_EQ(fenster->strasse.rec.Name, name);
    EXPECT_EQ(fenster->strasse.rec.Tempo, osmTyp(w.typId).tempo);
    EXPECT_LT(fenster->strasse.rec.Abstand, 1);
    return;
  }
  FAIL() << "no named street with a speed limit in the cache";
}

}  // namespace
}  // namespace korvian
