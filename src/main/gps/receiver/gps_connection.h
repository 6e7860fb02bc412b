#pragma once

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/receiver/gps_connection_host.h"
#include "main/shell/gps_values/gps_connection_state.h"
#include "main/gps/receiver/gps_loop_connection.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/receiver/gps_settings.h"
#include "main/gps/logs/log_lines.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/logs/nmea_log.h"
#include "main/gps/receiver/port_search.h"
#include "platform/serial/forwarding_setup.h"

#include <functional>

namespace korvian {

// What the connection works on; every member outlives it.
struct GpsVerbindungsTeile {
  const W32Comms& comms;
  GpsPorts& ports;
  GpsVerbindungsStand& stand;
  GpsEinstellungen& einstellungen;
  GpsVerbindungsFenster& fenster;
  GpsAnzeigeHaken& anzeige;
  VerkehrsSender& sender;
  GpsVerbindungsDienste& dienste;
  NmeaPuffer& puffer;
  NmeaAuswertung& auswertung;
  NmeaLog& log;                 // the recording (`LogAktiv` while open)
  NmeaLogZeilen& wiedergabe;    // the log played back
  const Clock& clock;
  const ClockShift& zeit;
  SplitterAufbau& splitter;
  PortpaarAufbau& portpaar;
};

// The GPS menu, the connection set-up with its port search, and the recording and Extras menus
// of the main window. The loop's evaluation is called through `NMEA_Auswertung`; the loop
// reaches the connection through its interface.
class GpsConnection final : public GpsLoopConnection {
 public:
  explicit GpsConnection(const GpsVerbindungsTeile& teile);

  // 2 connect or disconnect, 4 pause or resume, 8 "AutoStart".
  void MGPS_Click(int index) override;
  // Starts the loop (or, with a display order, refreshes once).
  void Ablauf();
  // Opens the ports and resets the loop state; the connection step it leaves.
  int NMEA_INIT() override;
  // Finds and checks the GPS port and leaves the connection off.
  void ComCheck();
  // The receiver is received: the title no longer says that the connection is being made.
  void empfangBeginnt();
  void ComPortAuto() { suche_.ComPortAuto(); }

  void MLOG_Click(int index) override;
  void MExtra_Click(int index);
  void Kilometer_DblClick();

  bool LogAktiv() const { return teile_.log.offen(); }

  // The played-back log reached its end: it is closed and the recording and playback items are
  // enabled again.
  void wiedergabeSchliessen();
  // Back to live reception after playback; the track store is emptied and writable again.
  void wiedergabeVerlassen();

  // GpsLoopConnection
  bool verbunden() const override;
  bool ComOeffnen(ComPortRec& port) override;
  void ComSchliessen(ComPortRec& port) override;
  void ComSchreiben(ComPortRec& port, QByteArrayView daten) override;
  void standortdienstNeu() override;
  void standortdienstFreigeben() override;
  PortSuche& portSuche() { return suche_; }

  // `GPSWindow.NMEA_Auswertung`, the loop's evaluation.
  std::function<void()> NMEA_Auswertung;

  static inline const QString kLogFehler = QStringLiteral("Error Record LOG-File");
  static inline const QString kLogFilter = QStringLiteral("Log (*.log,*.txt,*.*)|*.log;*.txt;*.*");

 private:
  void verbinden();
  void trennen();
  void pauseUmschalten();

  void tagesReset();
  void aufzeichnungVorbereiten();
  void programmeStarten();

  void virtuellerPort();
  void splitterPort();
  void zweiteInstanz(bool splitterSchonOffen);
  bool gpsPortWaehlen();
  // Nothing to open: no port found and no TMC receiver of its own.
  enum class GpsPortOeffnung { Offen, Fehlgeschlagen, NichtsZuOeffnen };
  GpsPortOeffnung gpsPortOeffnen();
  void tmcPortOeffnen();
  void verkehrsEmpfaengerStarten();
  void schleifenZustand();

  void aufzeichnungStarten();
  void aufzeichnungStoppen();
  void logDateiWaehlen();
  void logAuswerten();
  void logWiedergeben();
  void wiedergabeAufheben();
  void trackSpeicherLeeren();
  void trackingUmschalten();

  QString text(int zeile, int spalte) const { return teile_.einstellungen.text(zeile, spalte); }
  bool wiedergabe() const { return !teile_.stand.LogAbspielDatei.isEmpty(); }
  void hinweis(const QString& text, int kategorie) { teile_.fenster.hinweis(text, kategorie, true, 120); }
  void hakenUmschalten(GpsMenue menue, int index);
  QString logOrdner() const;
  QString zeitName() const;  // "yyyymmdd_hhnn.log", time without the clock shift

  GpsVerbindungsTeile teile_;
  PortSuche suche_;
};

}  // namespace korvian
