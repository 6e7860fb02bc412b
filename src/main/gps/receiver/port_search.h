#pragma once

#include "main/gps/receiver/gps_connection_host.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/receiver/gps_settings.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>

namespace korvian {

// What the data heard on a probed port showed.
struct PortProbe {
  int ergebnis = 0;          // 0 nothing, -2 modem, 10 NMEA, 24/25 one or two SiRF frame boundaries
  bool sirfStatus = false;   // the SiRF status pattern
  bool tmcEmpfaenger = false;  // a TMC receiver's answer to the modem probe
  int saetze = 0;            // NMEA sentences of known types counted
};

// Classifies the data `b` heard so far (the probe loop's buffer); `b` is emptied once it framed
// a sentence.
void probeAuswerten(QByteArray& b, PortProbe& probe);

// The port and receiver search (`ComPortAuto`), and the presence scan with `Suchmodus`.
class PortSuche {
 public:
  PortSuche(const W32Comms& comms, GpsPorts& ports, GpsVerbindungsStand& stand,
            GpsEinstellungen& einstellungen, PortSucheFenster& fenster)
      : comms_(comms), ports_(ports), stand_(stand), einstellungen_(einstellungen),
        fenster_(fenster) {}

  void ComPortAuto();

  // 0 to be probed, 1 not openable in this search, 2 never probed (forwarding port or modem).
  std::array<int, 31> PortStatus{};
  bool Suchmodus = false;
  int ProbeZaehler = 0;

  // The location service; tests hand in a fake.
  std::function<std::unique_ptr<Standortdienst>()> standortdienstAnlegen;
  std::function<bool()> standortQuelleVorhanden;

  static constexpr int kListenRunden = 10;

 private:
  bool bekannterPort();
  bool standortdienstZuerst();
  void standortdienstWaehlen();
  // Probes port n at the current rate and gives its result; the port stays open only for a
  // receiver found.
  int probe(int n, int& rundenMarke);
  void titelOhneSuche();
  void rohdatenAnhaengen(const QString& text);
  QString text(int zeile, int spalte) const { return einstellungen_.text(zeile, spalte); }

  const W32Comms& comms_;
  GpsPorts& ports_;
  GpsVerbindungsStand& stand_;
  GpsEinstellungen& einstellungen_;
  PortSucheFenster& fenster_;
};

}  // namespace korvian
