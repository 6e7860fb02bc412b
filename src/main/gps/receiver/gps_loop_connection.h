#pragma once

#include "platform/serial/serial_port.h"

#include <QByteArrayView>

namespace korvian {

// What the GPS loop's control asks of the connection side: connecting and disconnecting, the
// recording menu's start and stop, and opening and closing single ports again. The main
// window's connection implements it; tests use a fake.
class GpsLoopConnection {
 public:
  virtual ~GpsLoopConnection() = default;

  // Opens all ports again and resets the evaluation state (`NMEA_INIT`). Returns the connection
  // step it leaves (`Schritt`): 1 the GPS port could not be opened, 2 or 3 stop quietly, any
  // other value go on.
  virtual int NMEA_INIT() = 0;
  // The GPS menu; item 2 connects, or disconnects while connected.
  virtual void MGPS_Click(int index) = 0;
  // The recording menu; item 2 starts or stops recording, and during playback stops playback.
  virtual void MLOG_Click(int index) = 0;
  // The GPS menu's connect item shows the disconnect caption: the loop is connected.
  virtual bool verbunden() const = 0;

  // Opens `port` with its stored number and settings; false when it could not be opened.
  virtual bool ComOeffnen(ComPortRec& port) = 0;
  virtual void ComSchliessen(ComPortRec& port) = 0;
  // Writes `daten` whole (in blocks the port takes); failures are ignored.
  virtual void ComSchreiben(ComPortRec& port, QByteArrayView daten) = 0;

  // The location service (`Standortdienst`, GPS source 49): made anew, or let go at loop end.
  virtual void standortdienstNeu() = 0;
  virtual void standortdienstFreigeben() = 0;
};

}  // namespace korvian
