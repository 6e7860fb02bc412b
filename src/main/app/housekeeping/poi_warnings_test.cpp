/*
 * Tests the proximity warnings with one hand-made camera or way-point record at a time and
 * compares the notices, pictures, sounds and queries they cause. The fixture wires PoiWarnungen to
 * fakes that log calls as text; a test fills a record, sets the speed through run() and then reads
 * the logs and the record's Announced state. That state stays in the list between runs, so a test
 * that wants a fresh start replaces the list and clears the logs. Records count from 1.
 */
#include "main/app/housekeeping/poi_warnings.h"

#include "main/shell/gps_values/gps_fix.h"
#include "main/app/housekeeping/testing/recording_windows.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Logs the calls into one list, so that a test also checks the order between query and sort or
// between picture and sound. Paths are cut to the file name because the temporary directory
// differs from run to run.
class FakePoiDienste final : public PoiWarnDienste {
 public:
  void POIAnzeige() override { aufrufe.append("POIAnzeige"); }
  std::array<double, 4> POIBereich() const override { return box; }
  void TMC_sortieren() override { aufrufe.append("sortieren"); }
  void WarnShow(const QString& bild, const QString& text) override {
    aufrufe.append("WarnShow " + QFileInfo(bild).fileName() + " " + text);
  }
  void tonSpielen(const QString& datei) override { aufrufe.append("Ton " + QFileInfo(datei).fileName()); }
  QStringList aufrufe;
  std::array<double, 4> box{53, 52, 14, 13};  // the position 52.5 / 13.5 lies well inside
};

class PoiWarningsTest : public ::testing::Test {
 protected:
  PoiWarningsTest() {
    // A process-wide setting: the expected texts carry a decimal point, as in "in 0.4 kilometres".
    QLocale::setDefault(QLocale::c());
    takeDialogDefaults(settings_);
    // These single values come after the defaults so that they stand on top of them.
    settings_.EinstCheck[240] = true;
    settings_.EinstCheck[225] = true;
    settings_.EinstWerte[1][150] = "8";
    // #1 and #2 are placeholders: row 40 with limit 50 and the unit from row 29 becomes "Caution,
    // speed limit 50 km/h". In an announcement with a limit the distance is worded by row 27,
    // without one by row 26.
    auto& t = vorlagen_.texte.SprachTexte;
    t[18][3] = "miles";
    t[19][3] = "kilometres";
    t[26][3] = "in #1";
    t[27][3] = "distance #1";
    t[28][3] = "mph";
    t[29][3] = "km/h";
    t[40][3] = "Caution, speed limit #1 #2";
    t[45][3] = "Attention";
    t[91][1] = "Caution!";
    t[92][1] = "limit #1 #2";
    fix_.Breite = 52.5;
    fix_.Laenge = 13.5;
  }
  // A speed camera 100 m ahead with limit 50, warning time 30 s, angle 35, voice on.
  Meldung& kamera() {
    Meldung& m = meldungen_[meldungen_.eintragAnhaengen()];
    m.EventCode = -1;
    m.Diversion = 50;
    m.Duration = 30;
    m.UpdateClass = 35;
    m.Complete = -1;
    m.Distance = 0.1;
    m.CourseAngle = 5;
    m.Title = "Camera";
    m.Text = "Radar";
    m.EndTime = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
    return m;
  }
  // A way point with 60 s warning time and angle 120. Distance and CourseAngle are left to the
  // test, which moves them as the drive goes on.
  Meldung& wegpunkt() {
    Meldung& m = meldungen_[meldungen_.eintragAnhaengen()];
    m.EventCode = -2;
    m.Duration = 60;
    m.UpdateClass = 120;
    m.Complete = -1;
    m.Title = "WP1";
    m.Text = "Home";
    m.Road = "WayPoint";
    return m;
  }
  // The default S of 10 is a second in which schritt() does its work, and it is not the 52 that
  // queries the box again.
  void run(int speed, int S = 10) {
    fix_.Geschwindigkeit = speed;
    warnungen_.schritt(S, fix_);
  }

  SettingsArrays settings_;
  testing::FesteVorlagen vorlagen_;
  testing::HinweisProtokoll hinweise_;
  FakePoiDienste dienste_;
  MeldungsListe meldungen_;
  GpsFix fix_;
  // Declared last: it keeps references to the members above, so they must be built before it and
  // destroyed after it.
  PoiWarnungen warnungen_{settings_, vorlagen_, hinweise_, dienste_, meldungen_};
};

// A row gives one tick's input and the state before it, then the notices (text, category, sound,
// seconds) and the state expected after it.
TEST_F(PoiWarningsTest, SpeedCameraTable) {
  struct Fall {
    const char* name;
    int speed;
    bool miles;
    int limit;
    double distance;
    int beta;
    quint8 stateBefore;
    QStringList notices;
    quint8 stateAfter;
  };
  // In miles the limit 50 shows as 50 / 1.609 = 31 mph and a speed of 37 is over it, while 45
  // stays within 50 km/h. Off course, 0.4 km at 30 degrees is given as 0.3, which matches 0.4 x
  // cos 30 = 0.346. Limit 950 leaves both a limit and the "Caution!" of limit 0 out of the text.
  const Fall faelle[] = {
      {"too fast", 60, false, 50, 0.1, 5, 0, {"Caution, speed limit 50 km/h|205|1|10"}, 2},
      {"within the limit", 45, false, 50, 0.1, 5, 0, {}, 0},
      {"warned already", 60, false, 50, 0.1, 5, 2, {}, 2},
      {"miles", 37, true, 50, 0.1, 5, 0, {"Caution, speed limit 31 mph|205|1|10"}, 2},
      {"standing", 2, false, 50, 0.01, 5, 0, {}, 0},
      {"traffic light", 60, false, 0, 0.4, 5, 0,
       {"Camera|0|1|120", "Radar Caution! in 0.4 kilometres|205|1|24"}, 1},
      {"950 is no limit", 60, false, 950, 0.4, 5, 0, {"Camera|0|1|120", "Radar in 0.4 kilometres|205|1|24"}, 1},
      {"limit spoken, off course", 60, false, 50, 0.4, 30, 0,
       {"Camera|0|1|120", "Radar limit 50 km/h distance 0.3 kilometres|205|1|24"}, 1},
      {"behind: state reset", 60, false, 50, 2, 90, 1, {}, 0},
      {"behind but near: kept", 60, false, 50, 1, 90, 1, {}, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // A new list drops the previous row's record with its state, so that the camera is record 1
    // again.
    meldungen_ = MeldungsListe();
    hinweise_.zeilen.clear();
    settings_.EinstCheck[204] = f.miles;
    Meldung& m = kamera();
    m.Diversion = static_cast<qint16>(f.limit);
    m.Distance = f.distance;
    m.CourseAngle = static_cast<qint16>(f.beta);
    m.Announced = f.stateBefore;
    run(f.speed);
    EXPECT_EQ(hinweise_.zeilen, f.notices);
    EXPECT_EQ(meldungen_[1].Announced, f.stateAfter);
    EXPECT_EQ(meldungen_[1].EndTime, QDateTime(QDate(2026, 5, 1), QTime(12, 0)));  // untouched
  }
}

TEST_F(PoiWarningsTest, PictureSoundAndVoice) {
  QTemporaryDir dir;
  const QString bild = dir.filePath("cam.png");
  const QString ton = dir.filePath("cam.wav");
  // Opening for writing creates the empty file, and the temporary object closes it at the end of
  // the statement. The fakes do not read the content.
  QFile(bild).open(QIODevice::WriteOnly);
  QFile(ton).open(QIODevice::WriteOnly);
  Meldung& m = kamera();
  m.Diversion = 0;
  m.Distance = 0.4;
  m.Picture = bild;
  // A record with its own sound turns the notice's sound flag off: 205|0 here against 205|1 in the
  // table above.
  m.Sound = ton;
  run(60);
  // The picture comes before the sound and carries the record's Title, while the spoken notice
  // uses its Text.
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"WarnShow cam.png Camera", "Ton cam.wav"}));
  EXPECT_EQ(hinweise_.zeilen.last(), "Radar Caution! in 0.4 kilometres|205|0|24");  // sound off
  // Without voice only the title line; a missing picture and no warning-picture time show none.
  meldungen_ = MeldungsListe();
  hinweise_.zeilen.clear();
  dienste_.aufrufe.clear();
  settings_.EinstWerte[1][150] = "0";
  Meldung& stumm = kamera();
  stumm.Diversion = 0;
  stumm.Distance = 0.4;
  stumm.Complete = 0;
  stumm.Picture = bild;
  run(60);
  EXPECT_EQ(hinweise_.zeilen, QStringList{"Camera|0|1|120"});
  EXPECT_TRUE(dienste_.aufrufe.isEmpty());
}

TEST_F(PoiWarningsTest, BoxIsQueriedAgainNearItsEdgeAndAtSecond52) {
  kamera().Distance = 50;  // far away: nothing else happens
  run(60, 10);
  EXPECT_TRUE(dienste_.aufrufe.isEmpty());
  // Second 52 queries again even with the position in the middle of the box, and the sort follows
  // the query.
  run(60, 52);
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"POIAnzeige", "sortieren"}));
  dienste_.aufrufe.clear();
  fix_.Breite = 52.997;  // within 0.004 degrees of the north edge
  run(60, 10);
  EXPECT_EQ(dienste_.aufrufe, (QStringList{"POIAnzeige", "sortieren"}));
  dienste_.aufrufe.clear();
  run(60, 0);  // odd second
  // S 52 did query above, so the silence now comes from the switched-off POI management.
  settings_.EinstCheck[240] = false;
  run(60, 52);
  EXPECT_TRUE(dienste_.aufrufe.isEmpty());
}

// Synthetic fixes drive north at 72 km/h towards a way point; the distance and angle are what
// the traffic table's refresh would write. The way point is announced once, 60 s ahead, and is
// free again once it lies far behind.
TEST_F(PoiWarningsTest, WayPointAnnouncedAsFixesApproach) {
  Meldung& wp = wegpunkt();
  const double ziel = 52.5;
  int angekuendigtBei = -1;
  // The start lies 0.02 degrees or 2.224 km south of the point. At 0.02 km per step the drive
  // passes it after step 111 and ends 1.756 km beyond it.
  for (int sekunde = 0; sekunde < 200; ++sekunde) {
    const double breite = 52.48 + sekunde * 0.02 / 111.2;
    meldungen_[1].Distance = std::abs(ziel - breite) * 111.2;
    meldungen_[1].CourseAngle = breite < ziel ? 0 : 180;
    fix_.Breite = breite;
    const int vorher = static_cast<int>(hinweise_.zeilen.size());
    run(72, 10);
    if (hinweise_.zeilen.size() > vorher && angekuendigtBei < 0) angekuendigtBei = sekunde;
  }
  ASSERT_GE(angekuendigtBei, 0);
  // t = d * 3600 / 74 < 60 first at d < 1.233 km, i.e. after 2.224 - 1.233 km at 0.02 km/s.
  EXPECT_EQ(angekuendigtBei, 50);
  // Two lines for the whole drive: the steps after 50 are still within the warning time, yet state
  // 1 keeps them quiet. At step 50 the distance is 2.224 - 1.0 = 1.224 km, shown as 1.2.
  EXPECT_EQ(hinweise_.zeilen,
            (QStringList{"WP1|0|1|120", "Attention Home in 1.2 kilometres|105|1|72"}));
  EXPECT_EQ(wp.Announced, 1);
  // Far behind (more than 1.5 x 60 km) and outside the angle: free again.
  meldungen_[1].Distance = 100;
  meldungen_[1].CourseAngle = 180;
  run(72, 10);
  EXPECT_EQ(meldungen_[1].Announced, 0);
  // The title instead of the text when the group says so.
  meldungen_[1].Directionality = 1;
  // 1 km gives 3600 / 74 = 48.6 s, below the 60 s, and 10 degrees lies within the angle, so the
  // freed record is announced once more.
  meldungen_[1].Distance = 1;
  meldungen_[1].CourseAngle = 10;
  run(72, 10);
  EXPECT_TRUE(hinweise_.zeilen.last().startsWith("Attention WP1 in"));
}

}  // namespace
}  // namespace korvian
