// Text read from the virtual port where an outside program talks to the emulated TMC
// receiver, and answers of a real receiver.
#include "fuzz/support/fuzz_input.h"
#include "main/shell/gps_values/tmc_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [](korvian::fuzz::FuzzInput input) {
    const QByteArray received = input.rest();
    korvian::TmcFrames::emulationAnswers(received);
    korvian::TmcFrames::isReceiverAnswer(received);
    korvian::TmcFrames::isModemProbeRejection(received);
  });
}
