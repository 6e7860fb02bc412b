#pragma once

#include "platform/serial/port_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvian {

class DebugLog;

// One port the program uses (`ComPortRec`). Operations report failures in the record.
struct ComPortRec {
  // File descriptor of the open port; -1 after a close or a failed open; 0 for a record that
  // was never opened.
  int Handle = 0;
  qint16 PortNr = 0;
  bool Offen = false;
  // "<baud>,n,8,1"; only the baud rate is used. Empty means "4800,n,8,1".
  QString Einstellung;
  // 0 success; negative: the open failed (see W32Comms); after an incomplete write non-zero.
  qint16 Fehler = 0;
  // Set while a read or write runs on this record.
  bool Belegt = false;
};

// The program's only access to serial ports: 8 data bits, no parity, one stop bit, raw bytes,
// exclusive use (TIOCEXCL and flock), reads and writes bounded by 5 ms.
class W32Comms {
 public:
  // Results of ComOeffnen in `Fehler`.
  static constexpr qint16 kNichtGeoeffnet = -1;      // no such device, or another program holds it
  static constexpr qint16 kEinstellungLesen = -2;    // the settings could not be read
  static constexpr qint16 kEinstellungSchreiben = -3;  // not written, or the baud rate no number
  static constexpr int kTimeoutMs = 5;
  static constexpr qsizetype kBlockGroesse = 512;

  explicit W32Comms(const ComPortTabelle& tabelle, const DebugLog* debugLog = nullptr)
      : tabelle_(tabelle), debugLog_(debugLog) {}

  // Opens and configures port `PortNr` with `Einstellung`; an open record is reopened.
  void ComOeffnen(ComPortRec& port) const;
  void ComSchliessen(ComPortRec& port) const;
  // What arrived within 5 ms, at most 512 bytes; empty when the port is closed or busy.
  QByteArray ComLesen(ComPortRec& port) const;
  // Writes at most the first 512 bytes.
  void ComSchreiben(ComPortRec& port, QByteArrayView daten) const;
  // Discards both buffers.
  void ComFehlerLoeschen(ComPortRec& port) const;

 private:
  void debug(const QString& zeile) const;

  const ComPortTabelle& tabelle_;
  const DebugLog* debugLog_;
};

}  // namespace korvian
