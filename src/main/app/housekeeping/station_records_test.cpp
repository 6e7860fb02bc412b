/*
 * Checks the records byte for byte, tick by tick. run() hands schritt() an empty buffer and
 * returns what that one tick added, while the SenderSaetze object keeps its repeat count,
 * announced kind and previous second; the rows of a table are therefore a sequence and cannot be
 * reordered. The fixture switches on settings 217 and 218 and selects a station, since without
 * them nothing is sent.
 */
#include "main/app/housekeeping/station_records.h"

#include "common/run/clock.h"
#include "main/app/housekeeping/testing/recording_windows.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

class StationRecordsTest : public ::testing::Test {
 protected:
  StationRecordsTest() {
    takeDialogDefaults(settings_);
    settings_.EinstCheck[217] = true;
    settings_.EinstCheck[218] = true;
    verkehr_.SenderNr = 1;
    verkehr_.sender().frequenz = 1000;  // 100.0 MHz
    verkehr_.sender().piText = "D385";
    // The text schritt() shows when a new navigation program appears.
    texte_.SprachTexte[57][2] = "navigation connected";
  }
  QByteArray run(int S, int sekunde, int naviTyp, bool ausgabe = true) {
    QByteArray puffer;
    saetze_.schritt(S, sekunde, naviTyp, ausgabe, puffer);
    return puffer;
  }

  SettingsArrays settings_;
  VerkehrsZustand verkehr_;
  LanguageTexts texte_;
  testing::HinweisProtokoll hinweise_;
  // The hold times in the tests are set from this clock's tickMs(), the value schritt() compares
  // them with.
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
  SenderSaetze saetze_{settings_, verkehr_, texte_, hinweise_, clock_};
};

TEST_F(StationRecordsTest, RecordsByteForByte) {
  EXPECT_EQ(SenderSaetze::kR1.toHex(' '), "3f 00 00 56 04 23 21 01 01 3f");
  EXPECT_EQ(saetze_.R3().toHex(' '), "3f 00 00 46 7d 01 55 00 00 3f");  // 100.0 MHz - 87.5 = 125
  EXPECT_EQ(SenderSaetze::kG5.toHex(' '), "3f d3 85 85 55 52 20 20 20 3f");
}

TEST_F(StationRecordsTest, SequenceOfTicks) {
  const QByteArray R1 = SenderSaetze::kR1, R2 = SenderSaetze::kR2, R3 = saetze_.R3();
  const QByteArray fest = R2 + SenderSaetze::kG2 + SenderSaetze::kG3 + SenderSaetze::kG4 + SenderSaetze::kG5;
  struct Fall {
    const char* name;
    int S, sekunde, naviTyp;
    QByteArray erwartet;
    int wiederholungen;
  };
  // Row 1: S 10 gives R3 because (10 - 1) % 3 = 0 and takes the count from 15 to 14, then 3 & 10 =
  // 2 adds R3 and the groups. In row 3 S is 0 and just the identification remains. In row 4 the
  // gap from second 15 to 22 is too long to make up for 18 or 21.
  const Fall faelle[] = {
      {"program of kind 3 appears", 10, 10, 3, R3 + R3 + fest, 14},
      {"multiple of three", 12, 12, 3, R1 + R2 + R3 + R3, 14},
      {"odd second", 0, 15, 3, R1 + R2 + R3 + R3, 14},
      {"S - 1 multiple of three, kind and S share a bit", 22, 22, 3, R3 + R3 + fest, 13},
      {"kind and S share no bit", 4, 4, 3, R3, 12},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(run(f.S, f.sekunde, f.naviTyp).toHex(' '), f.erwartet.toHex(' '));
    EXPECT_EQ(saetze_.wiederholungen, f.wiederholungen);
  }
  // One notice for five ticks, as the kind stayed 3 after the first.
  EXPECT_EQ(hinweise_.zeilen, QStringList{"navigation connected|2|1|120"});
  EXPECT_EQ(verkehr_.sender().abstimmung, 2);
  EXPECT_EQ(saetze_.angekuendigterTyp, 3);
}

TEST_F(StationRecordsTest, StoredGroupsReplaceTheFixedOnes) {
  // The kind is already known, so there is no notice and no repeat; at S 2 the output is the group
  // block alone (3 & 2 = 2).
  saetze_.angekuendigterTyp = 3;
  verkehr_.TMCGruppen[0] = "?0000000A?";
  verkehr_.TMCGruppen[8] = "?0000000B?";
  EXPECT_EQ(run(2, 2, 3), saetze_.R3() + "?0000000A??0000000B?");
  // A receiver that holds its station and has TMC keeps the groups to itself.
  verkehr_.sender().tmc = 1;
  // The limit is 29 s: 40 s of hold left keep the groups back, 20 s no longer do.
  verkehr_.TMCEmpfaengerHalten = clock_.tickMs() + 40000;
  EXPECT_TRUE(run(2, 2, 3).isEmpty());
  verkehr_.TMCEmpfaengerHalten = clock_.tickMs() + 20000;
  EXPECT_FALSE(run(2, 2, 3).isEmpty());
}

// The key's two repeats on ticks late enough to skip a second: the identification due in the
// skipped second goes out on the next tick, once; after a long gap only the tick's own second
// counts.
TEST_F(StationRecordsTest, TheIdentificationDueInASkippedSecondGoesOutOnTheNextTick) {
  const QByteArray R3 = saetze_.R3();
  const QByteArray identifikation = SenderSaetze::kR1 + SenderSaetze::kR2 + R3 + R3;
  saetze_.wiederholungen = 2;
  // The tick at second 1 makes up for second 0. The R3 at S 1 uses one repeat and the one at S 4
  // the other, so the last two ticks are silent.
  const struct {
    int S, sekunde;
    QByteArray erwartet;
  } ticks[] = {
      {1, 58, R3}, {2, 59, {}}, {3, 1, identifikation}, {4, 2, R3}, {5, 10, {}}, {6, 11, {}},
  };
  for (const auto& tick : ticks) {
    SCOPED_TRACE(tick.sekunde);
    EXPECT_EQ(run(tick.S, tick.sekunde, 0).toHex(' ').toStdString(), tick.erwartet.toHex(' ').toStdString());
  }
  // A repeat is left again, so the count does not explain the silence at second 16.
  saetze_.wiederholungen = 1;
  EXPECT_TRUE(run(8, 16, 0).isEmpty()) << "12 and 15 lie in a gap of five seconds";
  EXPECT_EQ(run(9, 18, 0).toHex(' ').toStdString(), identifikation.toHex(' ').toStdString());
}

TEST_F(StationRecordsTest, NothingWithoutSplitterOrSettings) {
  // S 10, second 12 and a new kind 3 would bring the notice, the identification and the groups;
  // the early return comes before them.
  EXPECT_TRUE(run(10, 12, 3, false).isEmpty());
  settings_.EinstCheck[218] = false;
  EXPECT_TRUE(run(10, 12, 3).isEmpty());
  EXPECT_TRUE(hinweise_.zeilen.isEmpty());
}

}  // namespace
}  // namespace korvian
