#include "platform/serial/serial_port.h"

#include "common/run/debug_log.h"
#include "platform/serial/serial_baud.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace korvian {

namespace {

const QString kStandardEinstellung = QStringLiteral("4800,n,8,1");

// Marks the record busy while it lives.
class BelegtMarke {
 public:
  explicit BelegtMarke(ComPortRec& port) : port_(port) { port_.Belegt = true; }
  ~BelegtMarke() { port_.Belegt = false; }
  BelegtMarke(const BelegtMarke&) = delete;
  BelegtMarke& operator=(const BelegtMarke&) = delete;

 private:
  ComPortRec& port_;
};

// Opens the device for exclusive use, never on descriptors 0 to 2; -1 when it cannot be opened
// or another program holds it.
int exklusivOeffnen(const QString& geraet) {
  if (geraet.isEmpty()) {
    return -1;
  }
  const int fd = ::open(geraet.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  int handle = fd;
  if (fd < 3) {
    handle = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    if (handle < 0) {
      return -1;
    }
  }
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    ::close(handle);
    return -1;
  }
  ::ioctl(handle, TIOCEXCL);
  return handle;
}

// Milliseconds left of a time-out started by `timer`.
int restMs(const QElapsedTimer& timer) {
  return std::max(0, W32Comms::kTimeoutMs - static_cast<int>(timer.elapsed()));
}

bool warten(int fd, short ereignis, int ms) {
  pollfd eintrag{fd, ereignis, 0};
  int ergebnis = 0;
  do {
    ergebnis = ::poll(&eintrag, 1, ms);
  } while (ergebnis < 0 && errno == EINTR);
  return ergebnis > 0 && (eintrag.revents & ereignis) != 0;
}

}  // namespace

void W32Comms::ComOeffnen(ComPortRec& port) const {
  if (port.Offen) {
    ComSchliessen(port);
  }
  qint16 ergebnis = 0;
  if (port.Einstellung.isEmpty()) {
    port.Einstellung = kStandardEinstellung;
  }
  const QString baudText = port.Einstellung.section(QLatin1Char(','), 0, 0).trimmed();
  debug(QStringLiteral("PortAPI 1 -> Port: %1").arg(port.PortNr));

  const int fd = exklusivOeffnen(tabelle_.geraet(port.PortNr));
  if (fd < 0) {
    port.Handle = -1;
    port.Offen = false;
    port.Fehler = kNichtGeoeffnet;
  } else {
    // Stale input goes; output still queued from the last descriptor (a command written just
    // before the port was opened anew) is sent, not dropped.
    ::tcflush(fd, TCIFLUSH);
    termios einstellung{};
    if (::tcgetattr(fd, &einstellung) != 0) {
      ergebnis = kEinstellungLesen;
    }
    // Raw bytes, 8 data bits, no parity, one stop bit; hardware flow control stays as read.
    const tcflag_t flusskontrolle = einstellung.c_cflag & CRTSCTS;
    ::cfmakeraw(&einstellung);
    einstellung.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    einstellung.c_cflag |= CS8 | CLOCAL | CREAD | flusskontrolle;
    einstellung.c_cc[VMIN] = 0;
    einstellung.c_cc[VTIME] = 0;
    bool zahl = false;
    const int baud = baudText.toInt(&zahl);
    if (::tcsetattr(fd, TCSANOW, &einstellung) != 0 || !zahl || !setzeBaudrate(fd, baud)) {
      ergebnis = kEinstellungSchreiben;
    }
    if (ergebnis < 0) {
      ::close(fd);
      port.Handle = -1;
      port.Offen = false;
      port.Fehler = ergebnis;
    } else {
      port.Handle = fd;
      port.Offen = true;
      port.Fehler = 0;
    }
  }
  debug(QStringLiteral("PortAPI 2 -> Err: %1 Handle: %2").arg(port.Fehler).arg(port.Handle));
}

void W32Comms::ComSchliessen(ComPortRec& port) const {
  if (port.Handle == 0 && !port.Offen) {
    return;  // never opened
  }
  if (port.Handle > 0) {
    // The exclusive mode outlives this descriptor while another one stays open (the PTY
    // driver keeps one), so it is lifted before the close.
    ::ioctl(port.Handle, TIOCNXCL);
    ::close(port.Handle);
  }
  port.Handle = -1;
  port.Offen = false;
}

QByteArray W32Comms::ComLesen(ComPortRec& port) const {
  QByteArray daten;
  if (!port.Offen || port.Belegt || port.Handle <= 0) {
    return daten;
  }
  const BelegtMarke marke(port);
  daten.resize(kBlockGroesse);
  qsizetype gelesen = 0;
  QElapsedTimer timer;
  timer.start();
  while (gelesen < kBlockGroesse && warten(port.Handle, POLLIN, restMs(timer))) {
    const ssize_t n = ::read(port.Handle, daten.data() + gelesen, static_cast<size_t>(kBlockGroesse - gelesen));
    if (n <= 0) {
      break;
    }
    gelesen += n;
  }
  daten.resize(gelesen);
  return daten;
}

void W32Comms::ComSchreiben(ComPortRec& port, QByteArrayView daten) const {
  if (port.Belegt || port.Handle == -1 || !port.Offen) {
    return;
  }
  const BelegtMarke marke(port);
  const QByteArrayView block = daten.first(std::min(daten.size(), kBlockGroesse));
  qsizetype geschrieben = 0;
  QElapsedTimer timer;
  timer.start();
  while (geschrieben < block.size()) {
    const ssize_t n = ::write(port.Handle, block.data() + geschrieben,
                              static_cast<size_t>(block.size() - geschrieben));
    if (n > 0) {
      geschrieben += n;
    } else if ((n < 0 && errno != EAGAIN && errno != EINTR) || !warten(port.Handle, POLLOUT, restMs(timer))) {
      break;
    }
  }
  if (geschrieben == block.size()) {
    port.Fehler = 0;
  } else {
    ComFehlerLoeschen(port);
    port.Fehler = static_cast<qint16>(port.Fehler + 2);
  }
}

void W32Comms::ComFehlerLoeschen(ComPortRec& port) const {
  port.Fehler = ::tcflush(port.Handle, TCIOFLUSH) == 0 ? 0 : -1;
}

void W32Comms::debug(const QString& zeile) const {
  if (debugLog_ && debugLog_->DebugModus()) {
    debugLog_->DebugAusgabe(QString(), zeile);
  }
}

}  // namespace korvian
