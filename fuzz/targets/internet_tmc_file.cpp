// The internet traffic file Data/TMC/TMCInternet.dat, fetched from outside: every record read is
// a whole receiver record of the internet PI, and nothing is read without a data time.
#include "fuzz/support/fuzz_input.h"
#include "main/traffic/reception/internet_tmc_datei.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QByteArray inhalt = input.rest();
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
      const InternetTmcDatei datei = internetTmcDateiLesen(inhalt, locale);
      if (!datei.zeit.isValid() && (datei.datenZeile || !datei.saetze.isEmpty())) fuzz::fail("records without a data time");
      if (datei.saetze.size() > InternetTmcDatei::kHoechsteZeilen) fuzz::fail("queue overflow");
      if (datei.flagge && (!datei.datenZeile || *datei.flagge < '0' || *datei.flagge > '9')) fuzz::fail("flag not a digit");
      for (const QByteArray& satz : datei.saetze) {
        if (satz.size() != 10 || !satz.startsWith("?\xD1\x11") || !satz.endsWith('?')) fuzz::fail("record malformed");
      }
    }
  });
}
