/*
 * Checks the label decoder by writing labels into a bit string with gruppenPuffer and running it
 * over the tables of the test environment. The fixture presets a length marker in the event text,
 * T "D" and D 2, so that the labels for length, duration type and additional event have something
 * to change. The working values live in the fixture and keep their content from one lesen call to
 * the next, so a test that reads twice builds on its first result.
 */
#include "main/traffic/decoding/tmc_optionaler_inhalt.h"

#include "main/traffic/decoding/tmc_tabellen.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Must agree with the widths in the decoder, otherwise the labels written here are read back
// shifted.
const int kDatenBits[16] = {3, 3, 5, 5, 5, 8, 8, 8, 8, 11, 16, 16, 16, 16, 0, 0};

// Labels with their values as the group buffer holds them: "0"/"1" and blank filling.
QString gruppenPuffer(std::initializer_list<std::pair<int, int>> labels) {
  // Label 2 with value 5 becomes "0010" followed by "00101". The padding does not cut, so a value
  // too large for its width would push all later labels out of place.
  QString bits;
  for (const auto& [label, wert] : labels) {
    bits += QString::number(label, 2).rightJustified(4, QLatin1Char('0'));
    // Width 0 has to be skipped: the number 0 prints as "0" and would add a bit that the decoder
    // does not read.
    if (kDatenBits[label] > 0) bits += QString::number(wert, 2).rightJustified(kDatenBits[label], QLatin1Char('0'));
  }
  // The blanks read as zeros, so the decoder finds label 0 with value 0 after the last label and
  // stops.
  return bits.leftJustified(200, QLatin1Char(' '));
}

class TmcOptionalerInhaltTest : public ::testing::Test {
 protected:
  TmcOptionalerInhaltTest() {
    umgebung_.datenbank.TMCDatenbank(-1);
    werte_.ereignisText = mitLaengenMarke(QStringLiteral("(L) Stau"));
    werte_.N = QString();
    werte_.T = QStringLiteral("D");
    werte_.D = 2;
  }
  // The lookups are created anew for each call, while werte_ carries over. The default callback
  // never stops the loop.
  void lesen(const QString& puffer, std::function<bool()> abbrechen = [] { return false; }) {
    TmcTabellen tabellen(umgebung_.datenbank.TMCDatenbankObjekt());
    tmcOptionalerInhalt(puffer, werte_, tabellen, umgebung_.empfang.uhr, QLocale(QLocale::German, QLocale::Germany),
                        abbrechen);
  }
  testing::TmcDecoderUmgebung umgebung_;
  TmcArbeitswerte werte_;
};

TEST_F(TmcOptionalerInhaltTest, EveryLabelOnce) {
  struct Fall {
    const char* name;
    int label;
    int wert;
    std::function<void(const TmcArbeitswerte&)> pruefen;
  };
  const Fall faelle[] = {
      {"0: duration", 0, 3, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.duration, 3); }},
      {"1/2: directionality change", 1, 2, [](const TmcArbeitswerte& w) { EXPECT_TRUE(w.richtungWechsel); }},
      {"1/3: duration type D becomes L", 1, 3, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.T, QStringLiteral("L")); }},
      {"1/4: information becomes silent", 1, 4, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.N, QStringLiteral("S")); }},
      {"1/5: diversion", 1, 5, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.diversion, 1); }},
      {"1/6: extent + 8", 1, 6, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.extentZusatz, 8); }},
      {"1/7: extent + 16", 1, 7, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.extentZusatz, 16); }},
      {"2: length", 2, 5, [](const TmcArbeitswerte& w) { EXPECT_EQ(w.ereignisText, QStringLiteral("5 km Stau")); }},
      {"3: speed", 3, 12,
       [](const TmcArbeitswerte& w) { EXPECT_EQ(w.tempoText, QStringLiteral(", Geschwindigkeitsbegrenzung auf 60 km/h")); }},
      {"6: supplementary information", 6, 1,
       [](const TmcArbeitswerte& w) { EXPECT_EQ(w.zusatzText, QStringLiteral(", Lkw wird empfohlen, den Bereich zu umfahren")); }},
      {"7: start time", 7, 100,
       [](const TmcArbeitswerte& w) { EXPECT_EQ(w.zeit.zeitText, QStringLiteral(" ab Donnerstag 04:00 Uhr")); }},
      {"8: stop time", 8, 100,
       [](const TmcArbeitswerte& w) {
         EXPECT_EQ(w.zeit.zeitText, QStringLiteral(" bis Donnerstag 04:00 Uhr"));
         // The stop time fills the end time as well as the text.
         EXPECT_EQ(w.zeit.endZeit, QDateTime(QDate(2026, 5, 7), QTime(4, 0)));
       }},
      {"9: additional event takes its directionality", 9, 101,
       [](const TmcArbeitswerte& w) {
         // The additional event has its own marker, which stays open here because no length label
         // follows.
         EXPECT_EQ(w.zusatzEreignisse, QStringLiteral(", ") + kLaengenMarke + QStringLiteral("Stau"));
         // The preset 2 gives way to the D of the event's row.
         EXPECT_EQ(w.D, 1);
       }},
      {"10: detailed diversion", 10, 1002,
       [](const TmcArbeitswerte& w) {
         // Road number and first name form the place; the road name follows after "und".
         EXPECT_EQ(w.umleitungsEmpfehlung, QStringLiteral("Empfohlene Umleitung über A9 Musterdorf und Autobahn"));
       }},
      {"11: destination", 11, 1004,
       [](const TmcArbeitswerte& w) { EXPECT_EQ(w.zielText, QStringLiteral(" in Richtung AS Endhausen")); }},
      {"13: source of the problem", 13, 1003,
       [](const TmcArbeitswerte& w) { EXPECT_EQ(w.ursacheText, QStringLiteral("Aufgrund von Problemen bei Beispielheim")); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The effects add up, so each row needs fresh values: without the reset, the row for extent +
    // 16 would find 24 (8 + 16).
    werte_ = {};
    werte_.ereignisText = mitLaengenMarke(QStringLiteral("(L) Stau"));
    werte_.T = QStringLiteral("D");
    werte_.D = 2;
    lesen(gruppenPuffer({{f.label, f.wert}}));
    f.pruefen(werte_);
  }
}

TEST_F(TmcOptionalerInhaltTest, LabelsWithoutEffectChangeNothing) {
  const TmcArbeitswerte vorher = werte_;
  // Labels 4, 5, 12 and 14 are passed over, control codes 0 and 1 have no case, and the other
  // labels carry codes for which no row is expected. All share one buffer, so the skipped labels
  // must still consume their data bits.
  lesen(gruppenPuffer({{4, 7}, {5, 200}, {12, 1001}, {14, 0}, {1, 0}, {1, 1}, {6, 99}, {9, 999}, {10, 9999},
                       {11, 9999}, {13, 9999}}));
  EXPECT_EQ(werte_.ereignisText, vorher.ereignisText);
  EXPECT_EQ(werte_.duration, vorher.duration);
  EXPECT_TRUE(werte_.zusatzText.isEmpty());
  EXPECT_TRUE(werte_.zusatzEreignisse.isEmpty());
  EXPECT_TRUE(werte_.umleitungsEmpfehlung.isEmpty());
  EXPECT_TRUE(werte_.zielText.isEmpty());
  EXPECT_TRUE(werte_.ursacheText.isEmpty());
  EXPECT_FALSE(werte_.richtungWechsel);
}

TEST_F(TmcOptionalerInhaltTest, LengthZeroRemovesTheMarker) {
  lesen(gruppenPuffer({{2, 0}}));
  // The marker goes together with the length, leaving no stray blank before the event.
  EXPECT_EQ(werte_.ereignisText, QStringLiteral("Stau"));
}

TEST_F(TmcOptionalerInhaltTest, LaterDiversionsContinueTheAdvice) {
  // The second place is appended with "weiter über" instead of starting a new advice.
  lesen(gruppenPuffer({{10, 1002}, {10, 2002}}));
  EXPECT_EQ(werte_.umleitungsEmpfehlung,
            QStringLiteral("Empfohlene Umleitung über A9 Musterdorf und Autobahn, weiter über B5 Bahnhof und Bahnhofstraße"));
}

TEST_F(TmcOptionalerInhaltTest, Label15AndLabel0WithValue0EndTheLoop) {
  // The duration behind label 15 must not be reached; its value 5 would show up in the check.
  lesen(gruppenPuffer({{15, 0}, {0, 5}}));
  EXPECT_EQ(werte_.duration, 0);
  EXPECT_EQ(werte_.ereignisText, mitLaengenMarke(QStringLiteral("(L) Stau")));
  // Runs on the same values as above, whose duration is still 0.
  lesen(gruppenPuffer({{0, 0}, {0, 5}}));
  EXPECT_EQ(werte_.duration, 0);
  lesen(gruppenPuffer({{0, 4}}));
  EXPECT_EQ(werte_.duration, 4) << "the blank end reads as label 0 with value 0";
}

TEST_F(TmcOptionalerInhaltTest, ABudgetThatRunsOutStopsTheLoop) {
  int gefragt = 0;
  // The callback answers false twice and true the third time, so two labels are decoded and the
  // closing duration 6 is not read.
  lesen(gruppenPuffer({{0, 2}, {1, 5}, {0, 6}}), [&gefragt] { return ++gefragt > 2; });
  EXPECT_EQ(werte_.duration, 2);
  EXPECT_EQ(werte_.diversion, 1);
  EXPECT_EQ(gefragt, 3) << "asked before each label";
}

}  // namespace
}  // namespace korvian
