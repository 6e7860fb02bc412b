// Text read from the virtual port where an outside program talks to the emulated TMC
// receiver, and answers of a real receiver.
#include "fuzz/support/fuzz_input.h"
#include "main/shell/gps_values/tmc_frames.h"

namespace {
constexpr std::size_t kMaxInput = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const QByteArrayView received(data, static_cast<qsizetype>(size));
  korvian::TmcFrames::emulationAnswers(received);
  korvian::TmcFrames::isReceiverAnswer(received);
  korvian::TmcFrames::isModemProbeRejection(received);
  return 0;
}
