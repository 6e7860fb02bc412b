// Numbers, dates and patterns that users type into settings. The first line is read as a
// number (ZahlAusText, Val) whose date serial is taken; the rest is a Format pattern applied to
// the number and to the date.
#include "common/text/number_text.h"
#include "common/vb/vb_dates.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_val.h"
#include "fuzz/support/fuzz_input.h"

namespace {

// Val raises "Overflow" for a number beyond a Double, as documented; that reads as 0 here.
double valOrZero(const QString& text) {
  try {
    return korvian::Val(text);
  } catch (const korvian::VbError&) {
    return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString number = QString::fromUtf8(input.takeLine());
    const QString pattern = QString::fromUtf8(input.rest());
    const double zahl = SystemAPI::ZahlAusText(QVariant(number));
    const double val = valOrZero(number);
    const QDateTime moment = fromDateSerial(val);
    toDateSerial(moment);
    Format(zahl, pattern);
    Format(val, pattern, QLocale(QLocale::German, QLocale::Germany));
    Format(moment, pattern, QLocale::c());
  });
}
