// Reports of the location service (positions, altitudes, accuracies and times as the platform
// delivers them) turned into the sentences the GPS loop evaluates.
#include "fuzz/support/fuzz_input.h"
#include "main/shell/gps_values/location_history.h"

#include <cstring>

namespace {

// Builds the value from raw input bytes, so NaN, infinities and denormals can reach the checks as
// well as ordinary numbers.
double takeDouble(korvian::fuzz::FuzzInput& input) {
  std::uint8_t bytes[sizeof(double)];
  for (std::uint8_t& byte : bytes) byte = input.takeByte();
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [size](korvian::fuzz::FuzzInput input) {
    korvian::StandortVerlauf verlauf;
    verlauf.startwerte();
    const QDateTime start(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    qint64 sekunden = 0;
    // A round takes 34 bytes, two single ones and four doubles of eight. An input of 100 bytes
    // gives 100 / 34 + 1 = 3 rounds, the last one partial.
    for (std::size_t bericht = 0; bericht < size / 34 + 1 && bericht < 64; ++bericht) {
      // Steps of 0 to 255 seconds, so report times can repeat but never run backwards.
      sekunden += input.takeByte();
      const int status = input.takeByte() % 6;
      korvian::StandortBericht report;
      report.zeitstempel = start.addSecs(sekunden);
      report.breite = takeDouble(input);
      report.laenge = takeDouble(input);
      report.hoehe = takeDouble(input);
      report.fehlerRadius = takeDouble(input);
      // A report dropped here has still moved the time and the even/odd turn on for the next one.
      if (!korvian::standortBerichtBrauchbar(report)) continue;
      if (verlauf.istNeu(report.zeitstempel)) verlauf.nehmen(report, status, bericht % 2 == 0);
    }
  });
}
