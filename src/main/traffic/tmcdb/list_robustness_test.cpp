// Damaged lists: variants of the fixture lists either read or fail with a ListError, never crash.

#include "common/testing/byte_mutations.h"
#include "main/traffic/tmcdb/event_lists.h"
#include "main/traffic/tmcdb/list_error.h"
#include "main/traffic/tmcdb/location_list.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A file that cannot be opened gives empty bytes, which the first assertion in mutatedReads()
// reports.
QByteArray fixtureBytes(const char* name) {
  QFile file(QStringLiteral(TMCDB_TESTDATA_DIR "/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Passes 300 variants to the reader. Only ListError is caught, so another exception type leaves
// the loop and fails the test.
template <typename Reader>
void mutatedReads(const QByteArray& good, Reader read) {
  ASSERT_FALSE(good.isEmpty());
  int gelesen = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // Names the seed in a failure message, so the variant can be traced.
    SCOPED_TRACE(seed);
    testing::ByteMutator mutator(seed);
    try {
      read(mutator.mutate(good));
      ++gelesen;
    } catch (const tmcdb::ListError&) {
      // A fault named with its place is the other allowed outcome.
    }
  }
  // A reader that refused all 300 variants would get through the loop too, so at least one has to
  // be read.
  EXPECT_GT(gelesen, 0) << "some variants stay readable";
}

TEST(TmcdbListRobustness, LocationListsReadOrFailWithAPlace) {
  for (const char* name : {"locations_degrees.csv", "locations_cp1252.csv"}) {
    SCOPED_TRACE(name);
    mutatedReads(fixtureBytes(name), [](const QByteArray& bytes) {
      for (const QVariantList& row : tmcdb::readLocationList(bytes, QStringLiteral("x.csv"))) {
        // A failed assertion leaves only this lambda; the loop still goes on to the next seed.
        ASSERT_EQ(row.size(), static_cast<qsizetype>(tmcdb::kPointColumns.size()));
      }
    });
  }
}

// The rows are discarded here, so only the outcome of reading counts.
TEST(TmcdbListRobustness, OwnListsReadOrFailWithAPlace) {
  mutatedReads(fixtureBytes("events_small.csv"),
               [](const QByteArray& bytes) { tmcdb::readEventList(bytes, QStringLiteral("e.csv")); });
  mutatedReads(fixtureBytes("information_small.csv"),
               [](const QByteArray& bytes) { tmcdb::readInformationList(bytes, QStringLiteral("i.csv")); });
}

}  // namespace
}  // namespace korvian
