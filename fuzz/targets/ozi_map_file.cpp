// OziExplorer .map calibration files, which tile tools write and users bring along. The input is
// the file; its picture "vaduz.png" lies beside it. The import must place whatever picture it
// takes into the Maps folder and nowhere else.
#include "fuzz/support/calibration_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::importCalibration(data, size, QStringLiteral("vaduz.map"));
}
