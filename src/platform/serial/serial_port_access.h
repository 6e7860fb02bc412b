#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

namespace korvian {

// Another process that has a serial device open.
struct PortHalter {
  qint64 pid = 0;
  QString programm;  // its command name, e.g. "ModemManager"
};

// What stands between this user and a receiver's serial device on Linux.
struct SerialPortZugang {
  bool vorhanden = false;
  bool zeichengeraet = false;   // a character device: a serial port or a pseudo-terminal
  QList<PortHalter> halter;     // other processes holding the device
  bool oeffnenErlaubt = true;   // read and write allowed for this user
  QString gruppe;               // the device's group, e.g. "dialout"
  QString benutzer;             // this user's login name
};

// Looks at `geraet` (links such as /dev/serial/by-id/... followed): whether it exists, which
// other processes have it open (read from `procOrdner`/<pid>/fd; processes of other users are
// seen only by root) and whether this user may open it for reading and writing.
SerialPortZugang serialPortZugang(const QString& geraet, const QString& procOrdner = QStringLiteral("/proc"));

// The permission bits' answer for a user with `benutzer` id in `gruppen` (effective group
// first): root may always, the owner by the owner bits, a member by the group bits, others by
// the rest. Read and write are both needed.
bool lesenUndSchreibenErlaubt(mode_t modus, uid_t besitzer, gid_t gruppe, uid_t benutzer, const QList<gid_t>& gruppen);

}  // namespace korvian
