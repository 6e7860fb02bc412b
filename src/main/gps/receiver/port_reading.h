#pragma once

#include "common/run/clock.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/receiver/location_polling.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvian {

// The reading timer (`CommTimer`): the only reader of the receiver ports. It moves what the
// receiver sent into the receive buffer, merges a TMC receiver's records into that stream,
// copies the raw stream at once to the virtual port, polls the location service, and passes
// what the navigation program sends on the virtual port to the receiver or answers it as an
// emulated TMC receiver.
class PortLeser {
 public:
  // `stand`: the shared values the reader goes by (`GPSPortNr`, `LetzteDatenZeit`, the location
  // service and its reports), read where the connection keeps them.
  PortLeser(const W32Comms& comms, GpsPorts& ports, NmeaPuffer& puffer, const Clock& clock, GpsVerbindungsStand& stand)
      : comms_(comms), ports_(ports), puffer_(puffer), clock_(clock), stand_(stand) {}

  void tick();

  bool eigenerTmcPort = false;   // check 248 "Eigener COM-Port"
  int* InternetTMCStatus = nullptr;  // the traffic state's replay index, when traffic is joined
  QByteArray TMCEingabe;         // the whole records read from the TMC port on the last tick that read it

  std::function<void(int)> pause;             // `GPSWindow.Pause`
  // The location service brought no new report this tick; its status (labels, accuracy).
  std::function<void(int)> keinNeuerBericht;
  HinweisFunktion hinweis;
  QString textEmulationGestartet;             // [Messages] 57
  std::function<QString()> uhrzeitText;       // time of day without the clock shift

  // A virtual-port write that takes longer than this resets the port.
  static constexpr qint64 kVirtHaengtMs = 500;
  static constexpr int kVirtResetPauseMs = 150;
  // Requests from the navigation program go to the receiver while it delivered this recently.
  static constexpr qint64 kEmpfaengerFrischMs = 15000;

 private:
  void gpsLesen();
  void tmcAllein();
  void virtSchreiben(QByteArrayView daten);
  void virtEingabe();

  const W32Comms& comms_;
  GpsPorts& ports_;
  NmeaPuffer& puffer_;
  const Clock& clock_;
  GpsVerbindungsStand& stand_;
  QByteArray tmcRest_;  // the start of a record read from the TMC port, waiting for its rest
};

}  // namespace korvian
