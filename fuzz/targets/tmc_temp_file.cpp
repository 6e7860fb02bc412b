// The saved traffic message table Data/TMC/TMCTemp.res, which survives crashes and updates half
// written: what is read stays within the table, and every entry read is written again and
// must read back as one entry.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/messages/tmc_temp_datei.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

[[noreturn]] void fail(const char* what, int index) {
  std::fprintf(stderr, "entry %d: %s\n", index, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QDateTime jetzt(QDate(2026, 5, 17), QTime(14, 0));
    MeldungsListe liste;
    const int gelesen = TMCTempLesen(input.rest(), liste, jetzt);
    if (gelesen != liste.MeldungsAnzahl() || gelesen > MeldungsListe::kEintragGrenze) fail("count", gelesen);
    if (!(std::as_const(liste)[MeldungsListe::kLeer] == Meldung{})) fail("blank entry filled", MeldungsListe::kLeer);
    for (int i = 1; i <= gelesen; ++i) {
      const Meldung& meldung = std::as_const(liste)[i];
      if (meldung.EndTime < jetzt) fail("expired entry kept", i);
      if (!std::isfinite(meldung.Location) || !std::isfinite(meldung.Lon1) || !std::isfinite(meldung.Lat1))
        fail("number not finite", i);
      MeldungsListe wieder;
      if (TMCTempLesen(TMCTempZeile(meldung), wieder, jetzt) != 1) fail("written line does not read back", i);
    }
  });
}
