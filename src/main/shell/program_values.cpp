/*
 * Builds a linear gamma ramp and renews the port objects when the program folder is set.
 */
#include "main/shell/program_values.h"

namespace korvian {

GammaRamp identityGammaRamp() {
  GammaRamp ramp{};
  for (auto& channel : ramp) {
    // The largest entry, 256 * 255 = 65280, still fits in 16 bits.
    for (int i = 0; i < 256; ++i) channel[i] = static_cast<quint16>(256 * i);
  }
  return ramp;
}

void ProgramValues::setProgrammPfad(const QString& folder) {
  ProgrammPfad = folder;
  comms.reset();
  portTable = std::make_unique<ComPortTabelle>(folder + QStringLiteral("/Data/VirtualPort"));
  comms = std::make_unique<W32Comms>(*portTable);
}

}  // namespace korvian
