// The internet traffic file Data/TMC/TMCInternet.dat, fetched from outside: every record read is
// a whole receiver record of the internet PI, and nothing is read without a data time.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/internet_tmc_datei.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

using korvian::fuzz::fail;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  const QByteArray inhalt = fuzz::inputBytes(data, size);
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    const InternetTmcDatei datei = internetTmcDateiLesen(inhalt, locale);
    if (!datei.zeit.isValid() && (datei.datenZeile || !datei.saetze.isEmpty())) fail("records without a data time");
    if (datei.saetze.size() > InternetTmcDatei::kHoechsteZeilen) fail("queue overflow");
    if (datei.flagge && (!datei.datenZeile || *datei.flagge < '0' || *datei.flagge > '9')) fail("flag not a digit");
    for (const QByteArray& satz : datei.saetze) {
      if (satz.size() != 10 || !satz.startsWith("?\xD1\x11") || !satz.endsWith('?')) fail("record malformed");
    }
  }
  return 0;
}
