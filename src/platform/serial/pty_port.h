#pragma once

#include "platform/serial/port_table.h"

#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <vector>

namespace korvian {

// A pseudo-terminal the program opens itself (raw mode): it keeps the master side, and other
// programs open the slave through a link such as "Data/VirtualPort/COM20".
class PtyEndpunkt {
 public:
  // Creates the PTY and the link (a stale link is replaced); none with `fehler` set on failure.
  static std::unique_ptr<PtyEndpunkt> anlegen(const QString& link, QString* fehler);
  ~PtyEndpunkt();
  PtyEndpunkt(const PtyEndpunkt&) = delete;
  PtyEndpunkt& operator=(const PtyEndpunkt&) = delete;

  int master() const { return master_; }
  const QString& slave() const { return slave_; }
  const QString& link() const { return link_; }

 private:
  PtyEndpunkt(int master, int gehaltenerSlave, QString slave, QString link);

  int master_;
  int gehaltenerSlave_;  // kept open so the master never sees a hang-up while no one listens
  QString slave_;
  QString link_;
};

// The "driver" between PTYs: what arrives on a source is copied to its targets. Bytes for a
// target whose reader does not keep up are dropped, as on a serial line.
class PtyWeiche : public QObject {
 public:
  explicit PtyWeiche(QObject* parent = nullptr) : QObject(parent) {}
  ~PtyWeiche() override;
  void verbinden(const PtyEndpunkt& quelle, QList<const PtyEndpunkt*> ziele);

 private:
  void weiterleiten(int quelle, const QList<int>& ziele);

  std::vector<std::unique_ptr<QSocketNotifier>> melder_;
};

// The virtual COM port pair: this program's port and the port an outside navigation program
// opens, bytes passed both ways. Publishes the driver values the connection set-up reads
// (HKEY_LOCAL_MACHINE, instance 0000 of "MULTIPORTSERIAL", ActiveService "vCOM", PortNumber1
// this program's port, PortNumber2 the other) and removes them again.
class VirtuellesPortpaar {
 public:
  static inline const QString kInstanzKey =
      QStringLiteral("System\\CurrentControlSet\\Enum\\Root\\MULTIPORTSERIAL\\0000");

  static std::unique_ptr<VirtuellesPortpaar> anlegen(const ComPortTabelle& tabelle, int eigenerPort,
                                                     int naviPort, QString* fehler);
  ~VirtuellesPortpaar();

 private:
  VirtuellesPortpaar() = default;

  std::unique_ptr<PtyEndpunkt> eigener_;
  std::unique_ptr<PtyEndpunkt> navi_;
  PtyWeiche weiche_;
};

// The splitter: what this program writes to the input port reaches up to eight output ports.
// Publishes the driver values (HKEY_LOCAL_MACHINE "...\Services\XPort\Parameters": DWORD Port0
// the input, Port1..Port8 the outputs, 0 for none) and removes them again.
class PtySplitter {
 public:
  static inline const QString kParameterKey =
      QStringLiteral("System\\CurrentControlSet\\Services\\XPort\\Parameters");
  static constexpr int kMaxAusgaenge = 8;

  static std::unique_ptr<PtySplitter> anlegen(const ComPortTabelle& tabelle, int eingang,
                                              const QList<int>& ausgaenge, QString* fehler);
  ~PtySplitter();

 private:
  PtySplitter() = default;

  std::unique_ptr<PtyEndpunkt> eingang_;
  std::vector<std::unique_ptr<PtyEndpunkt>> ausgaenge_;
  PtyWeiche weiche_;
};

}  // namespace korvian
