#pragma once

#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvian {

// Brings the splitter up from its stored set-up and takes it down. While it is up it publishes
// its driver values; a splitter that is not up reads as driver value 99.
class SplitterAufbau {
 public:
  virtual ~SplitterAufbau() = default;
  // Up after the call when a set-up is stored and could be built; a splitter that is up with
  // the stored set-up stays as it is.
  virtual bool hochfahren() = 0;
  virtual void herunterfahren() = 0;
  // Why the last bring-up failed; empty after success or with nothing stored.
  virtual QString fehler() const = 0;
};

// The same for the virtual port pair.
class PortpaarAufbau {
 public:
  virtual ~PortpaarAufbau() = default;
  virtual bool hochfahren() = 0;
  virtual void herunterfahren() = 0;
  virtual QString fehler() const = 0;
};

// The set-up both read, text values below `Software\Korvian\Ports` (HKEY_CURRENT_USER):
// "SplitterInput" and "SplitterOutputs" (COM numbers, the outputs separated by commas),
// "PairPort1" (this program's side) and "PairPort2" (the navigation program's side); no pair when
// they are absent.
struct WeiterleitungsEinrichtung {
  static inline const QString kSplitterEingang = QStringLiteral("SplitterInput");
  static inline const QString kSplitterAusgaenge = QStringLiteral("SplitterOutputs");
  static inline const QString kPaarEigener = QStringLiteral("PairPort1");
  static inline const QString kPaarNavi = QStringLiteral("PairPort2");

  int splitterEingang = 0;        // 0: none stored
  QList<int> splitterAusgaenge;
  int paarEigener = 0;
  int paarNavi = 0;

  static WeiterleitungsEinrichtung lesen();
  void schreiben() const;

  bool splitterGespeichert() const { return splitterEingang > 0 && !splitterAusgaenge.isEmpty(); }
  bool paarGespeichert() const { return paarEigener > 0 && paarNavi > 0; }
};

// A driver kept up while its stored ports stay the same, re-created when they change.
template <typename Aufbau, typename Treiber>
class GespeicherterTreiber : public Aufbau {
 public:
  // The driver's ports in the stored set-up; empty when none is stored.
  using Ports = std::function<QList<int>(const WeiterleitungsEinrichtung&)>;
  using Anlegen = std::function<std::unique_ptr<Treiber>(const QList<int>& ports, QString* fehler)>;

  GespeicherterTreiber(Ports ports, Anlegen anlegen) : ports_(std::move(ports)), anlegen_(std::move(anlegen)) {}

  bool hochfahren() override {
    const QList<int> ports = ports_(WeiterleitungsEinrichtung::lesen());
    fehler_.clear();
    if (treiber_ && !ports.isEmpty() && ports == laufendePorts_) return true;
    herunterfahren();
    if (ports.isEmpty()) return false;
    treiber_ = anlegen_(ports, &fehler_);
    if (treiber_) laufendePorts_ = ports;
    return treiber_ != nullptr;
  }
  void herunterfahren() override {
    treiber_.reset();
    laufendePorts_.clear();
  }
  QString fehler() const override { return fehler_; }

 private:
  Ports ports_;
  Anlegen anlegen_;
  std::unique_ptr<Treiber> treiber_;
  QList<int> laufendePorts_;
  QString fehler_;
};

// The default until the menus fill it: the landed PTY splitter from the stored values.
class GespeicherterSplitter final : public GespeicherterTreiber<SplitterAufbau, PtySplitter> {
 public:
  explicit GespeicherterSplitter(const ComPortTabelle& tabelle);
};

// The default until the system check fills it: the landed PTY pair from the stored values.
class GespeichertesPortpaar final : public GespeicherterTreiber<PortpaarAufbau, VirtuellesPortpaar> {
 public:
  explicit GespeichertesPortpaar(const ComPortTabelle& tabelle);
};

}  // namespace korvian
