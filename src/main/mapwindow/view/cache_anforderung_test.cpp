/*
 * Checks which requests ladeCacheTick sends to the map servers, using a recorder that turns each
 * server call into a line of text. The fixture arms the timer, runs one tick and returns the
 * recorded lines in call order. View, tag, live flags and pauses persist between ticks, so a test
 * changes one condition and ticks again.
 */
#include "main/mapwindow/view/cache_anforderung.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/view/kompositor.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct Lebt final : KartenServerLage {
  bool garmin = false;
  bool osm = false;
  bool GarminOK() const override { return garmin; }
  bool OSMOK() const override { return osm; }
};

struct Aufzeichnung final : CacheServer {
  QStringList rufe;
  bool osmFehler = false;
  static QString box(double a, double b, double c, double d, int l) {
    return QStringLiteral("%1,%2,%3,%4@%5").arg(a, 0, 'f', 0).arg(b, 0, 'f', 0).arg(c, 0, 'f', 0).arg(d, 0, 'f', 0).arg(l);
  }
  void garminSetZielBild(double a, double b, double c, double d, int l) override {
    rufe << QStringLiteral("Garmin ") + box(a, b, c, d, l);
  }
  void osmSetZielBild(double a, double b, double c, double d, int l) override {
    // Throws before recording, so a failed request leaves no line in rufe.
    if (osmFehler) throw VbError(462, QStringLiteral("server gone"));
    rufe << QStringLiteral("OSM ") + box(a, b, c, d, l);
  }
  void osmStartCache(int zeit) override { rufe << QStringLiteral("Start %1").arg(zeit); }
};

class CacheTick : public ::testing::Test {
 protected:
  // Clears rufe but not pausen, so pauses add up over the ticks of a test.
  QStringList tick() {
    server.rufe.clear();
    timer.an = true;
    ladeCacheTick(timer, tag, lage, lebt, server, log, [this](int ms) { pausen << ms; });
    EXPECT_FALSE(timer.an);
    return server.rufe;
  }
  FensterTimer timer{true, 50};
  QString tag;
  // The two levels differ (12 for OSM, 3 for Garmin), so a mix-up shows after the @ of the
  // recorded text.
  CacheLage lage{false, false, false, 0, 12, 3, {{950000, 4720000}, {960000, 4710000}, {}}, 0};
  Lebt lebt;
  Aufzeichnung server;
  DebugLog log;
  QList<int> pausen;
};

TEST_F(CacheTick, DecisionTable) {
  // The Garmin box carries the right longitude first, the OSM box the left one.
  const QString garmin = QStringLiteral("Garmin 960000,4720000,950000,4710000@3");
  const QString osm = QStringLiteral("OSM 950000,4720000,960000,4710000@12");
  struct Fall {
    bool bevorzugt, garminLebt, osmLebt;
    quint8 quelle;
    QStringList rufe;
  };
  // A preferred Garmin server shuts OSM out only while it is alive. Source 1 adds Garmin to OSM,
  // source 2 adds OSM to a preferred Garmin.
  for (const Fall& f : {Fall{false, false, false, 0, {}},
                        Fall{false, true, true, 0, {osm, QStringLiteral("Start 0")}},
                        Fall{false, true, true, 1, {garmin, osm, QStringLiteral("Start 0")}},
                        Fall{false, true, false, 0, {garmin}},
                        Fall{true, true, true, 0, {garmin}},
                        Fall{true, true, true, 2, {garmin, osm, QStringLiteral("Start 0")}},
                        Fall{true, false, true, 0, {osm, QStringLiteral("Start 0")}}}) {
    lage.garminBevorzugt = f.bevorzugt;
    lebt.garmin = f.garminLebt;
    lebt.osm = f.osmLebt;
    lage.kartenQuelle = f.quelle;
    EXPECT_EQ(tick(), f.rufe) << f.bevorzugt << f.garminLebt << f.osmLebt << int(f.quelle);
  }
}

TEST_F(CacheTick, FastTagWaitsForALiveServerAndIsUsedOnce) {
  tag = QStringLiteral("Fast");
  // Both servers are dead here, so the tag must survive until a run can be started.
  EXPECT_TRUE(tick().isEmpty());
  EXPECT_EQ(tag, QStringLiteral("Fast"));
  lebt.osm = true;
  EXPECT_EQ(tick().last(), QStringLiteral("Start 2"));
  EXPECT_TRUE(tag.isEmpty());
  tag = QStringLiteral("WAIT");
  EXPECT_EQ(tick().last(), QStringLiteral("Start 0"));
  EXPECT_EQ(tag, QStringLiteral("WAIT"));
}

TEST_F(CacheTick, DroppedWhileDrawingOrClosingAndAFailingStepIsSkipped) {
  lebt.osm = lebt.garmin = true;
  lage.kartenQuelle = 1;
  lage.zeichnet = true;
  EXPECT_TRUE(tick().isEmpty());
  lage.zeichnet = false;
  lage.programmende = true;
  EXPECT_TRUE(tick().isEmpty());
  // systemMode is still 0, and a pause of 0 ms would be listed too: a dropped tick never reaches
  // schlafe.
  EXPECT_TRUE(pausen.isEmpty());
  lage.programmende = false;
  // The OSM box fails and no start is recorded after it, yet the pause of 7 ms is still taken,
  // once.
  server.osmFehler = true;
  lage.systemMode = 7;
  EXPECT_EQ(tick().size(), 1);  // the Garmin request went out
  EXPECT_EQ(pausen, QList<int>{7});
}

}  // namespace
}  // namespace korvian
