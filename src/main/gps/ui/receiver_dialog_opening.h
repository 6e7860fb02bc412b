#pragma once

#include "main/gps/ui/receiver_dialog.h"

namespace korvian {

class GpsConnection;

// The settings menu's "GPS Empfänger...", after the menu stopped a connected loop: the GPS port
// is checked with the loop disconnected (`ComCheck`); for a COM port number the dialog runs
// modal with the reading timer `CommTimer` off, and a dialog that found nothing switches
// "Port automatisch suchen" on. Any other port number gives a box.
void GPSEmpfZeigen(GpsConnection& verbindung, GpsVerbindungsFenster& fenster,
                   const EmpfaengerDialogTeile& teile, QWidget* parent = nullptr);

}  // namespace korvian
