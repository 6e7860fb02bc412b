/*
 * Builds virtual serial ports from pseudo-terminals and passes bytes between them. An endpoint
 * opens a master and slave pair and publishes the slave under a COMn link, which other programs
 * open. The forwarder watches masters with socket notifiers and copies what arrives to the target
 * masters, so it needs a running event loop. The port pair joins two endpoints in both directions
 * and the splitter copies one input to several outputs; both publish their port numbers in the
 * registry while they exist.
 */
#include "platform/serial/pty_port.h"

#include "platform/settings/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace korvian {

namespace {

// Raw mode turns off echo, line buffering and character translation, which would alter binary
// serial data or send it back to its writer.
void rawModus(int fd) {
  termios einstellung{};
  if (::tcgetattr(fd, &einstellung) == 0) {
    ::cfmakeraw(&einstellung);
    ::tcsetattr(fd, TCSANOW, &einstellung);
  }
}

QString systemFehler(const QString& was) {
  return was + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

std::unique_ptr<PtyEndpunkt> endpunkt(const ComPortTabelle& tabelle, int portNr, QString* fehler) {
  // Only COM17 to COM30 have a link in the virtual port folder; other numbers are refused before
  // anything is created.
  if (portNr < ComPortTabelle::kErsterVirtuellerPort || portNr > ComPortTabelle::kMaxPortNr) {
    if (fehler) {
      *fehler = QStringLiteral("COM%1 is no virtual port").arg(portNr);
    }
    return nullptr;
  }
  return PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(portNr), fehler);
}

}  // namespace

std::unique_ptr<PtyEndpunkt> PtyEndpunkt::anlegen(const QString& link, QString* fehler) {
  const auto scheitern = [&](const QString& text) {
    if (fehler) {
      *fehler = text;
    }
    return nullptr;
  };
  const QFileInfo vorhanden(link);
  // Only a link may be replaced below. An ordinary file or folder at this path stops the set-up
  // instead of being deleted.
  if (vorhanden.exists() && !vorhanden.isSymLink()) {
    return scheitern(link + QStringLiteral(" exists and is no link"));
  }
  if (!QDir().mkpath(vorhanden.path())) {
    return scheitern(QStringLiteral("cannot create ") + vorhanden.path());
  }
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    return scheitern(systemFehler(QStringLiteral("posix_openpt")));
  }
  char name[128] = {};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return scheitern(systemFehler(QStringLiteral("pseudo-terminal")));
  }
  // The slave stays open for the endpoint's lifetime. On Linux, reading the master fails with EIO
  // once the last slave descriptor is closed, so a program closing the port would otherwise
  // disturb the forwarding.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    ::close(master);
    return scheitern(systemFehler(QString::fromLocal8Bit(name)));
  }
  rawModus(slave);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // A link left from an earlier run must go first, since QFile::link does not overwrite an
  // existing name.
  QFile::remove(link);
  if (!QFile::link(QString::fromLocal8Bit(name), link)) {
    ::close(slave);
    ::close(master);
    return scheitern(QStringLiteral("cannot link ") + link);
  }
  return std::unique_ptr<PtyEndpunkt>(new PtyEndpunkt(master, slave, QString::fromLocal8Bit(name), link));
}

PtyEndpunkt::PtyEndpunkt(int master, int gehaltenerSlave, QString slave, QString link)
    : master_(master), gehaltenerSlave_(gehaltenerSlave), slave_(std::move(slave)), link_(std::move(link)) {}

PtyEndpunkt::~PtyEndpunkt() {
  // Removes the link only if it still points to this slave; one that has since been redirected to
  // another terminal stays.
  if (QFileInfo(link_).symLinkTarget() == slave_) {
    QFile::remove(link_);
  }
  ::close(gehaltenerSlave_);
  ::close(master_);
}

PtyWeiche::~PtyWeiche() = default;

// The notifier's function keeps bare descriptor numbers, not the endpoints, so source and targets
// must stay open for as long as forwarding runs.
void PtyWeiche::verbinden(const PtyEndpunkt& quelle, QList<const PtyEndpunkt*> ziele) {
  QList<int> zielMaster;
  for (const PtyEndpunkt* ziel : ziele) {
    zielMaster.append(ziel->master());
  }
  auto melder = std::make_unique<QSocketNotifier>(quelle.master(), QSocketNotifier::Read);
  const int quellMaster = quelle.master();
  connect(melder.get(), &QSocketNotifier::activated, this,
          [this, quellMaster, zielMaster] { weiterleiten(quellMaster, zielMaster); });
  melder_.push_back(std::move(melder));
}

void PtyWeiche::weiterleiten(int quelle, const QList<int>& ziele) {
  char puffer[4096];
  ssize_t n = 0;
  // The masters are non-blocking, so the loop empties the source and ends when read returns -1 for
  // lack of data. With an empty target list the bytes are simply read and discarded.
  while ((n = ::read(quelle, puffer, sizeof puffer)) > 0) {
    for (const int ziel : ziele) {
      // A full target drops the bytes, as a serial line without a reader does.
      [[maybe_unused]] const ssize_t geschrieben = ::write(ziel, puffer, static_cast<size_t>(n));
    }
  }
}

std::unique_ptr<VirtuellesPortpaar> VirtuellesPortpaar::anlegen(const ComPortTabelle& tabelle,
                                                                int eigenerPort, int naviPort,
                                                                QString* fehler) {
  std::unique_ptr<VirtuellesPortpaar> paar(new VirtuellesPortpaar());
  paar->eigener_ = endpunkt(tabelle, eigenerPort, fehler);
  // The second endpoint is tried only after the first succeeds, which keeps the first error text.
  // On failure, returning null destroys the half-built pair and with it an endpoint already made.
  paar->navi_ = paar->eigener_ ? endpunkt(tabelle, naviPort, fehler) : nullptr;
  if (!paar->navi_) {
    return nullptr;
  }
  paar->weiche_.verbinden(*paar->eigener_, {paar->navi_.get()});
  paar->weiche_.verbinden(*paar->navi_, {paar->eigener_.get()});
  const Registry::WriteBatch batch;
  Registry::StringSchreiben(Registry::HKEY_LOCAL_MACHINE, kInstanzKey + QStringLiteral("\\Control"),
                            QStringLiteral("ActiveService"), QStringLiteral("vCOM"));
  const QString parameter = kInstanzKey + QStringLiteral("\\Device Parameters");
  Registry::StringSchreiben(Registry::HKEY_LOCAL_MACHINE, parameter, QStringLiteral("PortNumber1"),
                            QStringLiteral("COM%1").arg(eigenerPort));
  Registry::StringSchreiben(Registry::HKEY_LOCAL_MACHINE, parameter, QStringLiteral("PortNumber2"),
                            QStringLiteral("COM%1").arg(naviPort));
  return paar;
}

// The subkeys are deleted before their parent key.
VirtuellesPortpaar::~VirtuellesPortpaar() {
  const Registry::WriteBatch batch;
  Registry::SchluesselLoeschen(Registry::HKEY_LOCAL_MACHINE, kInstanzKey + QStringLiteral("\\Control"));
  Registry::SchluesselLoeschen(Registry::HKEY_LOCAL_MACHINE,
                               kInstanzKey + QStringLiteral("\\Device Parameters"));
  Registry::SchluesselLoeschen(Registry::HKEY_LOCAL_MACHINE, kInstanzKey);
}

std::unique_ptr<PtySplitter> PtySplitter::anlegen(const ComPortTabelle& tabelle, int eingang,
                                                  const QList<int>& ausgaenge, QString* fehler) {
  if (ausgaenge.size() > kMaxAusgaenge) {
    if (fehler) {
      *fehler = QStringLiteral("at most %1 splitter outputs").arg(kMaxAusgaenge);
    }
    return nullptr;
  }
  std::unique_ptr<PtySplitter> splitter(new PtySplitter());
  splitter->eingang_ = endpunkt(tabelle, eingang, fehler);
  if (!splitter->eingang_) {
    return nullptr;
  }
  QList<const PtyEndpunkt*> ziele;
  for (const int ausgang : ausgaenge) {
    auto endpunktAusgang = endpunkt(tabelle, ausgang, fehler);
    if (!endpunktAusgang) {
      return nullptr;
    }
    // The pointer stays valid after the move below, which hands over ownership without relocating
    // the endpoint.
    ziele.append(endpunktAusgang.get());
    splitter->ausgaenge_.push_back(std::move(endpunktAusgang));
  }
  splitter->weiche_.verbinden(*splitter->eingang_, ziele);
  // What programs send back on an output goes nowhere, as with the driver.
  for (const PtyEndpunkt* ausgang : ziele) {
    // Still has to be watched: unread bytes would fill the terminal's buffer and could block the
    // program writing to the output.
    splitter->weiche_.verbinden(*ausgang, {});
  }
  const Registry::WriteBatch batch;
  Registry::DWordSchreiben(Registry::HKEY_LOCAL_MACHINE, kParameterKey, QStringLiteral("Port0"), eingang);
  // Writes every slot, so numbers from an earlier, longer list do not remain. With outputs {18},
  // Port1 becomes 18 and any later slot 0.
  for (int i = 1; i <= kMaxAusgaenge; ++i) {
    Registry::DWordSchreiben(Registry::HKEY_LOCAL_MACHINE, kParameterKey, QStringLiteral("Port%1").arg(i),
                             i <= ausgaenge.size() ? ausgaenge[i - 1] : 0);
  }
  return splitter;
}

PtySplitter::~PtySplitter() {
  Registry::SchluesselLoeschen(Registry::HKEY_LOCAL_MACHINE, kParameterKey);
}

}  // namespace korvian
