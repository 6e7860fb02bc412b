// Route requests, following and guidance on the imported Liechtenstein extract with the real
// map server on a private bus.
#include "common/geo/distance.h"
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/view/karten_server.h"
#include "main/mapwindow/guidance/routen_folge.h"
#include "main/mapwindow/guidance/routen_overlay.h"
#include "main/mapwindow/guidance/routen_server.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/routen_fenster_fake.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/testing/held_job.h"

#include <QDBusConnectionInterface>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace korvian {
namespace {

// Positions are in decimal degrees. The navigation table holds the same values times 1e5, so
// 9.52150 is expected as 952150 in NavPunkt::Lon.
constexpr double kVaduzLon = 9.52150, kVaduzLat = 47.13950;
constexpr float kSchaanLon = 9.50850f;
constexpr double kSchaanLat = 47.16500;

// The controller, the route server and the overlay work on references into this fixture, so the
// members are declared in order of dependence: the controller goes first at teardown, then the
// route server, then the map server they rest on.
class RoutenLiechtensteinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::widgetApplication();
    testing::LiechtensteinKarten& karten = testing::LiechtensteinKarten::get();
    KORVIAN_NEED_LIECHTENSTEIN(karten);
    pfad = karten.pfad();
    einstellung.programmOrdner = pfad;
    einstellung.ImportLang = QStringLiteral("de");
    einstellung.SprachName = QStringLiteral("german");
    server = std::make_unique<KartenServer>(karten.bus().connect(QStringLiteral("routen")), hinweise);
    ASSERT_TRUE(server->ladeOSM(einstellung));
    server->EventsONOFF(true);
    routenServer = std::make_unique<KartenRoutenServer>(*server);
    steuerung = std::make_unique<RoutenSteuerung>(RoutenSteuerung::Umgebung{
        navi, werte.ZielPunkt, fix, osmStatus, *routenServer, fenster, hinweise, vorlagen});
    // The code is recorded and passed to the test's hook before the controller handles it. A hook
    // can therefore act on the server while the controller still stands in its previous state.
    QObject::connect(server.get(), &KartenServer::WorkEnde, [this](quint8 code, const QString& text) {
      codes << code;
      if (beiCode) beiCode(code);
      steuerung->WorkEnde(code, text);
    });
    QObject::connect(server.get(), &KartenServer::osmVerloren,
                     [this] { steuerung->serverVerloren(QStringLiteral("OSM-Modul Error")); });
    werte.clock = &uhr;
    // Each spoken template names its own row and shows its placeholders, so an announcement
    // reveals which rows built it: row 57 filled with row 58 starts with "T57 T58".
    for (int i = 50; i <= 74; ++i) werte.texts.SprachTexte[i][kSpokenColumn] = QStringLiteral("T%1 #1 #2 #3").arg(i);
    werte.texts.SprachTexte[14][kSpokenColumn] = QStringLiteral("Route #1");
    fix.Laenge = kVaduzLon;
    fix.Breite = kVaduzLat;
    fix.Geschwindigkeit = 40;
    werte.ZielPunkt.Laenge = kSchaanLon;
    werte.ZielPunkt.Breite = kSchaanLat;
    fenster.voll = true;  // the full map view, as after the first request
  }

  // Presses "Navigation" and waits for the end of the search.
  bool route() {
    // Codes of an earlier request must go first, or an old 3 would end the wait at once. True
    // means that the search ended with 3 or 5, so callers that need a found route also check for
    // 3.
    codes.clear();
    steuerung->Navigation_Click();
    return korvian::testing::waitUntil([this] { return codes.contains(3) || codes.contains(5); });
  }
  // Collects the rows the search wrote, in table order. The namespace must be spelled out in the
  // call because this method hides the function of the same name.
  std::vector<NavPunkt> navTabelle() {
    std::vector<NavPunkt> zeilen;
    korvian::navTabelle(pfad)(0, [&](const NavPunkt& p) { zeilen.push_back(p); });
    return zeilen;
  }

  QString pfad;
  KartenServerEinstellung einstellung;
  korvian::testing::AufgezeichneteHinweise hinweise;
  std::unique_ptr<KartenServer> server;
  QList<int> codes;
  // Empty unless a test sets it; the WorkEnde handler checks for that before the call.
  std::function<void(int)> beiCode;
  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
  ProgramValues werte;
  GpsFix fix;
  ProgramTemplateEnvironment vorlagen{werte, fix};
  QString osmStatus;
  korvian::testing::RoutenFensterFake fenster;
  std::unique_ptr<KartenRoutenServer> routenServer;
  std::unique_ptr<RoutenSteuerung> steuerung;
  // An alias into werte, so the tests see the very state that controller, follower and overlay
  // change.
  NaviStatusRec& navi = werte.NaviStatus;
};

TEST_F(RoutenLiechtensteinTest, ARouteFromVaduzToSchaanIsAcceptedFoundAndWritten) {
  ASSERT_TRUE(route()) << "codes " << codes.size();
  ASSERT_FALSE(codes.isEmpty());
  EXPECT_EQ(codes.first(), 6);
  EXPECT_EQ(codes.last(), 3);
  EXPECT_EQ(navi.Fuehrung, 3);
  EXPECT_EQ(navi.Neuberechnung, 1);
  EXPECT_GT(navi.RestKm, 2.5);
  EXPECT_LT(navi.RestKm, 8);
  EXPECT_GT(navi.RestZeit, 0);
  const std::vector<NavPunkt> zeilen = navTabelle();
  ASSERT_GT(zeilen.size(), 5u);
  // 300 units are 0.003 degrees, roughly 230 m in longitude and 330 m in latitude here, which
  // leaves room for the start and end being moved onto the road network.
  EXPECT_NEAR(zeilen.front().Lon, 952150, 300);
  EXPECT_NEAR(zeilen.back().Lat, 4716500, 300);
  // A last row without an instruction yields an empty string and fails the comparison instead of
  // throwing.
  EXPECT_EQ(zeilen.back().Anweisung.value_or(QString()), QStringLiteral("58||"));
}

// Drives along the route in steps of about 10 m at 40 km/h, about 2 m to either side of the line
// as a receiver's fixes wander: the follower advances, the remaining distance falls, every
// instruction is announced in stage order and guidance ends at "58||".
TEST_F(RoutenLiechtensteinTest, DrivingTheRouteAnnouncesEveryInstructionAndEndsAtTheDestination) {
  ASSERT_TRUE(route());
  ASSERT_EQ(navi.Fuehrung, 3);
  const std::vector<NavPunkt> zeilen = navTabelle();
  // Messages from the route request itself must not count as announcements of the drive.
  hinweise.texte.clear();
  hinweise.kategorien.clear();
  AktStrasseRec strasse;
  // The follower and the overlay below share navi and strasse: the follower advances the position
  // in the table, and the overlay derives the stages from what it left there.
  RoutenFolge folge(navi, strasse, korvian::navTabelle(pfad), [this] { steuerung->Navigation_Click(); });
  // No services and no positionKommt are set. Positions therefore count as arriving, and stage 2
  // is announced without asking whether speech is busy.
  RoutenOverlay::Lage lage{navi, strasse, fix, werte.settings, vorlagen, hinweise, osmStatus, osmStatus,
                           werte.GammaStand, werte.GammaFaktor};
  lage.schriftName = QStringLiteral("DejaVu Sans");
  lage.zielText = [] { return QString(); };
  lage.zielInfo = [] { return QString(); };
  lage.fahrtInfo = [] { return QString(); };
  lage.showStreet = [] { return true; };
  lage.vollansicht = [] { return true; };
  lage.navigationDruecken = [this] { steuerung->Navigation_Click(); };
  RoutenOverlay overlay(std::move(lage));
  QImage bild(400, 300, QImage::Format_ARGB32_Premultiplied);
  KartenAnsicht ansicht;
  DatenBoxRec box;

  // The key is a double because it mirrors AnweisungNodeID, which is negative for the destination.
  std::map<double, QList<int>> stufen;  // instruction node -> announced stages
  QList<double> reihenfolge;
  qint32 letzterPunkt = 0;
  QList<float> restKm;
  bool rueckwaerts = false;
  // Each pass drives the segment from row i-1 to row i, hence the start at 1. Both loops stop as
  // soon as guidance ends.
  for (size_t i = 1; i < zeilen.size() && navi.Fuehrung == 3; ++i) {
    const double lon0 = zeilen[i - 1].Lon / 1e5, lat0 = zeilen[i - 1].Lat / 1e5;
    const double lon1 = zeilen[i].Lon / 1e5, lat1 = zeilen[i].Lat / 1e5;
    const double km = SystemAPI::Entfernung(lat0, lon0, lat1, lon1);
    // A segment of 0.057 km gives 5 steps of 11.4 m. The minimum of 1 keeps very short or
    // zero-length segments from dividing by zero below.
    const int schritte = std::max(1, static_cast<int>(km / 0.01));
    for (int s = 1; s <= schritte && navi.Fuehrung == 3; ++s) {
      fix.Laenge = lon0 + (lon1 - lon0) * s / schritte;
      fix.Breite = lat0 + (lat1 - lat0) * s / schritte + (s % 2 == 0 ? 2e-5 : -2e-5);
      // The day's distance grows by the length along the line, without the sideways wobble. The
      // overlay measures the way to the instruction from this value.
      fix.Tageskm += km / schritte;
      navi.NeueDaten = 0;  // the main window took the last values
      folge.folge(fix.Laenge, fix.Breite, fix.Tageskm);
      // The follower may end guidance itself; the values it leaves then belong to no instruction
      // and are not recorded.
      if (navi.Fuehrung != 3) break;
      rueckwaerts = rueckwaerts || navi.Punkt < letzterPunkt;
      letzterPunkt = navi.Punkt;
      restKm << navi.RestKm;
      // Drawing also announces, so a longer message list after zeichne means that this very step
      // made an announcement.
      const qsizetype vorher = hinweise.texte.size();
      QPainter maler(&bild);
      KartenMalKontext k{maler, ansicht, box, 10};
      overlay.zeichne(k);
      maler.end();
      if (hinweise.texte.size() > vorher) {
        if (!stufen.count(navi.AnweisungNodeID)) reihenfolge << navi.AnweisungNodeID;
        // Category 208 stands for stage 3. At the destination the overlay presses "Navigation"
        // before it reports, so the stage field may already have been reset when it is read here.
        stufen[navi.AnweisungNodeID] << (hinweise.kategorien.last() == 208 ? 3 : navi.Ansagestufe);
      }
    }
  }
  EXPECT_FALSE(rueckwaerts);
  EXPECT_EQ(navi.Fuehrung, 0);  // guidance ended at the destination
  ASSERT_FALSE(hinweise.texte.isEmpty());
  EXPECT_EQ(hinweise.kategorien.last(), 208);
  EXPECT_TRUE(hinweise.texte.last().startsWith(QStringLiteral("T57 T58"))) << hinweise.texte.last().toStdString();
  ASSERT_GT(restKm.size(), 10);
  EXPECT_GT(restKm.first(), restKm[restKm.size() / 2]);
  EXPECT_GT(restKm[restKm.size() / 2], restKm.last());
  // Every instruction row was announced, in route order, each with rising stages ending at 3.
  QList<double> anweisungen;
  for (const NavPunkt& z : zeilen) {
    // This must give the same key as AnweisungNodeID, or the two orders could not be compared.
    // Rows that repeat a key count once.
    const double kennung = z.NodeID > 0 ? z.NodeID : -z.Number;  // the destination has no node
    if (z.Anweisung && !anweisungen.contains(kennung)) anweisungen << kennung;
  }
  EXPECT_EQ(reihenfolge, anweisungen) << hinweise.texte.join(QLatin1Char('\n')).toStdString();
  for (const auto& [knoten, folgeStufen] : stufen) {
    EXPECT_EQ(folgeStufen.last(), 3) << knoten;
    // Stages may be skipped but not repeated: 1, 2, 3 passes and so does a lone 3, while 2, 2
    // fails.
    for (qsizetype j = 1; j < folgeStufen.size(); ++j) EXPECT_LT(folgeStufen[j - 1], folgeStufen[j]) << knoten;
  }
}

TEST_F(RoutenLiechtensteinTest, APositionOffTheRouteEndsGuidanceAndRequestsANewRoute) {
  ASSERT_TRUE(route());
  ASSERT_EQ(navi.Fuehrung, 3);
  // Taken after the first route, so that the comparison at the end shows whether the second one
  // added a message.
  const qsizetype angesagt = hinweise.texte.size();
  AktStrasseRec strasse;
  RoutenFolge folge(navi, strasse, korvian::navTabelle(pfad), [this] { steuerung->Navigation_Click(); });
  // A fix at the start itself must leave guidance running; this makes the later end attributable
  // to the shift alone.
  ASSERT_TRUE(folge.folge(fix.Laenge, fix.Breite, 0));
  EXPECT_EQ(navi.Fuehrung, 3);
  // About 100 m east of the start.
  fix.Laenge += 0.0013;
  navi.NeueDaten = 0;
  ASSERT_TRUE(folge.folge(fix.Laenge, fix.Breite, 0));
  EXPECT_EQ(navi.Fuehrung, 0);
  // The value 2 stands between the loss of the route and the next found one, which brings it back
  // to 1.
  EXPECT_EQ(navi.Neuberechnung, 2);
  EXPECT_EQ(navi.Punkt, 0);
  // The follow tick's new request: found again, and not announced a second time.
  ASSERT_TRUE(route());
  EXPECT_EQ(codes.last(), 3);
  EXPECT_EQ(navi.Fuehrung, 3);
  EXPECT_EQ(navi.Neuberechnung, 1);
  EXPECT_EQ(hinweise.texte.size(), angesagt);
}

TEST_F(RoutenLiechtensteinTest, AMapServerKilledDuringASearchEndsItAndTheNextRequestSucceeds) {
  korvian::testing::LiechtensteinKarten& karten = korvian::testing::LiechtensteinKarten::get();
  // A connection of its own, used to ask the bus which process owns the map server's name.
  QDBusConnection killer = karten.bus().connect(QStringLiteral("killer"));
  // The search is held before its first step, so it runs when the server is killed.
  mapserver::testing::HeldJob halt(karten.jobHoldFile(), QStringLiteral("StartNav"));
  // The hold must be in place before the request is sent, or the search could finish before the
  // kill.
  ASSERT_TRUE(halt.written());
  uint pid = 0;
  beiCode = [&](int code) {
    // Acts on the first code 6 alone; a pid already set marks the kill as done.
    if (code != 6 || pid != 0) return;
    pid = killer.interface()->servicePid(QString::fromLatin1(kGeoloomService)).value();
    // The check matters: kill with pid 0 would signal the test's own process group.
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Released whether or not a process was found, so the hold does not outlast this step.
    halt.release();
  };
  steuerung->Navigation_Click();
  // Both conditions are needed: the server object has noticed the loss, and the controller has
  // ended guidance because of it.
  ASSERT_TRUE(korvian::testing::waitUntil([this] { return !server->OSMOK() && navi.Fuehrung == 0; }))
      << int(navi.Fuehrung);
  // The hook refers to locals of this test, while beiCode lives in the fixture and outlasts them.
  beiCode = {};
  EXPECT_GT(pid, 0u);
  EXPECT_EQ(navi.Fuehrung, 0);
  EXPECT_FALSE(codes.contains(3));
  EXPECT_EQ(osmStatus, QStringLiteral("OSM-Modul Error"));

  // The window starts a new server with the next "Navigation".
  ASSERT_TRUE(server->ladeOSM(einstellung));
  // Switched on again after loading, in the same order as in SetUp, because route() waits for
  // codes that arrive as events.
  server->EventsONOFF(true);
  ASSERT_TRUE(route());
  EXPECT_EQ(codes.last(), 3);
  EXPECT_EQ(navi.Fuehrung, 3);
}

}  // namespace
}  // namespace korvian
