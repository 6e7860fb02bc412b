#include "main/gps/ui/display_block.h"

#include "common/run/clock.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/nmea_checksum.h"
#include "main/gps/statistics/statistics_values.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/main_window/window_control.h"
#include "platform/machine/system_clock_setter.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The display block of a main window of its own, fed with sentences through the evaluation as
// the GPS loop feeds it.
class GpsAnzeigeblockTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  GpsAnzeigeblockTest() {
    ProgramValues& values = window.values();
    takeDialogDefaults(values.settings);
    values.GPSAktiv = true;
    const char* woerter[] = {"N", "Nord", "S", "Süd", "O", "Ost", "W", "West"};
    for (int i = 0; i < 8; ++i) values.texts.SprachTexte[12 + i][kTextColumn] = QString::fromUtf8(woerter[i]);
  }

  void option(int nummer, bool an) { window.values().settings.EinstOptions[nummer] = an; }
  void check(int nummer, bool an) { window.values().settings.EinstCheck[nummer] = an; }
  QString label(const char* name) const { return window.control(QString::fromLatin1(name))->text(); }

  // One sentence (body without "$") through the evaluation into the display block.
  void satz(const char* body) {
    puffer.append(SystemAPI::nmeaSentence(QByteArray("$") + body));
    puffer.append("$GP");  // the start of the next sentence ends this one
    anzeige.nachSatz(auswertung.NMEA_Auswertung(puffer, schleife));
    puffer.clear();
  }

  GPSWindow window;
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  NmeaPuffer puffer;
  GpsSchleifenZustand schleife;
  ProgramTemplateEnvironment vorlagen{window.values(), auswertung.fix};
  QList<QVariant> rekordWerte;
  StatistikWerteListe rekorde{rekordWerte};
  GpsAnzeigeblock anzeige{window, auswertung, puffer, vorlagen, clock, rekorde};
};

constexpr int kOptionNmea = 15;
constexpr int kOptionGradMin = 16;
constexpr int kOptionGradMinSek = 17;
constexpr int kOptionDezimal = 18;
constexpr int kCheckLangeWoerter = 36;

TEST_F(GpsAnzeigeblockTest, EveryPositionFillsTheCoordinateLabelsInTheChosenFormat) {
  const QChar komma = QLocale::system().decimalPoint().at(0);
  struct Fall {
    int option;  // the format chosen in the settings
    bool langeWoerter;
    QString breite, laenge;
  };
  const Fall faelle[] = {
      {kOptionNmea, true, QStringLiteral("4807.038 Nord"), QStringLiteral("01131.000 Ost")},
      {kOptionGradMin, true, QStringLiteral("48°07.038' Nord"), QStringLiteral("11°31.000' Ost")},
      {kOptionGradMinSek, false, QStringLiteral("48°07'02.28\" N"), QStringLiteral("11°31'00.00\" O")},
      {kOptionDezimal, true, QStringLiteral("48") + komma + QStringLiteral("11730° Nord"),
       QStringLiteral("11") + komma + QStringLiteral("51667° Ost")},
  };
  for (const Fall& f : faelle) {
    for (const int o : {kOptionNmea, kOptionGradMin, kOptionGradMinSek, kOptionDezimal}) option(o, o == f.option);
    check(kCheckLangeWoerter, f.langeWoerter);
    satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(label("GPS_Bgrad"), f.breite) << f.option;
    EXPECT_EQ(label("GPS_Lgrad"), f.laenge) << f.option;
  }
  // The next fix, from an RMC, moves them on.
  option(kOptionNmea, true);
  satz("GPRMC,123520,A,3355.000,S,01825.500,W,000.0,000.0,050324,,");
  EXPECT_EQ(label("GPS_Bgrad"), QStringLiteral("3355.000 Süd"));
  EXPECT_EQ(label("GPS_Lgrad"), QStringLiteral("01825.500 West"));
}

// A connection that ended leaves no value of the receiver standing as if it were current.
TEST_F(GpsAnzeigeblockTest, AnEndedConnectionLeavesNoFrozenValues) {
  check(42, true);  // the system line
  check(43, true);  // the satellites line
  check(48, true);  // the altitude line
  window.values().texts.SprachTexte[40][kTextColumn] = QStringLiteral("Sat #1/#2/#3");
  for (const int wait : {33, 36, 37}) window.values().texts.SprachTexte[wait][kTextColumn] = QStringLiteral("Fix #1");
  satz("GPGSV,1,1,02,03,40,090,40,07,30,180,35");
  satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  satz("GPVTG,054.7,T,034.4,M,019.4,N,036.0,K");
  const char* const receiverLines[] = {"GPS_Satelliten", "GPS_Empfang", "GPS_DGPS", "GPS_Bgrad",
                                       "GPS_Lgrad",      "GPS_Hoehe",   "GPS_FIX"};
  for (const char* name : receiverLines) EXPECT_FALSE(label(name).isEmpty()) << name;
  EXPECT_NE(label("Geschwindigkeit2"), QStringLiteral("0"));
  EXPECT_FALSE(anzeige.ohneEmpfang());

  window.values().GPSAktiv = false;
  anzeige.getrennt();
  for (const char* name : receiverLines) EXPECT_EQ(label(name), QString()) << name;
  EXPECT_EQ(label("Geschwindigkeit2"), QStringLiteral("0"));
  EXPECT_TRUE(label("Geschwindigkeit").startsWith(QStringLiteral("0 ")));
  EXPECT_EQ(anzeige.Tachoanzeige(), 0);
  EXPECT_TRUE(anzeige.ohneEmpfang());
}

// A receiver fallen silent: the status and both speed labels say so ([Text] 34 and [Text] 2),
// what it sent is taken off until a sentence comes again, its satellite systems and its clock
// included.
TEST_F(GpsAnzeigeblockTest, ASilentReceiverLeavesNoFrozenValues) {
  check(42, true);
  check(43, true);
  check(48, true);
  auto& texte = window.values().texts.SprachTexte;
  texte[2][kTextColumn] = QStringLiteral("Fehler");
  texte[34][kTextColumn] = QStringLiteral("Keine GPS-Verbindung");
  texte[40][kTextColumn] = QStringLiteral("Sat #1/#2/#3");
  for (const int wait : {33, 36, 37}) texte[wait][kTextColumn] = QStringLiteral("Fix #1");
  satz("GPGSV,1,1,02,03,40,090,40,07,30,180,35");
  satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  satz("GPVTG,054.7,T,034.4,M,019.4,N,036.0,K");
  ASSERT_FALSE(label("GPS_DGPS").isEmpty());
  ASSERT_FALSE(label("GPS_FIX").isEmpty());
  ASSERT_FALSE(label("Uhrzeit").isEmpty());

  anzeige.ausfall();
  EXPECT_EQ(label("GPS_Status"), QStringLiteral("Keine GPS-Verbindung"));
  EXPECT_EQ(label("Geschwindigkeit"), QStringLiteral("Fehler"));
  EXPECT_EQ(label("Geschwindigkeit2"), QStringLiteral("Fehler"));
  EXPECT_EQ(anzeige.Tachoanzeige(), 0);
  for (const char* name :
       {"GPS_Satelliten", "GPS_Empfang", "GPS_Bgrad", "GPS_Lgrad", "GPS_Hoehe", "GPS_FIX", "GPS_DGPS", "Uhrzeit"}) {
    EXPECT_EQ(label(name), QString()) << name;
  }
  EXPECT_TRUE(anzeige.ohneEmpfang());

  satz("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_FALSE(anzeige.ohneEmpfang());
  EXPECT_FALSE(label("GPS_Bgrad").isEmpty());
  EXPECT_FALSE(label("GPS_Hoehe").isEmpty());
}

// A display refresh (a language switch, settings applied) after the reception stopped brings
// none of the receiver's values back; the window's picture is drawn afresh when they go.
TEST_F(GpsAnzeigeblockTest, ARefreshAfterTheReceptionStoppedBringsNoReceivedValueBack) {
  check(42, true);
  check(43, true);
  check(48, true);
  auto& texte = window.values().texts.SprachTexte;
  texte[34][kTextColumn] = QStringLiteral("Keine GPS-Verbindung");
  texte[40][kTextColumn] = QStringLiteral("Sat #1/#2/#3");
  for (const int wait : {33, 36, 37}) texte[wait][kTextColumn] = QStringLiteral("Fix #1");
  int gezeichnet = 0;
  anzeige.labelsZeichnen = [&gezeichnet] { ++gezeichnet; };
  satz("GPGSV,1,1,02,03,40,090,40,07,30,180,35");
  satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const char* const receiverLines[] = {"GPS_Satelliten", "GPS_Empfang", "GPS_DGPS", "GPS_Bgrad", "GPS_Lgrad",
                                       "GPS_Hoehe",      "GPS_FIX",     "Uhrzeit"};
  for (const char* name : receiverLines) ASSERT_FALSE(label(name).isEmpty()) << name;

  for (const bool verbunden : {true, false}) {
    window.values().GPSAktiv = verbunden;
    if (verbunden) {
      anzeige.ausfall();  // given up later, and then the language switched
    } else {
      anzeige.getrennt();
    }
    EXPECT_EQ(gezeichnet, verbunden ? 1 : 2);
    window.values().GPSAktiv = false;
    for (const int auftrag : {1, 2}) {
      anzeige.auffrischen(auftrag);
      for (const char* name : receiverLines) EXPECT_EQ(label(name), QString()) << name << " after refresh " << auftrag;
      EXPECT_EQ(label("GPS_Status"), QStringLiteral("Keine GPS-Verbindung"));
    }
  }
}

// Every loop call without a connection ends as the loop's end does: a refresh before anything
// was received keeps its waiting text, while what a receiver sent goes with the loop's end.
TEST_F(GpsAnzeigeblockTest, TheLoopsEndTakesOffOnlyWhatAReceiverSent) {
  for (const int wait : {33, 36, 37}) window.values().texts.SprachTexte[wait][kTextColumn] = QStringLiteral("Fix #1");
  window.values().GPSAktiv = false;
  anzeige.auffrischen(1);
  ASSERT_TRUE(label("GPS_FIX").startsWith(QStringLiteral("Fix "))) << label("GPS_FIX").toStdString();
  anzeige.schleifeBeendet();
  EXPECT_TRUE(label("GPS_FIX").startsWith(QStringLiteral("Fix "))) << label("GPS_FIX").toStdString();

  window.values().GPSAktiv = true;
  satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  ASSERT_FALSE(label("GPS_Bgrad").isEmpty());
  window.values().GPSAktiv = false;
  anzeige.schleifeBeendet();
  EXPECT_EQ(label("GPS_Bgrad"), QString());
  EXPECT_EQ(label("GPS_FIX"), QString());
}

TEST_F(GpsAnzeigeblockTest, TheProfilesStepByTheModeChosenInTheSettings) {
  check(0, true);  // altitude profile
  check(2, true);  // speed profile
  window.values().settings.EinstWerte[1][2] = QStringLiteral("5");  // the profile factor
  struct Fall {
    ProfilModus modus;
    int schritt;  // cells per fix at 36 km/h and factor 5
  };
  // Distance: speed / factor + 1 cells; time: 50 / factor; dynamic: one cell.
  for (const Fall f : {Fall{ProfilModus::Streckenbezogen, 8}, Fall{ProfilModus::Zeitbezogen, 10},
                       Fall{ProfilModus::Dynamisch, 1}}) {
    for (const int o : {0, 1, 2}) option(o, o == static_cast<int>(f.modus));
    anzeige.profileZuruecksetzen();
    for (int fix = 1; fix <= 3; ++fix) {
      satz("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
      satz("GPVTG,054.7,T,034.4,M,019.4,N,036.0,K");
      anzeige.zeigerZeichnen();
      EXPECT_EQ(anzeige.profil().tempo.position(), fix * f.schritt) << static_cast<int>(f.modus) << " fix " << fix;
    }
  }
}

TEST_F(GpsAnzeigeblockTest, TheSkyViewWithoutASatelliteInViewSaysSoInTheLanguageOfTheLanguageFile) {
  window.values().texts.SprachTexte[54][kTextColumn] = QStringLiteral("Kein GSV-Signal");
  satz("GPGSV,1,1,00");
  anzeige.zeigerZeichnen();
  const WindowControl& box = *window.control(QStringLiteral("Anzeige_Sats"));
  const Instrumentkasten kasten{static_cast<double>(box.Width()), static_cast<double>(box.Height()), box.font(),
                                box.ForeColor(), box.BackColor(), {}};
  const auto gezeichnet = [&](const char* text) {
    SatellitenEinstellungen e;
    e.gitterFarbe = window.values().settings.EinstFarben[1][10].toInt();
    e.keinSignal = QString::fromLatin1(text);
    return satellitenZeichnen(kasten, e, SatTabelle{});
  };
  const QImage gezeigt = box.pixmap().toImage().convertToFormat(gezeichnet("").format());
  EXPECT_EQ(gezeigt, gezeichnet("Kein GSV-Signal"));
  EXPECT_NE(gezeigt, gezeichnet("No GSV-Signal"));
  EXPECT_NE(gezeigt, gezeichnet(""));
}

}  // namespace
}  // namespace korvian
