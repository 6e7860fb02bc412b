// The lists tmcdb builds the traffic database from: the national location list, which users
// bring, and our event, information and location-kind lists. The first byte chooses the list,
// the rest is the list. A fault in a list is a ListError; every row read has all its columns.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/tmcdb/event_lists.h"
#include "main/traffic/tmcdb/list_error.h"
#include "main/traffic/tmcdb/location_list.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct ListReader {
  std::vector<QVariantList> (*read)(const QByteArray&, const QString&);
  qsizetype columns;
};

using namespace korvian::tmcdb;
const ListReader kReaders[] = {
    {readLocationList, static_cast<qsizetype>(kPointColumns.size())},
    {readInformationList, static_cast<qsizetype>(std::size(kInformationColumns))},
    {readSubtypeList, static_cast<qsizetype>(std::size(kSubtypeColumns))},
    {readEventList, static_cast<qsizetype>(std::size(kEventColumns))},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const ListReader& reader = kReaders[input.takeByte() % std::size(kReaders)];
    try {
      for (const QVariantList& row : reader.read(input.rest(), QStringLiteral("list.csv"))) {
        if (row.size() != reader.columns) {
          std::fprintf(stderr, "row of %lld values, %lld expected\n", static_cast<long long>(row.size()),
                       static_cast<long long>(reader.columns));
          std::abort();
        }
      }
    } catch (const ListError&) {
      // A fault in the list, with its place: the documented answer.
    }
  });
}
