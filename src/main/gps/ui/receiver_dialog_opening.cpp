/*
 * Wraps the modal run of the receiver dialog: a port number outside 1 to 54 ends in a message box,
 * otherwise the reading timer rests until the dialog is gone.
 */
#include "main/gps/ui/receiver_dialog_opening.h"

#include "main/gps/receiver/gps_connection.h"

namespace korvian {
namespace {

constexpr int kPortAutomatischSuchen = 200;
constexpr int kLetzterComPort = 54;

}  // namespace

void GPSEmpfZeigen(GpsConnection& verbindung, GpsVerbindungsFenster& fenster,
                   const EmpfaengerDialogTeile& teile, QWidget* parent) {
  verbindung.ComCheck();
  const int port = teile.stand.GPSPortNr;
  if (port < 1 || port > kLetzterComPort) {
    fenster.meldung(GpsVerbindungsFenster::Symbol::Kritisch, teile.texte.text(107, kMessageColumn),
                    teile.texte.text(108, kMessageColumn));
    return;
  }
  fenster.timerSchalten(GpsTimer::CommTimer, false);
  {
    // The inner block destroys the dialog before the timer starts again.
    GPSEmpf dialog(teile, parent);
    dialog.exec();
  }
  fenster.timerSchalten(GpsTimer::CommTimer, true);
  // Read afresh, because the dialog sets the number to 0 when nothing was found.
  if (teile.stand.GPSPortNr == 0 && !teile.einstellungen.check(kPortAutomatischSuchen)) {
    teile.einstellungen.setzeCheck(kPortAutomatischSuchen, true);
  }
}

}  // namespace korvian
