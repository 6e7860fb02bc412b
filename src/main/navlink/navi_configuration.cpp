/*
 * Runs mapfactorKonfigurieren for the name "P_Mapfactor" and does nothing for every other name.
 */
#include "main/navlink/navi_configuration.h"

#include "main/navlink/mapfactor_writer.h"

namespace korvian {

void NaviKonfiguration::ausfuehren(const QString& name, SystemCheck& dialog) {
  if (name == u"P_Mapfactor") mapfactorKonfigurieren(dialog);
}

}  // namespace korvian
