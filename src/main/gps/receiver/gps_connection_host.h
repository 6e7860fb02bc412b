#pragma once

#include <QDateTime>
#include <QString>

#include <QtGlobal>

#include <array>
#include <optional>

namespace korvian {

// The menus of the main window the connection reads and writes.
enum class GpsMenue { Menu, MGPS, MLog, MOber, MExtra };

// The main window's timers the connection switches.
enum class GpsTimer { CommTimer, AblaufTimer, SplitterTimer, WorkTimer, PlayerTimer };

// What the port search needs of the main window.
class PortSucheFenster {
 public:
  virtual ~PortSucheFenster() = default;
  virtual QString titel() const = 0;
  virtual void setzeTitel(const QString& titel) = 0;          // `SetzeCaption`
  virtual QString rohdaten() const = 0;                       // label `GPS_Daten`
  virtual void setzeRohdaten(const QString& text) = 0;
  virtual void neuZeichnen() = 0;                             // `GDIZeichnen`
  virtual void ereignisse() = 0;                              // pending events processed
  virtual void pause(int ms) = 0;                             // `GPSWindow.Pause`
  virtual void debug(const QString& zeile) = 0;               // `SystemAPI.DebugAusgabe`
  virtual void timerSchalten(GpsTimer timer, bool an) = 0;
  virtual void timerIntervall(GpsTimer timer, int ms) = 0;
};

// The main window as the connection sees it: menus, timers, labels, notices, boxes and file
// dialogs (through the window's prompt interface).
class GpsVerbindungsFenster : public PortSucheFenster {
 public:
  enum class Symbol { Information, Kritisch };

  virtual void hinweis(const QString& text, int kategorie, bool ton, int sekunden) = 0;
  virtual void meldung(Symbol symbol, const QString& titel, const QString& text) = 0;
  virtual bool shiftGehalten() const = 0;
  virtual void gpsStatus(const QString& text) = 0;            // label `GPS_Status`
  virtual void kilometerText(const QString& text) = 0;        // label `Kilometer`

  virtual QString menueText(GpsMenue menue, int index) const = 0;
  virtual void setzeMenueText(GpsMenue menue, int index, const QString& text) = 0;
  virtual void setzeMenueAktiv(GpsMenue menue, int index, bool aktiv) = 0;
  virtual bool menueHaken(GpsMenue menue, int index) const = 0;
  virtual void setzeMenueHaken(GpsMenue menue, int index, bool haken) = 0;

  virtual bool timerLaeuft(GpsTimer timer) const = 0;

  // A language text with "#1" filled (`SystemAPI.TextVorlage`).
  virtual QString textVorlage(const QString& vorlage, const QString& wert) const = 0;

  // File dialogs: the chosen path, none on cancel.
  virtual std::optional<QString> dateiSpeichern(const QString& vorschlag, const QString& filter,
                                                const QString& ordner) = 0;
  virtual std::optional<QString> dateiOeffnen(const QString& filter, const QString& ordner) = 0;
};

// The display hooks of the instrument display.
class GpsAnzeigeHaken {
 public:
  virtual ~GpsAnzeigeHaken() = default;
  // Connecting: label editing off, profile write positions and widths, the lowest altitude, the
  // maximum and mean speed and its sample count back to 0.
  virtual void verbindungBeginnt() = 0;
  // The loop state of a new connection: GPS speed and altitude 0, the lowest altitude 10000,
  // the statistics start time 0.
  virtual void schleifeBeginnt() = 0;
  // Disconnected: the GPS speed 0, and the display shows no value of the receiver as current.
  virtual void gpsTempoNull() = 0;
};

// The traffic receiver's station table (`SenderTabelle`, `SenderNr`) and the record list.
class VerkehrsSender {
 public:
  virtual ~VerkehrsSender() = default;
  // Playback: the record list emptied, station 1 at 87.5 MHz named "________", search round 1.
  virtual void fuerWiedergabe() = 0;
  // No station chosen, or station 1 never tuned.
  virtual bool tabelleNeuNoetig() const = 0;
  // Station 0 chosen, search round 1, stations 1..4 at these frequencies (MHz).
  virtual void tabelleNeu(const std::array<double, 4>& megahertz) = 0;
  // The frequency of the chosen station, MHz.
  virtual double gewaehlteFrequenz() const = 0;
  // The receiver's time stamp (tick count) of the station search.
  virtual void empfaengerZeit(qint64 tickMs) = 0;
  // When the internet traffic file was last fetched (`TMCLetzterDownload`).
  virtual void letzterDownload(const QDateTime& zeit) = 0;
};

// Windows and services of other parts the menus open or call.
class GpsVerbindungsDienste {
 public:
  virtual ~GpsVerbindungsDienste() = default;
  virtual bool andereInstanzLaeuft() const = 0;                 // the instance test
  virtual void logAuswertenZeigen() = 0;                         // `LogAuswerten`, modal
  virtual void statistikZeigen(bool vomHauptfenster) = 0;        // `Statistik`, not modal
  virtual void GPS_Tracking(bool senden, bool stumm) = 0;
  virtual bool einteilungAendernAktiv() const = 0;               // `MTMaus` item 1 ticked
  virtual void MTMaus_Click(int index) = 0;
  virtual void lautstaerkeReferenzMerken() = 0;                  // wave volume reference
  virtual void poiBoxZuruecksetzen() = 0;                        // the POI box's edges 0
  // Programs 1..4: the command-start operation of the media players (no shell).
  virtual void befehlStarten(const QString& befehl) = 0;
};

}  // namespace korvian
