#pragma once

#include "platform/serial/forwarding_setup.h"

#include <QList>
#include <QString>

namespace korvian {

// The ports of a splitter: its input and up to eight outputs, COM numbers among the virtual
// ports.
struct SplitterWahl {
  int eingang = 0;
  QList<int> ausgaenge;

  bool operator==(const SplitterWahl&) const = default;
};

// The splitter set-up of the settings menu: stores the chosen ports below
// `Software\Korvian\Ports` and re-creates the splitter through the operation the GPS loop uses
// when it connects. A set-up the port layer refuses leaves the previous one stored and running.
class SplitterEinrichtung {
 public:
  explicit SplitterEinrichtung(SplitterAufbau& aufbau) : aufbau_(aufbau) {}

  // The stored set-up (input 0 when none is stored).
  static SplitterWahl gespeichert();
  // Why a choice cannot serve; empty when it can: the input and every output a virtual port,
  // one to eight outputs, no port twice.
  static QString pruefen(const SplitterWahl& wahl);

  // Stores and brings up the splitter; false with `fehler` set when it was refused.
  bool einrichten(const SplitterWahl& wahl, QString* fehler);

 private:
  static void speichern(const SplitterWahl& wahl);

  SplitterAufbau& aufbau_;
};

}  // namespace korvian
