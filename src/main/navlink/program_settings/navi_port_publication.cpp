/*
 * Looks up a COM port's device in the program's port table and enters both in the prefix's
 * registry.
 */
#include "main/navlink/program_settings/navi_port_publication.h"

#include "main/navlink/system_check/system_check.h"
#include "platform/serial/port_table.h"
#include "platform/wineprefix/wine_com_ports.h"

namespace korvian {

void naviPortVeroeffentlichen(const SystemCheck& dialog, int portNr) {
  const SystemCheckTeile& teile = dialog.teile();
  // Without a Wine prefix there is no registry to write to, so nothing happens.
  if (!teile.prefix) return;
  const ComPortTabelle tabelle(teile.programmOrdner + QStringLiteral("/Data/VirtualPort"));
  wine::WineRegistry registry(*teile.prefix);
  wine::comVeroeffentlichen(registry, portNr, tabelle.geraet(portNr));
}

}  // namespace korvian
