/*
 * Checks the label texts as whole strings, so that wording, blanks, rounding and decimal separator
 * are all covered. The fixture supplies a fixed set of templates and a German default locale; the
 * tests then set the evaluation state by hand or feed GSV and GSA sentences into a satellite
 * table. Within a test the state carries over from one expectation to the next, so the order of
 * the steps matters.
 */
#include "main/gps/ui/display_texts.h"

#include "main/gps/nmea/nmea_fields.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace korvian {
namespace {

class DisplayTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale belongs to the whole process. It decides the comma in the expected
    // numbers, and TearDown sets the C locale so that later tests do not inherit the German one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Keys are the row numbers the label functions ask for. Leading and trailing blanks are part
    // of the texts, because the functions join them without separators.
    const std::pair<int, const char*> texte[] = {
        {30, "Netz"},          {31, "DGPS"},         {32, "kein Fix"},       {38, "mi"},
        {39, "km"},            {40, "Sat #1/#2/#3"}, {41, "GPS"},            {42, "Puffer "},
        {43, "HDOP "},         {45, " schlecht"},    {46, " sehr gut"},      {47, " gut"},
        {48, " kein Empfang"}, {50, "Höhe "},        {51, "DGPS-Alter #1"},  {53, " Station "},
        {55, "kein System"}};
    for (const auto& [zeile, inhalt] : texte) vorlagen.texte.SprachTexte[zeile][kTextColumn] = QString::fromUtf8(inhalt);
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  testing::FesteVorlagen vorlagen;
  GpsAuswertungsZustand zustand;
};

TEST_F(DisplayTextsTest, LabelsOfTheDisplayBlock) {
  GpsFix fix;
  fix.Tageskm = 12.3456;
  fix.Gesamtkm = 45678.25;
  EXPECT_EQ(Anzeigetexte::kilometer(vorlagen, fix, {}), "12,346 / 45678,3 km");
  EXPECT_EQ(Anzeigetexte::kilometer(vorlagen, fix, {true, false}), "12,346 / 45678,3 mi");
  zustand.SatsAnzeige = 9;
  zustand.SatsSichtbar = 11;
  zustand.SatsGenutzt.assign("7");
  zustand.GSVEmpfangen = true;
  // The table is empty, so the used count comes from the fix: 7, below the 11 in view.
  EXPECT_EQ(Anzeigetexte::satelliten(vorlagen, zustand, SatTabelle{}), "Sat 9/11/7");
  EXPECT_EQ(Anzeigetexte::puffer(vorlagen, 1100), "Puffer 22%");
  zustand.HoeheRoh = 412.46;
  zustand.HoeheEinheit.assign("M");
  zustand.GeoidAbstand = 47.5;
  zustand.GeoidEinheit.assign("M");
  // 412.46 is rounded to one decimal and the unit "M" is shown in lower case.
  EXPECT_EQ(Anzeigetexte::hoehe(vorlagen, zustand, {}), "Höhe 412,5 m");
  EXPECT_EQ(Anzeigetexte::hoehe(vorlagen, zustand, {false, true}), "Höhe 412,5 m (GeoID 47,5 m)");
}

// A receiver of several systems: never more used than in view. The GSA sentences' marks count
// where they came, each satellite once and only while in view; the fix's count is the fallback.
TEST_F(DisplayTextsTest, UsedSatellitesNeverExceedThoseInView) {
  SatTabelle tabelle;
  // Three satellites of one system and two of the other, each with a signal, give 5 in view and 5
  // shown.
  tabelle.gsv(SatTalker::GP, NmeaFields("$GPGSV,1,1,03,03,40,090,40,07,30,180,35,12,20,270,30"));
  tabelle.gsv(SatTalker::GL, NmeaFields("$GLGSV,1,1,02,67,40,090,40,68,30,180,35"));
  zustand.GSVEmpfangen = true;
  zustand.SatsSichtbar = tabelle.imBlick();
  zustand.SatsAnzeige = tabelle.mitSignal();
  ASSERT_EQ(zustand.SatsSichtbar, 5);
  zustand.SatsGenutzt.assign("21");  // a fix that counts systems the receiver names no GSV for
  EXPECT_EQ(Anzeigetexte::genutzteSatelliten(zustand, tabelle), 5) << "the fix's count, at most those in view";
  EXPECT_EQ(Anzeigetexte::satelliten(vorlagen, zustand, tabelle), "Sat 5/5/5");

  // GSA of both systems, GPS naming one satellite no GSV listed: that one does not count.
  tabelle.gsa(SatTalker::GN, NmeaFields("$GNGSA,A,3,03,07,31,,,,,,,,,,1.0,1.0,1.0,1"));
  // 03, 07 and 67 are both marked and in view, which makes 3; 31 is the one without a GSV entry.
  // The "21" still stands in the state but no longer counts.
  tabelle.gsa(SatTalker::GN, NmeaFields("$GNGSA,A,3,67,,,,,,,,,,,,1.0,1.0,1.0,2"));
  EXPECT_EQ(Anzeigetexte::genutzteSatelliten(zustand, tabelle), 3);
  EXPECT_EQ(Anzeigetexte::satelliten(vorlagen, zustand, tabelle), "Sat 5/5/3");

  // Before any GSV the fix's count stands alone, and those used are known to be in view.
  GpsAuswertungsZustand ohneGsv;
  ohneGsv.SatsGenutzt.assign("08");
  ohneGsv.SatsAnzeige = 8;
  EXPECT_EQ(Anzeigetexte::genutzteSatelliten(ohneGsv, SatTabelle{}), 8);
  EXPECT_EQ(Anzeigetexte::satelliten(vorlagen, ohneGsv, SatTabelle{}), "Sat 8/8/8");
}

TEST_F(DisplayTextsTest, ReceptionRatingByHdop) {
  struct Fall {
    double hdop;
    const char* erwartet;
  };
  // One value for each rating: 0.9 lies between 0 and 2, 3 between 2 and 4, 12 above 4, and 0 has
  // a text of its own.
  for (const Fall fall : {Fall{0.9, "HDOP 0,9 sehr gut"}, Fall{3, "HDOP 3 gut"}, Fall{12, "HDOP 12 schlecht"},
                          Fall{0, "HDOP 0 kein Empfang"}}) {
    EXPECT_EQ(Anzeigetexte::empfang(vorlagen, fall.hdop), QString::fromUtf8(fall.erwartet));
  }
}

TEST_F(DisplayTextsTest, DifferentialOrSystemsAndStatus) {
  Satellitensysteme systeme;
  EXPECT_EQ(Anzeigetexte::dgps(vorlagen, zustand, systeme), "kein System");
  systeme.SystemGPS = true;
  systeme.SystemGLONASS = true;
  EXPECT_EQ(Anzeigetexte::dgps(vorlagen, zustand, systeme), "System: GPS GLONASS ");
  // The system flags stay set, yet quality 2 takes precedence and the correction's age and station
  // replace the list.
  zustand.FixQualitaet = 2;
  zustand.DGPSAlter.assign("3");
  zustand.DGPSStation.assign("0120");
  EXPECT_EQ(Anzeigetexte::dgps(vorlagen, zustand, systeme), "DGPS-Alter 3 Station 0120");
  EXPECT_EQ(Anzeigetexte::status(vorlagen, zustand, false), "DGPS");
  zustand.FixQualitaet = 1;
  zustand.SatsGenutzt.assign("2");
  // 600 is above the limit of 500, so with two satellites the source alone decides between the
  // next two results.
  zustand.HDOP = 600;
  EXPECT_EQ(Anzeigetexte::status(vorlagen, zustand, true), "Netz") << "a coarse network position";
  EXPECT_EQ(Anzeigetexte::status(vorlagen, zustand, false), "GPS");
  zustand.FixQualitaet = 0;
  EXPECT_EQ(Anzeigetexte::status(vorlagen, zustand, false), "kein Fix");
}

}  // namespace
}  // namespace korvian
