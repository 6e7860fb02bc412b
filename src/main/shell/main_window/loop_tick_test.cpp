#include "main/shell/main_window/loop_tick.h"

#include "common/testing/widget_application.h"
#include "main/shell/main_window/window_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace korvian {
namespace {

class TaktVorlagen : public TemplateEnvironment {
 public:
  TaktVorlagen() {
    auto& t = texts_.SprachTexte;
    t[10][kSpokenColumn] = "Q #1|#2|#3|#4|#5";
    t[11][kSpokenColumn] = "H #1|#2|#3|#4|#5";
    t[12][kSpokenColumn] = "R #1|#2|#3";
    t[15][kSpokenColumn] = "#1h#2m";
    t[16][kSpokenColumn] = "#1d";
    t[19][kSpokenColumn] = "km";
    t[52][kTextColumn] = "#1 #2#5#3#5#4";
    t[59][kTextColumn] = "Ziel: ";
  }
  QString programName() const override { return "Korvian"; }
  const LanguageTexts& texts() const override { return texts_; }
  bool milesPerHour() const override { return false; }
  TripValues tripValues() const override { return {}; }
  QDateTime now() const override { return now_; }
  std::optional<QDateTime> drivingStart() const override { return start_; }

  LanguageTexts texts_;
  QDateTime now_;
  std::optional<QDateTime> start_;
};

class AblaufTaktTest : public ::testing::Test {
 protected:
  AblaufTaktTest() {
    takt.hinweis = [this](const QString& text, int kategorie, bool, int) {
      ansagen << text + "/" + QString::number(kategorie);
    };
  }
  void um(QTime zeit) {
    vorlagen.now_ = QDateTime(QDate(2025, 3, 4), zeit);
    clock.advanceMs(1000);
    takt.tick(lage);
  }

  TaktVorlagen vorlagen;
  ManualClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0))};
  QTimer timer;
  int schritt = 0;
  int aufrufe = 0;
  AblaufTakt takt{schritt, [this] { ++aufrufe; }, timer, vorlagen, clock};
  NaviStatusRec status;
  AblaufTaktLage lage{status, false, false, 12.4, 45678.5, {}};
  QStringList ansagen;

  // The remaining line `Nav_Data` (3000 by 240 twips: parts joined by " / "), filled by the tick.
  WindowControl& datenLabel() {
    testing::widgetApplication();
    daten_ = std::make_unique<WindowControl>(QStringLiteral("Nav_Data"), WindowControl::Kind::TextLabel, nullptr);
    daten_->Move(0, 0, 3000, 240);
    takt.navData = daten_.get();
    lage.naviDatenZeigen = true;
    return *daten_;
  }

 private:
  std::unique_ptr<WindowControl> daten_;
};

TEST_F(AblaufTaktTest, TickDuringARunningCallOnlyCatchesUp) {
  schritt = 10;
  takt.tick(lage);
  EXPECT_EQ(schritt, 0);
  EXPECT_EQ(timer.interval(), 100);
  EXPECT_EQ(aufrufe, 0);
  takt.tick(lage);
  EXPECT_EQ(aufrufe, 1);
}

TEST_F(AblaufTaktTest, QuarterHourAnnouncements) {
  vorlagen.start_ = QDateTime(QDate(2025, 3, 3), QTime(9, 0));
  um(QTime(10, 30, 2));
  um(QTime(10, 30, 4));
  for (int s = 0; s < 10; ++s) um(QTime(10, 40, s));
  um(QTime(10, 45, 2));
  status.Verbindung = 2;
  status.RestKm = 7.3f;
  status.RestZeit = 1.5 / 24;
  for (int s = 0; s < 4; ++s) um(QTime(11, 5, s));
  um(QTime(11, 15, 4));
  // Without positions the route's remaining distance and arrival are not said.
  lage.ohnePosition = true;
  for (int s = 0; s < 4; ++s) um(QTime(11, 40, s));
  um(QTime(11, 45, 2));
  const QString datum = QLocale().toString(QDate(2025, 3, 4), QLocale::LongFormat);
  EXPECT_EQ(ansagen, (QStringList{"H " + datum + "|10:30|45679 km|12 km|1d 01h30m/107",
                                  "Q " + datum + "|10:45|45679 km|12 km|1d 01h45m/107",
                                  "R 7.3 km|1h30m|12:45/107",
                                  "Q " + datum + "|11:45|45679 km|12 km|1d 02h45m/107"}));
}

TEST_F(AblaufTaktTest, NavigationLabels) {
  testing::widgetApplication();
  WindowControl daten(QStringLiteral("Nav_Data"), WindowControl::Kind::TextLabel, nullptr);
  WindowControl ziel(QStringLiteral("Nav_Destination"), WindowControl::Kind::TextLabel, nullptr);
  takt.navData = &daten;
  takt.navZiel = &ziel;
  lage.naviDatenZeigen = true;
  struct Fall {
    int breite, hoehe, verbindung;
    QString daten, ziel;
  };
  const Fall faelle[] = {
      {3000, 240, 2, "7.25 km / 01:30 / 12:00", "Ziel: Home / Main Street 5 / Springfield"},
      {1000, 300, 2, "7.25 km\r\n01:30\r\n12:00", "Ziel: Home\r\nMain Street 5\r\nSpringfield"},
      {3000, 240, 1, "Navigon is ready to navigate", "Ziel: -"},
      {3000, 240, 0, "No Navigon or destination in Korvian selected", "Ziel: -"},
  };
  lage.ziel = {"Home", "Main Street", "5", "Springfield"};
  for (const Fall& fall : faelle) {
    daten.Move(0, 0, fall.breite, fall.hoehe);
    ziel.Move(0, 0, fall.breite, fall.hoehe);
    status.Verbindung = static_cast<quint8>(fall.verbindung);
    status.RestKm = 7.25f;
    status.RestZeit = 1.5 / 24;
    status.NeueDaten = -1;
    um(QTime(10, 30, 0));
    EXPECT_EQ(daten.text(), fall.daten);
    EXPECT_EQ(ziel.text(), fall.ziel);
    EXPECT_EQ(status.NeueDaten, 0);
  }
}

// Without a route both lines take the texts of the language file; a file without them (an older
// version) keeps the program's own texts, which the table above shows.
TEST_F(AblaufTaktTest, TheLinesWithoutARouteTakeTheTextsOfTheLanguage) {
  testing::widgetApplication();
  WindowControl& daten = datenLabel();
  WindowControl ziel(QStringLiteral("Nav_Destination"), WindowControl::Kind::TextLabel, nullptr);
  takt.navZiel = &ziel;
  auto& t = vorlagen.texts_.SprachTexte;
  t[59][kTextColumn] = "Destination: ";
  t[62][kTextColumn] = "Kein Navigon oder Ziel in #P gewählt";
  t[63][kTextColumn] = "Navigon ist bereit";
  const struct {
    quint8 verbindung;
    const char* daten;
  } faelle[] = {{0, "Kein Navigon oder Ziel in Korvian gewählt"}, {1, "Navigon ist bereit"}};
  for (const auto& fall : faelle) {
    status.Verbindung = fall.verbindung;
    status.NeueDaten = -1;
    um(QTime(10, 30, 0));
    EXPECT_EQ(daten.text().toStdString(), fall.daten);
    EXPECT_EQ(ziel.text().toStdString(), "Destination: -");
  }
}

TEST_F(AblaufTaktTest, TheLabelsLeaveARouteThatEndedWithoutNewData) {
  WindowControl& daten = datenLabel();
  const QString keinZiel = QStringLiteral("No Navigon or destination in Korvian selected");
  // Own guidance and the outside program's route alike.
  const std::function<void(quint8)> routeSetzen[] = {[this](quint8 w) { status.Fuehrung = w; },
                                                     [this](quint8 w) { status.Verbindung = w == 0 ? 0 : 2; }};
  for (const auto& setze : routeSetzen) {
    setze(3);
    status.RestKm = 0.14f;
    status.NeueDaten = -1;
    um(QTime(10, 30, 0));
    EXPECT_EQ(daten.text(), QStringLiteral("0.14 km / 00:00 / 10:30"));
    setze(0);
    um(QTime(10, 30, 1));
    EXPECT_EQ(daten.text(), keinZiel);
    // Nothing new after that: the labels keep what they show.
    daten.setText(QString());
    um(QTime(10, 30, 2));
    EXPECT_EQ(daten.text(), QString());
  }
}

// The own guidance found the vehicle off its route and asks for a new one again and again (the
// guidance state runs 0, 1, 3, 0 ... with each answer): the labels keep the route's remaining
// line meanwhile, without new data. Given up after the last attempt, the route has ended.
TEST_F(AblaufTaktTest, TheLabelsKeepTheRouteWhileANewOneIsAskedForAfterLeavingIt) {
  WindowControl& daten = datenLabel();
  status.Fuehrung = 3;
  status.Neuberechnung = 1;
  status.RestKm = 1.39f;
  status.RestZeit = 3.0 / (24 * 60);
  status.NeueDaten = -1;
  um(QTime(14, 48, 0));
  const QString rest = QStringLiteral("1.39 km / 00:03 / 14:51");
  ASSERT_EQ(daten.text(), rest);
  int sekunde = 1;
  for (int runde = 0; runde < 3; ++runde) {
    // Off the route: the guidance ends and a new route is asked for, accepted, found.
    for (const auto& [fuehrung, neuberechnung] : {std::pair{0, 2}, {1, 2}, {3, 1}}) {
      status.Fuehrung = static_cast<quint8>(fuehrung);
      status.Neuberechnung = static_cast<quint8>(neuberechnung);
      um(QTime(14, 48, sekunde++));
      EXPECT_EQ(daten.text(), rest) << "guidance state " << fuehrung << ", new route step " << neuberechnung;
    }
  }
  // The last attempt made: the guidance ends for good.
  status.Fuehrung = 0;
  status.Neuberechnung = 0;
  um(QTime(14, 48, sekunde));
  EXPECT_EQ(daten.text(), QStringLiteral("No Navigon or destination in Korvian selected"));
}

// A route left: no value changes while a new one is asked for. A switch of the language fills
// the remaining line with the new texts at the next call, without new data, and only once.
TEST_F(AblaufTaktTest, TheLabelsTakeANewLanguageWithoutNewData) {
  WindowControl& daten = datenLabel();
  status.Fuehrung = 3;
  status.RestKm = 1.39f;
  status.RestZeit = 3.0 / (24 * 60);
  status.NeueDaten = -1;
  um(QTime(14, 48, 0));
  status.Fuehrung = 0;
  status.Neuberechnung = 2;
  um(QTime(14, 48, 1));
  ASSERT_EQ(daten.text(), QStringLiteral("1.39 km / 00:03 / 14:51"));

  vorlagen.texts_.SprachTexte[52][kTextColumn] = "Remaining: #1 #2#5#3#5#4";
  um(QTime(14, 48, 2));
  EXPECT_EQ(daten.text(), QStringLiteral("1.39 km / 00:03 / 14:51")) << "no new data, no switch";
  takt.spracheNeu();
  takt.naviLabels(lage);
  EXPECT_EQ(daten.text(), QStringLiteral("Remaining: 1.39 km / 00:03 / 14:51"));
  daten.setText(QString());
  um(QTime(14, 48, 3));
  EXPECT_EQ(daten.text(), QString()) << "the switch fills the line once";
}

// The tick reads whether positions come after the loop's call: the labels follow the sentence
// that call took in the same tick.
TEST_F(AblaufTaktTest, TheLabelsFollowThePositionOfTheCallInTheSameTick) {
  WindowControl& daten = datenLabel();
  bool positionen = true;
  bool positionenDesAufrufs = true;
  AblaufTakt taktMitPositionen{schritt, [&] { positionen = positionenDesAufrufs; }, timer, vorlagen, clock};
  taktMitPositionen.navData = &daten;
  taktMitPositionen.positionKommt = [&] { return positionen; };
  status.Fuehrung = 3;
  status.RestKm = 7.25f;
  status.RestZeit = 1.5 / 24;
  status.NeueDaten = -1;
  vorlagen.now_ = QDateTime(QDate(2025, 3, 4), QTime(10, 30));
  taktMitPositionen.tick(lage);
  ASSERT_EQ(daten.text(), QStringLiteral("7.25 km / 01:30 / 12:00"));
  // The tick's view, made before the call, still has positions; the call took a sentence without.
  positionenDesAufrufs = false;
  lage.ohnePosition = false;
  taktMitPositionen.tick(lage);
  EXPECT_EQ(daten.text(), QString());
  positionenDesAufrufs = true;
  lage.ohnePosition = true;
  taktMitPositionen.tick(lage);
  EXPECT_EQ(daten.text(), QStringLiteral("7.25 km / 01:30 / 12:00"));
}

// While no position comes (the receiver silent, disconnected or without a fix) a route's
// remaining values are taken off, the destination stays; they come back with positions, also
// without new data meanwhile.
TEST_F(AblaufTaktTest, ARouteShowsNoRemainingValuesWithoutReception) {
  testing::widgetApplication();
  WindowControl daten(QStringLiteral("Nav_Data"), WindowControl::Kind::TextLabel, nullptr);
  WindowControl ziel(QStringLiteral("Nav_Destination"), WindowControl::Kind::TextLabel, nullptr);
  daten.Move(0, 0, 3000, 240);
  ziel.Move(0, 0, 3000, 240);
  takt.navData = &daten;
  takt.navZiel = &ziel;
  lage.naviDatenZeigen = true;
  lage.ziel = {"Home", "Main Street", "5", "Springfield"};
  status.Fuehrung = 3;
  status.RestKm = 7.25f;
  status.RestZeit = 1.5 / 24;
  status.NeueDaten = -1;
  um(QTime(10, 30, 0));
  const QString rest = QStringLiteral("7.25 km / 01:30 / 12:00");
  const QString zielText = QStringLiteral("Ziel: Home / Main Street 5 / Springfield");
  ASSERT_EQ(daten.text(), rest);
  lage.ohnePosition = true;
  takt.naviLabels(lage);
  EXPECT_EQ(daten.text(), QString());
  EXPECT_EQ(ziel.text(), zielText);
  status.NeueDaten = -1;
  um(QTime(10, 30, 1));
  EXPECT_EQ(daten.text(), QString()) << "new data without reception";
  lage.ohnePosition = false;
  um(QTime(10, 30, 2));
  EXPECT_EQ(daten.text(), rest);
  EXPECT_EQ(ziel.text(), zielText);
  // Without a route the labels' own texts stand, with or without reception.
  status.Fuehrung = 0;
  lage.ohnePosition = true;
  um(QTime(10, 30, 3));
  EXPECT_EQ(daten.text(), QStringLiteral("No Navigon or destination in Korvian selected"));
}

}  // namespace
}  // namespace korvian
