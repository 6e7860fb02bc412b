// Damaged saved tables: variants of a good file must neither crash nor overfill the table.

#include "common/testing/byte_mutations.h"
#include "main/traffic/messages/tmc_temp_datei.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvian {
namespace {

QByteArray gespeicherteTabelle() {
  QByteArray bytes;
  // 40 entries stay well below the table's limit, and each title holds a line end and doubled
  // quotes, so that damage can also shift where records end. The day 1 + i % 9 runs from 1 to 9
  // and so stays one digit after the 0.
  for (int i = 1; i <= 40; ++i) {
    bytes += QByteArray::number(1000 + i) + ",1,3,#2027-01-0" + QByteArray::number(1 + i % 9) +
             " 10:00:00#,\"A 3\r\nAS \"\"Nord\"\"\",\"5 km Stau\",6.81716,50.5,\"TMC_Stau\",1\r\n";
  }
  // Both nan and inf pass as numbers in the conversion, so this line has to be dropped by the
  // finite test.
  bytes += "nan,1,3,#2027-01-01#,\"\",\"\",inf,50,\"\",0\r\n";
  return bytes;
}

TEST(TmcTempRobustheit, DamagedFilesLoadWithinTheTable) {
  const QDateTime jetzt(QDate(2026, 5, 17), QTime(14, 0));
  const QByteArray gut = gespeicherteTabelle();
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // Names the seed of a failing variant, so that it can be run alone.
    SCOPED_TRACE(seed);
    testing::ByteMutator mutator(seed);
    MeldungsListe liste;
    const int gelesen = TMCTempLesen(mutator.mutate(gut), liste, jetzt);
    // The table starts empty, so the returned count must equal its size.
    EXPECT_EQ(gelesen, liste.MeldungsAnzahl());
    ASSERT_LE(liste.MeldungsAnzahl(), MeldungsListe::kEintragGrenze);
    EXPECT_EQ(std::as_const(liste)[MeldungsListe::kLeer], Meldung{});
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
      EXPECT_GE(liste[i].EndTime, jetzt);
      EXPECT_TRUE(std::isfinite(liste[i].Location) && std::isfinite(liste[i].Lon1) && std::isfinite(liste[i].Lat1));
    }
  }
}

}  // namespace
}  // namespace korvian
