/*
 * Checks the repeat rule of PoiExportLauf::schritt(), the message for an absent store and the
 * choice of marked groups. A step built from a list of error numbers plays the failing work, and
 * the fixture supplies services, settings and a clock, so the tests can compare call counts, info
 * text and elapsed time.
 */
#include "main/poi/export/export_lauf.h"

#include "common/vb/vb_error.h"
#include "main/poi/testing/export_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A step that fails with the given numbers, one per call, then succeeds.
std::function<void()> scheitert(std::vector<int> nummern, int& aufrufe) {
  // The numbers are copied into the step while the counter stays the caller's, so the test can
  // read the calls afterwards: with {70}, call 0 throws and call 1 returns.
  return [nummern, &aufrufe] {
    const size_t i = static_cast<size_t>(aufrufe++);
    if (i < nummern.size()) throw VbError(nummern[i], nummern[i] == 70 ? QStringLiteral("Permission denied") : QStringLiteral("Other"));
  };
}

TEST(PoiExportLaufTest, APermissionErrorIsRetriedOnceAfterThreeSeconds) {
  testing::ExportFixture f;
  const PoiExportDienste dienste = f.dienste();
  struct Fall {
    std::vector<int> fehler;
    bool weiter;
    int aufrufe;
    const char* info;
    const char* schritt;
  };
  // In the rows with two failures the info text names the step "Error", because the second message
  // comes after the step text was changed.
  const std::vector<Fall> faelle = {
      {{}, true, 1, "", "Copy"},
      {{70}, true, 2, "Error while Export. Error: Permission denied/70 - Copy", "Error"},
      {{70, 70}, false, 2, "Error while Export. Error: Permission denied/70 - Error", "Error"},
      {{53}, false, 1, "Error while Export. Error: Other/53 - Copy", "Copy"},
      {{70, 53}, false, 2, "Error while Export. Error: Other/53 - Error", "Error"},
  };
  for (const Fall& fall : faelle) {
    PoiExportInfo info;
    PoiExportLauf lauf(dienste, info);
    lauf.schrittText = QStringLiteral("Copy");
    int aufrufe = 0;
    const qint64 vorher = f.uhr.tickMs();
    EXPECT_EQ(lauf.schritt(scheitert(fall.fehler, aufrufe)), fall.weiter) << fall.info;
    EXPECT_EQ(aufrufe, fall.aufrufe) << fall.info;
    EXPECT_EQ(info.text, QString::fromUtf8(fall.info));
    EXPECT_EQ(lauf.schrittText, QString::fromUtf8(fall.schritt));
    // Only the cases with a second call go through the wait.
    if (fall.aufrufe > 1) {
      EXPECT_GE(f.uhr.tickMs() - vorher, 3000) << fall.info;
    }
  }
}

TEST(PoiExportLaufTest, WithoutStoreTheRunAsksForAnImport) {
  testing::ExportFixture f;
  PoiExportInfo info;
  PoiExportLauf lauf(f.dienste(), info);
  EXPECT_FALSE(lauf.storeOeffnen());
  EXPECT_EQ(info.text, QStringLiteral("Please import POIs over POI Import.."));
}

TEST(PoiExportLaufTest, OnlyGroupsMarkedForExportAreTakenWithTheirPositions) {
  testing::ExportFixture f;
  f.einstellen(QStringLiteral("A"), QStringLiteral("NavSync"), QStringLiteral("1"));
  f.einstellen(QStringLiteral("B"), QStringLiteral("NavSync"), QStringLiteral("0"));
  f.einstellen(QStringLiteral("D"), QStringLiteral("NavSync"), QStringLiteral("1"));
  PoiExportInfo info;
  PoiExportLauf lauf(f.dienste(), info);
  // C has no NavSync entry and falls back to "0". D keeps position 4 from the full list, not 2
  // from the result.
  const auto gruppen = lauf.exportGruppen({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
  EXPECT_EQ(gruppen, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("A")}, {4, QStringLiteral("D")}}));
}

}  // namespace
}  // namespace korvian
