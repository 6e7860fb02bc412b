/*
 * Checks the compositor by replacing the real layers with ones that note their names, so that a
 * redraw can be compared with an expected list. The fixture wires ten such layers, a switchable
 * server state and temporary folders to one Kompositor. Its zeichne forces a new base map and
 * returns the names in drawing order; tests of reuse and unloading call ShowKarte directly
 * instead. The last test leaves the names aside and compares pixels of a real picture map.
 */
#include "main/mapwindow/view/kompositor.h"

#include "common/files/ini_file.h"
#include "common/run/debug_log.h"
#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/view/kartenbild.h"
#include "main/mapwindow/view/maps_ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvian {
namespace {

// A layer that writes its name into the shared record and does what the test asks.
class AufzeichnendeEbene final : public KartenEbene {
 public:
  AufzeichnendeEbene(QString name, QStringList& protokoll) : name_(std::move(name)), protokoll_(protokoll) {}
  // The name is noted before waehrend runs, so a layer that throws still appears in the record.
  // The return value tells the compositor whether the layer drew, independently of the data box.
  bool zeichne(KartenMalKontext& kontext) override {
    protokoll_.append(name_);
    if (deckt) {
      // Drew the whole view and a little more.
      const SichtBoxRec& s = kontext.ansicht.SichtBox;
      // 200 units beyond the view on each side is more than the margin of 100 in the compositor's
      // cover test, so the view counts as covered.
      kontext.datenBox = {{s.linksOben.lon - 200, s.linksOben.lat + 200},
                          {s.rechtsUnten.lon + 200, s.rechtsUnten.lat - 200}};
    }
    if (waehrend) waehrend();
    return zeichnet;
  }
  bool zeichnet = false;
  bool deckt = false;
  std::function<void()> waehrend;

 private:
  QString name_;
  QStringList& protokoll_;
};

class Server final : public KartenServerLage {
 public:
  bool GarminOK() const override { return garmin; }
  bool OSMOK() const override { return osm; }
  bool garmin = true;
  bool osm = true;
};

// Members are built in the order declared: kompositor holds references to the ones before it, so
// it must stay last, and kartenbild needs mapsDir first.
class KompositorTest : public ::testing::Test {
 protected:
  KompositorTest() {
    testing::widgetApplication();
    // The names must follow the order of EbenenPlatz, because the index is cast to it below.
    const char* namen[] = {"Garmin", "OSM",   "Intern",   "Orte",     "TrackMore",
                           "Meldungen", "Track", "Ziel", "Standort", "Info"};
    for (int i = 0; i < kEbenenPlaetze; ++i) {
      ebene_[i] = std::make_unique<AufzeichnendeEbene>(QString::fromLatin1(namen[i]), protokoll);
      // KartenEbenen is given raw pointers; the fixture's ebene_ array owns the layers.
      ebenen.setze(static_cast<EbenenPlatz>(i), ebene_[i].get());
    }
    ansicht.FeldBreite = 400;
    ansicht.FeldHoehe = 300;
    ansicht.ZoomStufe = 12;
    ansicht.ZoomWert = 250;
    kompositor.lage.trackAktiv = true;
    kompositor.lage.quelleTag = QStringLiteral("OSM");
    log.setFolder(logDir.path());
    // Most tests redraw with letMap true, which skips the map choice, so a current map has to be
    // chosen here.
    wahl.SelectMap(ansicht, 8.5f, 47.5f, false, false);  // the world map
  }
  AufzeichnendeEbene& ebene(EbenenPlatz p) { return *ebene_[static_cast<int>(p)]; }
  // The layers a rebuilding redraw drew, in order.
  std::string zeichne(bool letMap = true) {
    protokoll.clear();
    // Without this a second call with an unchanged view would reuse the base map, and only the
    // overlays would be noted.
    kompositor.basiskarteVerwerfen();
    kompositor.ShowKarte(8.5f, 47.5f, letMap, true);
    return protokoll.join(QLatin1Char(',')).toStdString();
  }
  QString logText() const {
    QFile f(logDir.filePath(QStringLiteral("DebugLog.Txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir mapsDir;
  QTemporaryDir logDir;
  QStringList protokoll;
  std::unique_ptr<AufzeichnendeEbene> ebene_[kEbenenPlaetze];
  KartenEbenen ebenen;
  Server server;
  KartenAnsicht ansicht;
  Kartenbild kartenbild{mapsDir.path()};
  KartenWahl wahl{kartenbild};
  DebugLog log;
  Kompositor kompositor{ansicht, wahl, kartenbild, ebenen, server, log};
};

TEST_F(KompositorTest, VectorMapDrawnAndCovering) {
  ebene(EbenenPlatz::OSM).zeichnet = true;
  ebene(EbenenPlatz::OSM).deckt = true;
  // Intern and Orte are missing because OSM drew and covered the view; Ziel is missing because
  // zielLinie is still off.
  EXPECT_EQ(zeichne(), "OSM,TrackMore,Meldungen,Track,Standort,Info");
  // The first part is the map source, the second the quelleTag set in the fixture.
  EXPECT_EQ(kompositor.LabelDaten, QStringLiteral("OSM / OSM"));
  EXPECT_EQ(kompositor.KartenQuelle, 0);
  EXPECT_TRUE(kompositor.Timer_LoadOSMCache.an);
  // A new view outside the full view asks for a fast cache refill.
  zeichne(false);
  EXPECT_EQ(kompositor.cacheTag, QStringLiteral("Fast"));
  EXPECT_EQ(kompositor.KartenQuelle, 2);
  // The destination line only with its setting and a destination text.
  kompositor.lage.zielLinie = true;
  kompositor.lage.ZielText = QStringLiteral("Ziel");
  EXPECT_EQ(zeichne(), "OSM,TrackMore,Meldungen,Track,Ziel,Standort,Info");
}

// Follows cacheTag through two redraws in which OSM draws nothing. The first sets WAIT and shows
// the built-in map, the second finds WAIT and asks Garmin.
TEST_F(KompositorTest, GarminAfterTwoEmptyWaitPasses) {
  EXPECT_EQ(zeichne(), "OSM,Intern,Orte,TrackMore,Meldungen,Track,Standort,Info");
  EXPECT_EQ(kompositor.cacheTag, QStringLiteral("WAIT"));
  EXPECT_EQ(kompositor.LabelDaten, QStringLiteral("Intern / OSM"));
  ebene(EbenenPlatz::Garmin).zeichnet = true;
  ebene(EbenenPlatz::Garmin).deckt = true;
  // Garmin covers the view here, so the built-in layers drop out again.
  EXPECT_EQ(zeichne(), "OSM,Garmin,TrackMore,Meldungen,Track,Standort,Info");
  EXPECT_EQ(kompositor.KartenQuelle, 1);
  EXPECT_EQ(kompositor.LabelDaten, QStringLiteral("Garmin / OSM"));
  // Garmin preferred: Garmin first, and OSM is not asked.
  kompositor.lage.garminBevorzugt = true;
  // rfind with position 0 tests whether the text starts with the name.
  EXPECT_EQ(zeichne().rfind("Garmin", 0), 0u);
  EXPECT_FALSE(protokoll.contains(QStringLiteral("OSM")));
}

TEST_F(KompositorTest, DataNotCoveringTheViewAddsTheBuiltInMap) {
  // With deckt off the data box keeps its inverted start value, which fails the cover test
  // although the layer reports that it drew.
  ebene(EbenenPlatz::OSM).zeichnet = true;  // drew, but only part of the view
  EXPECT_EQ(zeichne().rfind("OSM,Intern,Orte,", 0), 0u);
  EXPECT_EQ(kompositor.LabelDaten, QStringLiteral("Int.+OSM / OSM"));
}

TEST_F(KompositorTest, NeitherServerAlive) {
  // With OSM down its layer is not asked at all, and the label first set to Garmin is replaced by
  // Intern because nothing covered the view.
  server.garmin = server.osm = false;
  EXPECT_EQ(zeichne(), "Intern,Orte,TrackMore,Meldungen,Track,Standort,Info");
  EXPECT_EQ(kompositor.LabelDaten, QStringLiteral("Intern / OSM"));
  // Only Garmin alive: Garmin is asked first.
  server.garmin = true;
  EXPECT_EQ(zeichne().rfind("Garmin", 0), 0u);
}

TEST_F(KompositorTest, PlainDrawingModeDrawsTheBaseLayersOnly) {
  kompositor.lage.Zeichenmodus = 10;
  server.garmin = false;
  // From mode 10 on the OSM branch is passed over as well, and drawing ends before the overlays
  // Track, Standort and Info.
  EXPECT_EQ(zeichne(), "Intern,Orte,TrackMore,Meldungen");
  EXPECT_FALSE(kompositor.fensterBild().isNull());
  // The layers were painted straight into the window picture, so no base map was made.
  EXPECT_TRUE(kompositor.Basiskarte().isNull());
}

TEST_F(KompositorTest, BaseMapKeptForASmallShiftAndRebuiltAfterACompensatingResize) {
  kompositor.ShowKarte(8.5f, 47.5f, true, true);
  EXPECT_EQ(kompositor.basiskarteGebaut(), 1);
  // 0.0004 degree at 250 pixels per 1/100 degree: 10 pixels, 2.5 % of the width.
  kompositor.ShowKarte(8.5004f, 47.5f, true, true);
  EXPECT_EQ(kompositor.basiskarteGebaut(), 1);
  // The record is not cleared between these direct calls, so the count runs over both redraws. The
  // list match is exact and leaves TrackMore out.
  EXPECT_EQ(protokoll.count(QStringLiteral("Track")), 2);  // the overlays move on
  kompositor.ShowKarte(8.503f, 47.5f, true, true);  // 75 pixels: 18.75 %
  EXPECT_EQ(kompositor.basiskarteGebaut(), 2);
  // Width + 10 and height - 10 keep the sum but not the size.
  ansicht.FeldBreite += 10;
  ansicht.FeldHoehe -= 10;
  // The centre is the same as in the call before, so the changed size alone causes this build.
  kompositor.ShowKarte(8.503f, 47.5f, true, true);
  EXPECT_EQ(kompositor.basiskarteGebaut(), 3);
  EXPECT_EQ(kompositor.Basiskarte().width(), 410);
  EXPECT_EQ(kompositor.Basiskarte().height(), 290);
}

TEST_F(KompositorTest, UnloadFromInsideALayerWaitsForTheRedraw) {
  bool freigegeben = false;
  bool warBeimFreigebenFertig = false;
  int verschachtelt = 0;
  // Meldungen belongs to the base map, so this runs in the middle of a redraw. If the nested
  // ShowKarte were not dropped, it would reach this layer again and the count would pass 1.
  ebene(EbenenPlatz::Meldungen).waehrend = [&] {
    kompositor.ShowKarte(1, 1, true, true);  // dropped: a redraw runs
    ++verschachtelt;
    kompositor.entladen([&] {
      freigegeben = true;
      warBeimFreigebenFertig = !kompositor.Zeichnet();
    });
    // entladen has returned, but the release is still pending until the outer redraw ends.
    EXPECT_FALSE(freigegeben);
  };
  kompositor.ShowKarte(8.5f, 47.5f, true, true);
  EXPECT_EQ(verschachtelt, 1);
  EXPECT_TRUE(freigegeben);
  EXPECT_TRUE(warBeimFreigebenFertig);
  // The overlays of the running redraw were still drawn on a live base map.
  EXPECT_TRUE(protokoll.contains(QStringLiteral("Info")));
  EXPECT_TRUE(kompositor.Basiskarte().isNull());
  EXPECT_TRUE(kompositor.fensterBild().isNull());
}

TEST_F(KompositorTest, AFailingLayerIsLoggedAlwaysAndTheRestIsDrawn) {
  // gefangen turns the exception into a log line with its number, 11, and the layers after
  // Meldungen go on.
  ebene(EbenenPlatz::Meldungen).waehrend = [] { throw VbError(11, QStringLiteral("Division by zero")); };
  EXPECT_NE(zeichne().find("Info"), std::string::npos);
  EXPECT_TRUE(logText().contains(QStringLiteral("Err: 11 / End Map View"))) << logText().toStdString();
  // The flag must be cleared after a failed step too, or later redraws would be dropped.
  EXPECT_FALSE(kompositor.Zeichnet());
}

TEST_F(KompositorTest, PictureShownWholeHasItsCalibrationPointsAtTheTransformPixels) {
  // A 200 x 150 picture with coloured marks on its three reference points.
  QImage bild(200, 150, QImage::Format_RGB32);
  bild.fill(Qt::white);
  const struct {
    int x, y;
    QColor farbe;
  } marken[] = {{20, 15, Qt::red}, {180, 15, Qt::blue}, {100, 135, Qt::green}};
  for (const auto& m : marken) {
    for (int dx = -3; dx <= 3; ++dx) {
      // Marks of 7 x 7 pixels leave room for rounding and smoothing when the picture is scaled, so
      // the pixel at the centre keeps the pure colour.
      for (int dy = -3; dy <= 3; ++dy) bild.setPixelColor(m.x + dx, m.y + dy, m.farbe);
    }
  }
  ASSERT_TRUE(bild.save(QDir(mapsDir.path()).filePath(QStringLiteral("Tal.png"))));
  KartenRecord r;
  // The name must equal the file name without its ending, as that is the section looked up for
  // Tal.png.
  r.Name = QStringLiteral("Tal");
  r.MapAlias = r.Name;
  r.PicWidth = 200;
  r.PicHeight = 150;
  r.LeftTopLon = 8;
  r.RightTopLon = 9;
  r.RightTopLat = 48;
  r.MiddleBotLat = 47;
  r.LeftTopX = 20;
  r.LeftTopY = 15;
  r.RightTopX = 180;
  r.RightTopY = 15;
  r.LeftBotX = 20;
  r.LeftBotY = 135;
  r.MiddleBotX = 100;
  r.MiddleBotY = 135;
  // Has to come before the folder is read: a picture without a LeftTopLon entry is left out of the
  // list.
  MapSave(mapsDir.path(), r);
  ansicht.KartenListe = leseKartenOrdner(mapsDir.path()).karten;
  ansicht.ZoomWert = 0;
  ansicht.ZoomStufe = 1;
  for (auto& e : ebene_) e->zeichnet = false;
  server.garmin = server.osm = false;
  // letMap is false so that the map choice runs and loads the new picture, which follows the world
  // map as record 2.
  kompositor.ShowKarte(8.5f, 47.5f, false, false);
  ASSERT_EQ(ansicht.AktKarte, 2);
  const QImage& fenster = kompositor.fensterBild();
  testing::saveScreenshot(fenster, QStringLiteral("mapwindow_picture"));
  const struct {
    float lon, lat;
    QColor farbe;
  } punkte[] = {{8, 48, Qt::red}, {9, 48, Qt::blue}, {8.5f, 47, Qt::green}};
  // One degree of longitude spans 160 picture pixels and one of latitude 120, so 8.5/47 lies at
  // 100,135 in the picture and at 200,270 in the doubled window view.
  for (const auto& p : punkte) {
    const BildPunkt px = ansicht.KoordZuBild(p.lon, p.lat, BildModus::Fensterpixel);
    EXPECT_EQ(fenster.pixelColor(qRound(px.x), qRound(px.y)).rgb(), p.farbe.rgb())
        << p.lon << "/" << p.lat << " at " << px.x << "," << px.y;
  }
  // Whole map in a 400 x 300 window: the picture is doubled and centred.
  EXPECT_EQ(ansicht.BildFaktor, 2);
  EXPECT_EQ(ansicht.RandX, 0);
}

}  // namespace
}  // namespace korvian
