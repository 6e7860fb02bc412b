/*
 * Runs route following against a small route held in memory and checks the guidance fields after
 * one or more looks, then tests the road record and the database reader on their own. The
 * fixture's reader filters by point number as the real one does and counts the reads, and its
 * callback stands in for ending guidance. Most routes run straight north, so an offset in
 * longitude is directly the distance from the segment in 1/100000 degree.
 */
#include "main/mapwindow/guidance/routen_folge.h"

#include "common/geo/distance.h"
#include "common/testing/core_application.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A node of 0 or less is replaced by 100 plus the number, so point 3 has node 103; a test that
// needs a row without a node has to set NodeID afterwards.
NavPunkt punkt(qint32 nummer, qint32 lon, qint32 lat, const char* anweisung = nullptr, double nodeId = 0) {
  NavPunkt p;
  p.Number = nummer;
  p.Lon = lon;
  p.Lat = lat;
  p.NodeID = nodeId > 0 ? nodeId : 100 + nummer;
  p.TypID = 301500000;  // class 30, one-way, speed 50
  p.StreetID = QStringLiteral("1234500");
  p.Strasse = QStringLiteral("Landstrasse");
  p.PTime = 0.01;
  p.PDist = 0.5;
  if (anweisung != nullptr) p.Anweisung = QString::fromLatin1(anweisung);
  return p;
}

// A route north along 9.5 E from 47.1 N, a point every 500 units: a turn at 3, the end at 5.
std::vector<NavPunkt> geradeRoute() {
  return {punkt(1, 950000, 4710000), punkt(2, 950000, 4710500), punkt(3, 950000, 4711000, "64|51|Feldweg"),
          punkt(4, 950000, 4711500), punkt(5, 950000, 4712000, "58||")};
}

// folge_ keeps references to navi and strasse and its reader uses route and lesungen, so it is
// declared last. The route is looked up at each read, which lets a test replace it between looks.
class RoutenFolgeTest : public ::testing::Test {
 protected:
  RoutenFolgeTest() {
    navi.Fuehrung = 3;
    navi.Abstand = 1000;  // a new route
  }
  NavLeser leser() {
    return [this](qint32 ab, const std::function<void(const NavPunkt&)>& zeile) {
      // Lets a test prove that a look was answered without touching the table.
      ++lesungen;
      for (const NavPunkt& p : route) {
        if (p.Number >= ab) zeile(p);
      }
      return true;
    };
  }
  bool folge(double lonE5, double latE5) { return folge_.folge(lonE5 / 100000, latE5 / 100000, 10.0); }

  std::vector<NavPunkt> route = geradeRoute();
  NaviStatusRec navi;
  AktStrasseRec strasse;
  int gedrueckt = 0;
  int lesungen = 0;
  RoutenFolge folge_{navi, strasse, leser(), [this] {
                       ++gedrueckt;
                       navi.Fuehrung = 0;
                       // Turns 3 into 2 only if the value was already set when the callback ran,
                       // so a test that finds 2 has also checked that order.
                       if (navi.Neuberechnung == 3) navi.Neuberechnung = 2;
                     }};
};

TEST_F(RoutenFolgeTest, FindsTheSegmentThePendingAndNextInstructionAndTheRest) {
  ASSERT_TRUE(folge(950010, 4710200));
  EXPECT_EQ(navi.Punkt, 2);
  EXPECT_EQ(navi.VorpunktLon, 950000);
  EXPECT_EQ(navi.VorpunktLat, 4710000);
  EXPECT_EQ(navi.PunktLat, 4710500);
  EXPECT_NEAR(navi.Abstand, 10, 0.01);
  EXPECT_EQ(navi.Anweisung, QStringLiteral("64|51|Feldweg"));
  EXPECT_EQ(navi.AnweisungPunkt, 3);
  EXPECT_EQ(navi.AnweisungNodeID, 103);
  EXPECT_EQ(navi.NaechsteAnweisung, QStringLiteral("58||"));
  EXPECT_FLOAT_EQ(navi.KmAnweisung, 10.0f);
  const double bisPunkt2 = SystemAPI::Entfernung(47.102, 9.5001, 47.105, 9.5);
  // Direct distance to point 2, then the 0.5 km of row 3; the destination adds rows 4 and 5 and so
  // lies at 1.5 km beyond point 2.
  EXPECT_NEAR(navi.AnweisungEntf, bisPunkt2 + 0.5, 1e-4);  // along the route
  EXPECT_NEAR(navi.NaechsteEntf, bisPunkt2 + 1.5, 1e-4);
  EXPECT_NEAR(navi.RestKm, bisPunkt2 + 1.5, 1e-4);
  EXPECT_DOUBLE_EQ(navi.RestZeit * 24 * 60, 2);  // 0.03 h
  EXPECT_EQ(navi.NeueDaten, -1);
  ASSERT_EQ(folge_.RestRoute().size(), 5u);  // position, 2, 3, 4, 5
  EXPECT_DOUBLE_EQ(folge_.RestRoute()[1].y(), 47.105);
  EXPECT_EQ(strasse.Tempo, 50);
  EXPECT_EQ(strasse.Name, QStringLiteral("Landstrasse"));

  // Standing still, once the main window took the new values, reads nothing.
  navi.NeueDaten = 0;
  // With NeueDaten back at 0 the real distance counts: it is 10 units as before, so the table is
  // not read and the remaining route stays.
  EXPECT_FALSE(folge(950010, 4710200));
  EXPECT_EQ(lesungen, 1);
  EXPECT_EQ(folge_.RestRoute().size(), 5u);

  // Moving on reads from the current point and keeps the stage of the same manoeuvre.
  navi.Ansagestufe = 2;
  // The stored segment now lies 300 units behind, which triggers a read from point 2. That segment
  // is beyond the limit, the one to point 3 is 5 units away, and its instruction has the known
  // node 103.
  ASSERT_TRUE(folge(950005, 4710800));
  EXPECT_EQ(navi.Punkt, 3);
  EXPECT_EQ(navi.Anweisung, QStringLiteral("64|51|Feldweg"));
  EXPECT_EQ(navi.Ansagestufe, 2);

  // Past the turn the next manoeuvre starts its stages anew.
  navi.NeueDaten = 0;
  // Row 3 is 200 units behind and is passed over together with its instruction, so the destination
  // is the first one met.
  ASSERT_TRUE(folge(950000, 4711200));
  EXPECT_EQ(navi.Punkt, 4);
  EXPECT_EQ(navi.Anweisung, QStringLiteral("58||"));
  EXPECT_EQ(navi.AnweisungNodeID, 105);
  EXPECT_EQ(navi.Ansagestufe, 0);
}

TEST_F(RoutenFolgeTest, LeavingTheRouteEndsGuidanceForANewRequest) {
  // The call still returns true, because the table was read even though no segment matched.
  ASSERT_TRUE(folge(950100, 4710200));  // 100 units east: about 75 m at this latitude
  EXPECT_EQ(gedrueckt, 1);
  EXPECT_EQ(navi.Neuberechnung, 2);
  EXPECT_EQ(navi.Punkt, 0);
  EXPECT_EQ(navi.VorpunktLat, 0);
  EXPECT_TRUE(navi.Anweisung.isEmpty());
  // 59 units off is still on the route.
  navi.Fuehrung = 3;
  navi.Abstand = 1000;
  ASSERT_TRUE(folge(950059, 4710200));
  EXPECT_EQ(gedrueckt, 1);
  EXPECT_EQ(navi.Punkt, 2);
}

TEST_F(RoutenFolgeTest, TiesGoToTheLaterSegmentAndLaterApproachesAreIgnored) {
  // 10 units east of point 2: as near to segment 1-2 as to 2-3.
  ASSERT_TRUE(folge(950010, 4710500));
  EXPECT_EQ(navi.Punkt, 3);

  // A route that comes back through the position after going away.
  route = {punkt(1, 950000, 4710000), punkt(2, 950000, 4711000), punkt(3, 951000, 4711000),
           punkt(4, 951000, 4710500), punkt(5, 950000, 4710500)};
  // Clears the current point as well, so that the new route is searched from its start.
  navi = NaviStatusRec{};
  navi.Fuehrung = 3;
  navi.Abstand = 1000;
  // The segment to point 2 is 10 units away, the next one 500, which ends the search. The segment
  // from 4 to 5 passes through the position itself but is only collected as part of the rest.
  ASSERT_TRUE(folge(950010, 4710500));
  EXPECT_EQ(navi.Punkt, 2);
}

TEST_F(RoutenFolgeTest, ADestinationWithoutANodeStartsItsOwnStages) {
  route.back().NodeID = 0;  // as the route planner writes the destination
  ASSERT_TRUE(folge(950000, 4711200));
  EXPECT_EQ(navi.Anweisung, QStringLiteral("58||"));
  // Row 5 has no node, so its negated number identifies the manoeuvre.
  EXPECT_EQ(navi.AnweisungNodeID, -5);
  navi.Ansagestufe = 2;
  navi.NeueDaten = 0;
  // The position moves from the segment before the destination onto the last one, where the
  // instruction is met during the search and no longer in the rest; both ways must yield the same
  // -5.
  ASSERT_TRUE(folge(950000, 4711600));
  EXPECT_EQ(navi.Punkt, 5);
  EXPECT_EQ(navi.Ansagestufe, 2);  // still the same manoeuvre
}

TEST_F(RoutenFolgeTest, OnTheLastSegmentNothingRemains) {
  ASSERT_TRUE(folge(950000, 4711900));
  EXPECT_EQ(navi.Punkt, 5);
  // Row 5 ends the current segment and no row follows, so nothing is ever summed or collected.
  EXPECT_EQ(navi.RestKm, 0);
  EXPECT_EQ(navi.RestZeit, 0);
  EXPECT_TRUE(folge_.RestRoute().empty());
  EXPECT_EQ(gedrueckt, 0);
}

TEST_F(RoutenFolgeTest, OnlyGuidanceOrAnInterimRouteIsFollowed) {
  navi.Fuehrung = 1;
  EXPECT_FALSE(folge(950010, 4710200));
  navi.Fuehrung = 2;
  EXPECT_TRUE(folge(950010, 4710200));
  EXPECT_EQ(navi.RestKm, 0);  // the interim route's remaining values stay the server's
}

TEST(RoutenFolgeStrasse, SpeedDigitsClassAndTunnel) {
  struct Fall {
    qint32 typ;
    const char* streetId;
    int tempo;
    int art;
    int ziffer;
  };
  // The speeds cover both ends of the range that is multiplied by ten, digits 10 and 19, and
  // values outside it, 5 and 60. The kinds cover 42 and 48, 45 and 46, and another class; a
  // StreetID of one character is its own last digit.
  const Fall faelle[] = {{300050000, "1234500", 5, 0, 0},  {421130000, "1234502", 130, 1, 2},
                         {451100000, "1234506", 100, 2, 6}, {480600000, "1", 60, 1, 1},
                         {461190000, "12", 190, 2, 2}};
  for (const Fall& f : faelle) {
    AktStrasseRec s;
    NavPunkt p;
    p.TypID = f.typ;
    p.StreetID = QString::fromLatin1(f.streetId);
    fuelleAktStrasse(s, p);
    EXPECT_EQ(s.Tempo, f.tempo) << f.typ;
    EXPECT_EQ(s.Art, f.art) << f.typ;
    EXPECT_EQ(s.TempoZiffer, f.ziffer) << f.typ;
  }
}

TEST(RoutenFolgeTabelle, ReadsRoutePointsInOrderFromTheDisplayCache) {
  testing::coreApplication();
  QTemporaryDir ordner;
  ASSERT_TRUE(QDir(ordner.path()).mkpath(QStringLiteral("Maps/OSM")));
  const NavLeser leser = navTabelle(ordner.path());
  // The folder exists but the file does not, which must give false and not an error.
  EXPECT_FALSE(leser(0, [](const NavPunkt&) {}));  // no display cache yet
  {
    dao::Database db =
        dao::DBEngine::instance().CreateDatabase(QDir(ordner.path()).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")));
    db.Execute(QStringLiteral(
        "CREATE TABLE Nav (Number LONG, Lon LONG, Lat LONG, NodeID DOUBLE, WayID LONG, TypID LONG, StreetID LONG, "
        "Status INTEGER, Winkel LONG, PTime SINGLE, PDist SINGLE, Strasse TEXT(100), Anweisung TEXT(100), Schild TEXT(100))"));
    const QString rein = QStringLiteral(
        "INSERT INTO Nav (Number, Lon, Lat, NodeID, TypID, StreetID, Status, Winkel, PTime, PDist, Strasse, Anweisung) "
        "VALUES (?, ?, ?, ?, 421130000, 1234502, ?, 100000090, 0.5, 1.5, 'A1', ?)");
    // Point 3 is inserted before point 1, so the order checked below can only come from the query.
    db.Execute(rein, {3, 950300, 4710300, 7.0, 1, QStringLiteral("64|51|A1")});
    db.Execute(rein, {1, 950100, 4710100, 5.0, 1, QVariant()});
    db.Execute(rein, {2, 950200, 4710200, 6.0, 20, QVariant()});  // a debug point of the search
    db.Execute(rein, {4, 950400, 4710400, 8.0, 2, QVariant()});
    // The map stores "´" for the apostrophe of a name; the guidance shows the apostrophe.
    db.Execute(QStringLiteral("INSERT INTO Nav (Number, Lon, Lat, NodeID, TypID, StreetID, Status, Winkel, PTime, "
                              "PDist, Strasse, Anweisung) VALUES (5, 950500, 4710500, 9, 301050000, 1234503, 1, "
                              "100000090, 0.7, 1.9, 'Avinguda d\u00B4Enclar', '64|51|Consell d\u00B4Europa')"));
    // Closed before the reader opens the same file read-only.
    db.Close();
  }
  std::vector<NavPunkt> zeilen;
  ASSERT_TRUE(leser(0, [&](const NavPunkt& p) { zeilen.push_back(p); }));
  // Five rows were stored; the one with Status 20 is left out, so index 1 is point 3 and index 3
  // is point 5.
  ASSERT_EQ(zeilen.size(), 4u);
  EXPECT_EQ(zeilen[3].Strasse, QStringLiteral("Avinguda d'Enclar"));
  EXPECT_EQ(zeilen[3].Anweisung.value_or(QString()), QStringLiteral("64|51|Consell d'Europa"));
  EXPECT_EQ(zeilen[0].Number, 1);
  EXPECT_FALSE(zeilen[0].Anweisung.has_value());
  EXPECT_EQ(zeilen[1].Number, 3);
  EXPECT_EQ(zeilen[1].Anweisung.value_or(QString()), QStringLiteral("64|51|A1"));
  // The column is a number in the table, yet the reader delivers it as text, from which
  // fuelleAktStrasse takes the last digit.
  EXPECT_EQ(zeilen[1].StreetID, QStringLiteral("1234502"));
  EXPECT_EQ(zeilen[1].Winkel, 100000090);
  EXPECT_DOUBLE_EQ(zeilen[1].PDist, 1.5);
  EXPECT_EQ(zeilen[2].Status, 2);
  zeilen.clear();
  // The start number is included: points 3, 4 and 5 remain.
  ASSERT_TRUE(leser(3, [&](const NavPunkt& p) { zeilen.push_back(p); }));
  EXPECT_EQ(zeilen.size(), 3u);
}

}  // namespace
}  // namespace korvian
