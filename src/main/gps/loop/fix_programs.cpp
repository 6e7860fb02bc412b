/*
 * Goes through the program slots when a fix is reported and marks a due program before starting
 * it, so later calls pass it over.
 */
#include "main/gps/loop/fix_programs.h"

namespace korvian {

void FixProgramme::fixDa() {
  for (FixProgramm& programm : programme) {
    if (programm.befehl.isEmpty() || !programm.nachFix || programm.gestartet) continue;
    programm.gestartet = true;
    if (starten) starten(programm.befehl);
  }
}

}  // namespace korvian
