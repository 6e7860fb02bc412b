/*
 * Draws the two track layers through a map compositor and reads pixels of the finished picture
 * back, comparing them with the expected colours blended over the plain background. Recorded
 * tracks come from shared GPX samples, imported into a database file in a temporary folder that
 * the stored layer's read-only track object then opens; live points are added in memory. The
 * layers hold references to the fixture's choice, position and live pointer, so a test changes
 * those fields and draws again. Pixel positions follow the view of the latest drawing, so they
 * have to be computed after it.
 */
#include "main/mapwindow/track_page/track_ebenen.h"

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/testing/weltkarten_kompositor.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace korvian {
namespace {

const QColor kHintergrund(230, 230, 230);

// A colour at alpha over the map's background, as the window shows it.
QColor ueberHintergrund(const QColor& farbe, int alpha) {
  // Adding 127 before the division by 255 rounds to the nearest whole value. Red 255 at alpha 155
  // over 230 gives (39525 + 23000 + 127) / 255 = 245, and green 0 gives (0 + 23000 + 127) / 255 =
  // 90.
  const auto kanal = [&](int c, int h) { return (c * alpha + h * (255 - alpha) + 127) / 255; };
  return QColor(kanal(farbe.red(), kHintergrund.red()), kanal(farbe.green(), kHintergrund.green()),
                kanal(farbe.blue(), kHintergrund.blue()));
}

// Two steps of tolerance per channel absorb the rounding differences between the painter's
// blending and the formula above. Alpha is not compared.
bool gleich(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

// Distance of p from the segment a-b.
double abstand(BildPunkt p, BildPunkt a, BildPunkt b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  // Projects p onto the segment and clamps to its ends; a segment of length zero counts as the
  // point a, which avoids dividing by zero. For a = (0,0) and b = (10,0), p = (5,3) gives t = 0.5
  // and distance 3, while p = (13,4) is clamped to b and gives 5.
  const double t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class TrackEbenenTest : public ::testing::Test, protected testing::WeltkartenKompositor {
 protected:
  TrackEbenenTest() {
    testing::widgetApplication();
    daten.setAktDir(programm.path());
    daten.setReadOnly(true);
    daten.setDBFile(importDatei());
    live.setReadOnly(true);
    auswahl.trackFarbe = 255;  // red
    ebenen.setze(EbenenPlatz::TrackMore, &gespeichert);
    ebenen.setze(EbenenPlatz::Track, &liveEbene);
    // The counter separates "never reported" from "reported with zero values", which the info
    // struct alone could not show.
    gespeichert.info = [this](const TrackInfoWerte& w) {
      info = w;
      ++infos;
    };
  }
  QString importDatei() const { return QDir(programm.path()).filePath(QStringLiteral("Log/Tracking/Track_Import.res")); }
  // Imports a shared GPX file and chooses its table; false when the file is missing.
  bool importiere(const char* name) {
    const QString datei = testing::sharedDataPath(QStringLiteral("gpx/") + QLatin1String(name));
    // A separate object writes the database, so daten stays read-only and still holds no points
    // when the test draws. Both name the same file.
    TrackPoint import;
    import.setAktDir(programm.path());
    import.setDBFile(importDatei());
    import.setTr_K(-1);
    import.setEventPump([] {});
    EXPECT_GT(import.ImportGPX(datei), 0) << import.LastError().toStdString();
    // Row 0 of the table list holds the count and row 1 the first table, with its name in column
    // 0. value() gives an empty string when a row is missing, which becomes the false result.
    auswahl.TrackTabelle = import.GiveDBTable().value(1).value(0);
    return !auswahl.TrackTabelle.isEmpty();
  }
  // Draws around (lon, lat) at the zoom level.
  const QImage& zeichne(double lon, double lat, int stufe) {
    // Level and scale belong together and are both set before ShowKarte(). The result refers to
    // the compositor's own picture, not to a copy, so read its pixels before drawing again.
    ansicht.ZoomStufe = stufe;
    ansicht.ZoomWert = SelectZoom(stufe, false);
    kompositor.basiskarteVerwerfen();
    kompositor.ShowKarte(static_cast<float>(lon), static_cast<float>(lat), false, false);
    return kompositor.fensterBild();
  }
  // Draws the loaded track at the highest level at which its box fits the window.
  const QImage& zeichneGanz() {
    // The points are loaded here first because the box is needed to centre the view. The loop then
    // draws from the highest level downwards and stops when 40 pixels stay free on each side; if
    // none fits, the picture of level 3 remains. The info callback can therefore run more than
    // once.
    daten.Clear();
    daten.LoadTrackPoints(auswahl.TrackTabelle, auswahl.TrackNummer, kTrackPunkteGrenze);
    const double lon = (daten.KLeftLon() + daten.KRightLon()) / 2.0;
    const double lat = (daten.KTopLat() + daten.KBotLat()) / 2.0;
    for (int stufe = kHoechsteZoomStufe; stufe > 2; --stufe) {
      zeichne(lon, lat, stufe);
      const BildPunkt a = pixel(daten.KLeftLon(), daten.KTopLat());
      const BildPunkt b = pixel(daten.KRightLon(), daten.KBotLat());
      if (a.x > 40 && a.y > 40 && b.x < ansicht.FeldBreite - 40 && b.y < ansicht.FeldHoehe - 40) break;
    }
    return kompositor.fensterBild();
  }
  BildPunkt pixel(float lon, float lat) { return ansicht.KoordZuBild(lon, lat, BildModus::Fensterpixel); }

  QTemporaryDir programm;
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  // Members are built in the order of their declaration: the clock before the track objects that
  // take it, and the referenced fields used by the layers before the layers.
  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(9, 0))};
  TrackPoint daten{uhr};
  TrackPoint live{uhr};
  TrackPoint* liveZeiger = nullptr;
  GpsFix fix;
  TrackAuswahl auswahl;
  GespeicherteTrackEbene gespeichert{auswahl, daten, liveZeiger, uhr};
  LiveTrackEbene liveEbene{auswahl, liveZeiger, fix, log};
  TrackInfoWerte info;
  int infos = 0;
};

TEST_F(TrackEbenenTest, TheTracksOfADayAreDrawnInThePaletteColours) {
  KORVIAN_NEED_SHARED_DATA("gpx/tpo-sample1.gpx");
  ASSERT_TRUE(importiere("tpo-sample1.gpx"));
  daten.LoadTrackPoints(auswahl.TrackTabelle, 0, kTrackPunkteGrenze);
  ASSERT_EQ(daten.Count(), 1558);
  const QList<TrackPointRecord> punkte = daten.NewEnum();
  const qint16 ersterTrack = punkte.front()->TrackNr();
  const std::array<QColor, 7> palette = {QColor(0, 255, 51),  QColor(153, 255, 0), QColor(255, 204, 0),
                                         QColor(255, 153, 0), QColor(0, 204, 255), QColor(250, 250, 0),
                                         QColor(255, 51, 0)};
  const auto erwartet = [&](qint16 nr) {
    // The day's first track has a colour of its own; the others take the palette by number,
    // starting again after seven. Track 9 gives (9 - 1) % 7 = 1, the second entry.
    return ueberHintergrund(nr == ersterTrack ? QColor(20, 240, 20) : palette[static_cast<std::size_t>((nr - 1) % 7)], 153);
  };
  // Each track on its own view of the whole day: the middle of its long segments that no
  // other segment comes near shows its colour.
  int gepruefteTracks = 0;
  int proben = 0;
  int treffer = 0;
  for (qint16 nr = ersterTrack; nr <= punkte.back()->TrackNr(); ++nr) {
    QRectF box;
    for (const TrackPointRecord& p : punkte) {
      // The tiny size is needed: uniting rectangles in Qt ignores one whose width and height are
      // both zero, so a bare point would be lost.
      if (p->TrackNr() == nr) box |= QRectF(p->X(), p->Y(), 1e-6, 1e-6);
    }
    if (box.isNull()) continue;
    const QImage* bild = nullptr;
    for (int stufe = kHoechsteZoomStufe; stufe > 2; --stufe) {
      bild = &zeichne(box.center().x(), box.center().y(), stufe);
      const BildPunkt a = pixel(static_cast<float>(box.left()), static_cast<float>(box.bottom()));
      const BildPunkt b = pixel(static_cast<float>(box.right()), static_cast<float>(box.top()));
      if (std::min(a.x, b.x) > 40 && std::min(a.y, b.y) > 40 && std::max(a.x, b.x) < 760 && std::max(a.y, b.y) < 560) break;
    }
    // Sets both limits for a usable probe. A symbol scale of 35 gives 10: segments shorter than 30
    // pixels are skipped, and another segment must be at least 12 pixels from the middle.
    const double breite = kompositor.SymbolMass() / 7 + 5;
    std::vector<std::pair<BildPunkt, BildPunkt>> strecken;
    std::vector<qint16> nummern;
    // Segments of all tracks are collected, since a line of another track may cover a probe as
    // well. Pairs that cross from one track to the next are left out.
    for (qsizetype i = 1; i < punkte.size(); ++i) {
      if (punkte[i]->TrackNr() != punkte[i - 1]->TrackNr()) continue;
      strecken.emplace_back(pixel(punkte[i - 1]->X(), punkte[i - 1]->Y()), pixel(punkte[i]->X(), punkte[i]->Y()));
      nummern.push_back(punkte[i]->TrackNr());
    }
    int eigene = 0;
    int eigeneTreffer = 0;
    for (std::size_t i = 0; i < strecken.size(); ++i) {
      if (nummern[i] != nr) continue;
      const auto [a, b] = strecken[i];
      if (std::hypot(b.x - a.x, b.y - a.y) < 3 * breite) continue;
      const BildPunkt mitte{(a.x + b.x) / 2, (a.y + b.y) / 2};
      bool frei = true;
      for (std::size_t j = 0; j < strecken.size() && frei; ++j) {
        // The direct neighbours are tested too. They begin at least 1.5 times breite from the
        // middle, so a straight continuation passes and only a sharp bend back rules the probe
        // out.
        if (j != i && abstand(mitte, strecken[j].first, strecken[j].second) < breite + 2) frei = false;
      }
      if (!frei) continue;
      ++eigene;
      if (gleich(bild->pixelColor(static_cast<int>(mitte.x), static_cast<int>(mitte.y)), erwartet(nr))) ++eigeneTreffer;
    }
    if (eigene == 0) continue;
    ++gepruefteTracks;
    proben += eigene;
    treffer += eigeneTreffer;
    // Labels may cover a probe, but most show the track's colour.
    EXPECT_GE(eigeneTreffer * 2, eigene) << "track " << nr << ": " << eigeneTreffer << " of " << eigene;
    if (gepruefteTracks == 5) testing::saveScreenshot(*bild);
  }
  // Tracks without a free probe were skipped, so this minimum keeps the test from passing with
  // almost nothing checked. The total is stricter than the limit per track: of 12 probes, 10 hits
  // pass and 9 fail.
  EXPECT_GE(gepruefteTracks, 10);
  EXPECT_GE(treffer * 10, proben * 8) << treffer << " of " << proben;
}

TEST_F(TrackEbenenTest, TimeLabelsAppearWhenZoomedIn) {
  KORVIAN_NEED_SHARED_DATA("gpx/fit-sample.gpx");
  ASSERT_TRUE(importiere("fit-sample.gpx"));
  const QImage& bild = zeichneGanz();
  const float s = kompositor.SymbolMass();
  ASSERT_GT(s, 10);
  ASSERT_GE(infos, 1);
  EXPECT_EQ(info.start, daten.Item(1)->Zeit());
  EXPECT_EQ(info.ende, daten.Item(daten.Count())->Zeit());
  EXPECT_GT(info.distanzKm, 1);
  EXPECT_GT(info.fahrMinuten, 1);
  testing::saveScreenshot(bild, QStringLiteral("track_fit"));
  // The first label stands below the second point: dark text pixels there.
  const auto dunkle = [](const QImage& b, QRect r) {
    // Counts text only: each track colour has one channel of 240 or more, so a line stays above 60
    // there. The rectangle is cut to the picture first.
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(b.height() - 1, r.bottom()); ++y) {
      for (int x = std::max(0, r.left()); x <= std::min(b.width() - 1, r.right()); ++x) {
        const QColor c = b.pixelColor(x, y);
        if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++n;
      }
    }
    return n;
  };
  const BildPunkt p = pixel(daten.Item(2)->X(), daten.Item(2)->Y());
  // The searched band starts a tenth of the symbol scale below the point: at scale 50 it begins 5
  // pixels lower and is 30 high.
  const int oben = static_cast<int>(p.y + s / 10);
  EXPECT_GT(dunkle(bild, QRect(static_cast<int>(p.x) - 60, oben, 120, static_cast<int>(s / 10 + 5) * 3)), 10);
  EXPECT_GT(dunkle(bild, bild.rect()), 100);

  // Zoomed out (symbol scale 10 or less) there are no labels.
  const double lon = (daten.KLeftLon() + daten.KRightLon()) / 2.0;
  const double lat = (daten.KTopLat() + daten.KBotLat()) / 2.0;
  const QImage& fern = zeichne(lon, lat, 4);
  ASSERT_LE(kompositor.SymbolMass(), 10);
  EXPECT_EQ(dunkle(fern, fern.rect()), 0);
}

TEST_F(TrackEbenenTest, ATrackOutsideTheViewDrawsNothing) {
  KORVIAN_NEED_SHARED_DATA("gpx/fit-sample.gpx");
  ASSERT_TRUE(importiere("fit-sample.gpx"));
  const QImage& bild = zeichne(9.5, 47.1, 10);
  EXPECT_EQ(infos, 0);
  // The import used another object, so these points were loaded by the drawing itself; the layer
  // had data and still reported nothing.
  EXPECT_GT(daten.Count(), 0);
  for (int y = 0; y < bild.height(); y += 7) {
    for (int x = 0; x < bild.width(); x += 7) ASSERT_EQ(bild.pixelColor(x, y), kHintergrund) << x << "," << y;
  }
  // No day chosen and not the whole current day: nothing either.
  auswahl.TrackTabelle.clear();
  // Emptied first, so that a count of zero afterwards proves that the drawing loaded nothing.
  daten.Clear();
  zeichne(9.5, 47.1, 10);
  EXPECT_EQ(daten.Count(), 0);
}

TEST_F(TrackEbenenTest, TheLiveTrackFadesFromOldToNewAndJoinsThePosition) {
  // The layers refer to the pointer variable itself, so setting it after their construction takes
  // effect.
  liveZeiger = &live;
  const auto punkt = [&](double lon, double lat, int sekunde) {
    auto p = std::make_shared<col_TrackPoints>();
    p->setX(static_cast<float>(lon));
    p->setY(static_cast<float>(lat));
    p->setZeit(uhr.now().addSecs(sekunde));
    p->setTrackNr(1);
    live.Add(p);
  };
  // Three points 0.01 degree apart; the position further east.
  punkt(8.50, 47.50, 0);
  punkt(8.51, 47.50, 60);
  punkt(8.52, 47.50, 120);
  fix.Laenge = 8.53;
  fix.Breite = 47.50;
  const QImage& bild = zeichne(8.515, 47.50, 9);
  const auto mitte = [&](double lon1, double lon2) {
    const BildPunkt a = pixel(static_cast<float>(lon1), 47.50f);
    const BildPunkt b = pixel(static_cast<float>(lon2), 47.50f);
    return bild.pixelColor(static_cast<int>((a.x + b.x) / 2), static_cast<int>((a.y + b.y) / 2));
  };
  const QColor rot(255, 0, 0);
  // The older segment is expected at alpha 155, the newer at 205 and the join to the position at
  // 170. Over the background this leaves green at 90, 45 and 77, far enough apart for the
  // tolerance of two.
  EXPECT_TRUE(gleich(mitte(8.50, 8.51), ueberHintergrund(rot, 155))) << mitte(8.50, 8.51).name().toStdString();
  EXPECT_TRUE(gleich(mitte(8.51, 8.52), ueberHintergrund(rot, 205))) << mitte(8.51, 8.52).name().toStdString();
  EXPECT_TRUE(gleich(mitte(8.52, 8.53), ueberHintergrund(rot, 170))) << mitte(8.52, 8.53).name().toStdString();

  // Drawing mode 10 draws no track.
  auswahl.GrafikModus = 10;
  const QImage& ohne = zeichne(8.515, 47.50, 9);
  EXPECT_EQ(ohne.pixelColor(static_cast<int>(pixel(8.515f, 47.5f).x), static_cast<int>(pixel(8.515f, 47.5f).y)), kHintergrund);
}

TEST_F(TrackEbenenTest, OnlyTheLastHundredLivePointsUnlessTheWholeDay) {
  liveZeiger = &live;
  for (int i = 0; i < 150; ++i) {
    auto p = std::make_shared<col_TrackPoints>();
    p->setX(8.40f + static_cast<float>(i) * 0.002f);
    p->setY(47.50f);
    p->setZeit(uhr.now().addSecs(i * 10));
    live.Add(p);
  }
  // The position lies on the newest point, so the joining line cannot reach either probe. The
  // points run from 8.40 in steps of 0.002; the last hundred begin with i = 50 at 8.50, so 8.41 is
  // cut off and 8.65 is kept.
  fix.Laenge = 8.40 + 149 * 0.002;
  fix.Breite = 47.50;
  const auto probe = [&](float lon) {
    const BildPunkt p = pixel(lon, 47.50f);
    return kompositor.fensterBild().pixelColor(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  zeichne(8.55, 47.50, 7);
  EXPECT_EQ(probe(8.41f), kHintergrund);  // among the oldest 50
  EXPECT_NE(probe(8.65f), kHintergrund);
  auswahl.CTrackAll = true;
  zeichne(8.55, 47.50, 7);
  EXPECT_NE(probe(8.41f), kHintergrund);
}

}  // namespace
}  // namespace korvian
