/*
 * Stores the program folder and rebuilds the port table and port access from it.
 */
#include "main/shell/program_values/program_values.h"

namespace korvian {

void ProgramValues::setProgrammPfad(const QString& folder) {
  ProgrammPfad = folder;
  // Released first because it was built on the table replaced next.
  comms.reset();
  portTable = std::make_unique<ComPortTabelle>(folder + QStringLiteral("/Data/VirtualPort"));
  comms = std::make_unique<W32Comms>(*portTable);
}

}  // namespace korvian
