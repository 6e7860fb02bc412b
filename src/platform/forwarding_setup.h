#pragma once

#include "platform/port_table.h"
#include "platform/pty_port.h"

#include <QList>
#include <QString>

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
};

// The same for the virtual port pair.
class PortpaarAufbau {
 public:
  virtual ~PortpaarAufbau() = default;
  virtual bool hochfahren() = 0;
  virtual void herunterfahren() = 0;
};

// The set-up both read, text values below `Software\Korvian\Ports` (HKEY_CURRENT_USER):
// "SplitterInput" and "SplitterOutputs" (COM numbers, the outputs separated by commas),
// "PairPort" (this program's side) and "PairNaviPort" (the navigation program's side).
struct WeiterleitungsEinrichtung {
  static inline const QString kSplitterEingang = QStringLiteral("SplitterInput");
  static inline const QString kSplitterAusgaenge = QStringLiteral("SplitterOutputs");
  static inline const QString kPaarEigener = QStringLiteral("PairPort");
  static inline const QString kPaarNavi = QStringLiteral("PairNaviPort");

  int splitterEingang = 0;        // 0: none stored
  QList<int> splitterAusgaenge;
  int paarEigener = 0;
  int paarNavi = 0;

  static WeiterleitungsEinrichtung lesen();
  void schreiben() const;

  bool splitterGespeichert() const { return splitterEingang > 0 && !splitterAusgaenge.isEmpty(); }
  bool paarGespeichert() const { return paarEigener > 0 && paarNavi > 0; }
};

// The default until the menus fill it: the landed PTY splitter from the stored values.
class GespeicherterSplitter final : public SplitterAufbau {
 public:
  explicit GespeicherterSplitter(const ComPortTabelle& tabelle) : tabelle_(tabelle) {}
  bool hochfahren() override;
  void herunterfahren() override;
  // Why the last bring-up failed; empty after success or with nothing stored.
  const QString& fehler() const { return fehler_; }

 private:
  const ComPortTabelle& tabelle_;
  std::unique_ptr<PtySplitter> splitter_;
  int eingang_ = 0;
  QList<int> ausgaenge_;
  QString fehler_;
};

// The default until the system check fills it: the landed PTY pair from the stored values.
class GespeichertesPortpaar final : public PortpaarAufbau {
 public:
  explicit GespeichertesPortpaar(const ComPortTabelle& tabelle) : tabelle_(tabelle) {}
  bool hochfahren() override;
  void herunterfahren() override;
  const QString& fehler() const { return fehler_; }

 private:
  const ComPortTabelle& tabelle_;
  std::unique_ptr<VirtuellesPortpaar> paar_;
  int eigener_ = 0;
  int navi_ = 0;
  QString fehler_;
};

}  // namespace korvian
