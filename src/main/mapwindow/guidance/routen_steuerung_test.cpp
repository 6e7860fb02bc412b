#include "main/mapwindow/guidance/routen_steuerung.h"

#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/routen_fenster_fake.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The map server as the route request sees it: records StartNav and answers EndID.
class FakeRoutenServer final : public RoutenServer {
 public:
  bool OSMOK() const override { return ok; }
  void StartNav(int wahl, bool maut, qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat,
                qint32 richtung) override {
    anfragen.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(wahl).arg(maut).arg(startLon).arg(endLon).arg(startLat).arg(endLat).arg(richtung));
  }
  void statusLeeren() override { ++geleert; }
  RouteResult EndID() const override { return ende; }

  bool ok = true;
  QStringList anfragen;
  int geleert = 0;
  RouteResult ende{0.5, 12.34, QStringLiteral("#1 / Landstrasse")};
};

class RoutenSteuerungTest : public ::testing::Test {
 protected:
  RoutenSteuerungTest() {
    werte.clock = &uhr;
    werte.texts.ButtonTexte[1] = QStringLiteral("Abbrechen");
    werte.texts.ButtonTexte[31] = QStringLiteral("Navigation");
    werte.texts.ButtonTexte[32] = QStringLiteral("Beenden");
    werte.texts.SprachTexte[14][kSpokenColumn] = QStringLiteral("Route nach #1: #2, Fahrzeit #3, Ankunft #4");
    werte.texts.SprachTexte[15][kSpokenColumn] = QStringLiteral("#1 Stunden #2 Minuten");
    werte.texts.SprachTexte[143][kMessageColumn] = QStringLiteral("Gute Fahrt!");
    fix.Laenge = 9.5215;
    fix.Breite = 47.1395;
    fix.Richtung = 271.6f;
    fix.Geschwindigkeit = 50;
    werte.ZielPunkt.Laenge = 9.5085f;
    werte.ZielPunkt.Breite = 47.165;
  }
  NaviStatusRec& navi() { return werte.NaviStatus; }

  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
  ProgramValues werte;
  GpsFix fix;
  ProgramTemplateEnvironment vorlagen{werte, fix};
  QString osmStatus;
  FakeRoutenServer server;
  testing::RoutenFensterFake fenster;
  testing::AufgezeichneteHinweise hinweise;
  RoutenSteuerung steuerung{{werte.NaviStatus, werte.ZielPunkt, fix, osmStatus, server, fenster, hinweise, vorlagen}};
};

TEST_F(RoutenSteuerungTest, ARequestSendsTheRouteChoiceTollAndCoordinates) {
  steuerung.routenwahl = 5;  // "beste": sent as 4
  steuerung.mautVermeiden = true;
  steuerung.Navigation_Click();
  ASSERT_EQ(server.anfragen.size(), 1);
  EXPECT_EQ(server.anfragen[0], QStringLiteral("4 1 952150 950850 4713950 4716500 272"));
  EXPECT_EQ(fenster.knopf, QStringLiteral("Abbrechen"));
  EXPECT_EQ(fenster.vollEin, 1);  // the full view comes on
  EXPECT_EQ(fenster.verlassen, 1);
  EXPECT_FLOAT_EQ(navi().ZielLon, 9.5085f);
  EXPECT_EQ(RoutenSteuerung::routenwahlName(1), QStringLiteral("smart Berechnung"));
  EXPECT_EQ(RoutenSteuerung::routenwahlName(5), QStringLiteral("beste Berechnung"));
  EXPECT_TRUE(RoutenSteuerung::routenwahlName(6).isEmpty());
  EXPECT_EQ(RoutenSteuerung::kStandardRoutenwahl, 1);
}

TEST_F(RoutenSteuerungTest, AVehicleWithoutACourseAsksWithNone) {
  // The receiver's course is taken above 3 km/h: standing, or before the first fix, the
  // course held (or 0) means nothing and would start the route as if driving that way.
  for (const int kmh : {0, 3}) {
    fix.Geschwindigkeit = kmh;
    server.anfragen.clear();
    navi().Fuehrung = 0;
    steuerung.Navigation_Click();
    ASSERT_EQ(server.anfragen.size(), 1) << kmh;
    EXPECT_TRUE(server.anfragen[0].endsWith(QStringLiteral(" -1"))) << qPrintable(server.anfragen[0]);
  }
  fix.Geschwindigkeit = 4;
  server.anfragen.clear();
  navi().Fuehrung = 0;
  steuerung.Navigation_Click();
  ASSERT_EQ(server.anfragen.size(), 1);
  EXPECT_TRUE(server.anfragen[0].endsWith(QStringLiteral(" 272")));
}

TEST_F(RoutenSteuerungTest, WithoutAServerNothingIsRequested) {
  server.ok = false;
  steuerung.Navigation_Click();
  EXPECT_TRUE(server.anfragen.isEmpty());
  EXPECT_TRUE(fenster.knopf.isEmpty());
}

// Fuehrung and Neuberechnung after each WorkEnde code, from a given state.
TEST_F(RoutenSteuerungTest, TransitionsForEveryWorkEndeCode) {
  struct Fall {
    const char* name;
    quint8 fuehrung, neu, verbindung;
    bool voll;
    quint8 code;
    quint8 fuehrungDanach, neuDanach;
  };
  const Fall faelle[] = {
      {"accepted", 0, 0, 0, true, 6, 1, 0},
      {"interim", 1, 0, 0, true, 4, 2, 0},
      {"found", 2, 0, 0, true, 3, 3, 1},
      {"found after re-route", 1, 2, 0, true, 3, 3, 1},
      {"found while another program guides", 1, 0, 1, true, 3, 1, 1},
      {"found after a cancel", 0, 0, 0, true, 3, 0, 1},
      {"failed in the full view", 1, 0, 0, true, 5, 0, 2},
      {"failed outside the full view", 1, 0, 0, false, 5, 0, 0},
      {"failed after leaving the route", 0, 3, 0, true, 5, 0, 2},
      {"cache changed", 3, 1, 0, true, 1, 3, 1},
      {"street names", 3, 1, 0, true, 10, 3, 1},
      {"never raised", 3, 1, 0, true, 7, 3, 1},
      {"unknown", 3, 1, 0, true, 15, 3, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    navi().Fuehrung = f.fuehrung;
    navi().Neuberechnung = f.neu;
    navi().Verbindung = f.verbindung;
    fenster.voll = f.voll;
    steuerung.WorkEnde(f.code, QStringLiteral("text"));
    EXPECT_EQ(navi().Fuehrung, f.fuehrungDanach);
    EXPECT_EQ(navi().Neuberechnung, f.neuDanach);
  }
}

TEST_F(RoutenSteuerungTest, AFoundRouteIsAnnouncedWithItsWholeDuration) {
  navi().Fuehrung = 1;
  server.ende = {25.5, 2101.04, QStringLiteral("#1 / Landstrasse")};
  steuerung.WorkEnde(3, {});
  EXPECT_EQ(navi().Fuehrung, 3);
  EXPECT_EQ(fenster.knopf, QStringLiteral("Beenden"));
  EXPECT_EQ(navi().ZielText, QStringLiteral("Schaan / Landstrasse"));
  EXPECT_EQ(fenster.zielText, navi().ZielText);
  EXPECT_FLOAT_EQ(navi().RestKm, 2101.04f);
  EXPECT_DOUBLE_EQ(navi().RestZeit * 24 * 60, 1530);  // 25 h 30 min, not wrapped at a day
  EXPECT_EQ(navi().NeueDaten, -1);
  EXPECT_EQ(navi().Abstand, 1000);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.kategorien[0], 107);
  // Arrival: 10:00 + 25:30 is 11:30 the next day.
  EXPECT_TRUE(hinweise.texte[0].startsWith(QStringLiteral("Route nach Schaan / Landstrasse: 2101.0 ")))
      << hinweise.texte[0].toStdString();
  EXPECT_TRUE(hinweise.texte[0].endsWith(QStringLiteral("Fahrzeit 25 Stunden 30 Minuten, Ankunft 11:30. Gute Fahrt!")))
      << hinweise.texte[0].toStdString();
  EXPECT_EQ(fenster.versucheGeleert, 1);

  // A route found again after re-routing is not announced a second time.
  navi().Fuehrung = 1;
  navi().Neuberechnung = 2;
  steuerung.WorkEnde(3, {});
  EXPECT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(navi().Fuehrung, 3);
}

// A switch of the language: the button keeps the caption of its state, in the new language; before
// the guidance captioned it, the window's own caption stays.
TEST_F(RoutenSteuerungTest, TheButtonsCaptionFollowsTheLanguageInItsState) {
  steuerung.spracheGewechselt();
  EXPECT_TRUE(fenster.knopf.isEmpty());
  steuerung.Navigation_Click();
  werte.texts.ButtonTexte[1] = QStringLiteral("Cancel");
  steuerung.spracheGewechselt();
  EXPECT_EQ(fenster.knopf, QStringLiteral("Cancel"));
  navi().Fuehrung = 1;
  steuerung.WorkEnde(3, {});
  werte.texts.ButtonTexte[32] = QStringLiteral("Stop guidance");
  steuerung.spracheGewechselt();
  EXPECT_EQ(fenster.knopf, QStringLiteral("Stop guidance"));
  steuerung.Navigation_Click();
  werte.texts.ButtonTexte[31] = QStringLiteral("Start guidance");
  steuerung.spracheGewechselt();
  EXPECT_EQ(fenster.knopf, QStringLiteral("Start guidance"));
}

TEST_F(RoutenSteuerungTest, AnInterimRouteForcesTheNextRead) {
  navi().Fuehrung = 1;
  navi().Abstand = 33;
  steuerung.WorkEnde(4, QStringLiteral("Suche 40%"));
  EXPECT_EQ(osmStatus, QStringLiteral("Suche 40%"));
  EXPECT_EQ(navi().Abstand, 0);
  EXPECT_FLOAT_EQ(navi().RestKm, 12.34f);
  EXPECT_DOUBLE_EQ(navi().RestZeit * 24 * 60, 30);
}

TEST_F(RoutenSteuerungTest, TheButtonStopsGuidanceCancelsASearchOrRequests) {
  // Guiding: stop, and a vehicle that left the route asks for a new one.
  navi().Fuehrung = 3;
  navi().Neuberechnung = 3;
  navi().Anweisung = QStringLiteral("64|51|");
  steuerung.Navigation_Click();
  EXPECT_EQ(navi().Fuehrung, 0);
  EXPECT_EQ(navi().Neuberechnung, 2);
  EXPECT_TRUE(navi().Anweisung.isEmpty());
  EXPECT_TRUE(server.anfragen.isEmpty());
  EXPECT_EQ(fenster.gezeichnet, 1);

  // A second press while the search runs cancels it with the same call.
  fenster.voll = true;
  steuerung.Navigation_Click();
  steuerung.WorkEnde(6, {});
  EXPECT_EQ(navi().Neuberechnung, 2);  // kept in the full view: the new route is not announced
  steuerung.Navigation_Click();
  EXPECT_EQ(navi().Fuehrung, 0);
  EXPECT_EQ(server.anfragen.size(), 2);
  EXPECT_EQ(fenster.knopf, QStringLiteral("Navigation"));

  // A destination without a route (5) requests like none.
  navi().Fuehrung = 5;
  steuerung.Navigation_Click();
  EXPECT_EQ(server.anfragen.size(), 3);
}

TEST_F(RoutenSteuerungTest, ServerLossEndsASearchButNotGuidance) {
  navi().Fuehrung = 1;
  steuerung.serverVerloren(QStringLiteral("OSM-Modul Error"));
  EXPECT_EQ(navi().Fuehrung, 0);
  // Guidance on a found route goes on: its table stays in the display cache.
  navi().Fuehrung = 3;
  steuerung.serverVerloren(QStringLiteral("OSM-Modul Error"));
  EXPECT_EQ(navi().Fuehrung, 3);
  EXPECT_EQ(osmStatus, QStringLiteral("OSM-Modul Error"));
  EXPECT_EQ(fenster.knopf, QStringLiteral("Navigation"));
}

TEST_F(RoutenSteuerungTest, StartNaviSetsTheDestinationAndRequests) {
  navi().Fuehrung = 3;
  steuerung.StartNavi(47.2, 9.55, QStringLiteral("Blitzer"), true);
  EXPECT_FLOAT_EQ(werte.ZielPunkt.Laenge, 9.55f);
  EXPECT_DOUBLE_EQ(werte.ZielPunkt.Breite.toDouble(), 47.2);
  EXPECT_EQ(fenster.zielText, QStringLiteral("Blitzer"));
  ASSERT_EQ(server.anfragen.size(), 1);  // Fuehrung 0 first: a new request, not a stop
  EXPECT_TRUE(server.anfragen[0].contains(QStringLiteral(" 955000 ")));
}

}  // namespace
}  // namespace korvian
