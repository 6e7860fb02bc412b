#pragma once

#include <QByteArray>
#include <QString>

namespace korvian {

class Clock;
class ClockShift;
class StepRunner;
struct SettingsArrays;

// The state of the GPS loop and the main window the tick reads.
struct HaushaltLage {
  bool gpsAktiv = false;
  int fixQualitaet = 0;
  int ausfallZaehler = 0;
  bool ablaufTimerAn = false;
  int ablaufIntervall = 0;  // ms
  bool tmcAktiv = false;    // traffic receiver records seen
  int virtPortNr = 99;
  bool debug = false;
};

// The main window and its services as the housekeeping tick uses them.
class HaushaltFenster {
 public:
  virtual ~HaushaltFenster() = default;
  virtual HaushaltLage lage() const = 0;
  virtual void GDIZeichnen() = 0;
  // The tray picture: image n of the traffic window's image list (1..10 fix, 11/12 no fix, 13 no data).
  virtual void trayBild(int bild) = 0;
  virtual bool minimiert() const = 0;
  // Tray tip := window caption, icon := tray picture.
  virtual void trayAktualisieren() = 0;
  // "Als Symbol immer vorne" ticked and no navigation announcement running.
  virtual bool symbolVorneAn() const = 0;
  // Another program's window in front: remember it, load the touch bar, bring it back forward.
  virtual void symbolVorne() = 0;
  // The alternative design is loaded and the touch bar was minimized with its own button.
  virtual bool vordergrundNoetig() const = 0;
  virtual void imVordergrundHalten() = 0;
  virtual bool hinweiseWarten() const = 0;  // the notice queue holds notices
  virtual void playerFensterSuchen() = 0;    // player application and audio programs by title
  virtual void ankunftszeit() = 0;           // `Navigation.Ankunftszeit(0)`
  virtual int positionsLinkIntervall() const = 0;  // minutes, [GPS_URL] Interval
  virtual void positionsLink() = 0;          // newest line of the position link file
  // Forwarding while the loop is stopped.
  virtual QByteArray& TMCEmulPuffer() = 0;
  virtual QByteArray SplitterBlock() const = 0;
  virtual bool virtPortOffen() const = 0;
  virtual bool splitterOffen() const = 0;
  virtual void virtPortSchreiben(const QByteArray& daten) = 0;  // at most 512 bytes
  virtual void splitterSchreiben(const QByteArray& daten) = 0;  // all of it
  virtual void debug(const QString& zeile) = 0;
};

// The larger tasks of the tick, each with its own rules.
class HaushaltAufgaben {
 public:
  virtual ~HaushaltAufgaben() = default;
  virtual void naviWatch(int S) = 0;       // navigation-program watch (even seconds)
  virtual void senderSaetze(int S) = 0;    // emulated receiver records
  virtual void verkehr(int S) = 0;         // traffic block and internet traffic file
  virtual void tagNacht(int S) = 0;        // day and night brightness
  virtual void poiWarnungen(int S) = 0;    // POI and way-point warnings (S not 0)
};

// The tick of `SplitterTimer`: the housekeeping of the main program in its fixed order. Every
// step runs trapped; a failing step is skipped and the tick goes on.
class HaushaltTakt {
 public:
  HaushaltTakt(const SettingsArrays& settings, HaushaltFenster& fenster, HaushaltAufgaben& aufgaben,
               const Clock& uhr, const ClockShift& zeit, StepRunner& schritte)
      : settings_(settings), fenster_(fenster), aufgaben_(aufgaben), uhr_(uhr), zeit_(zeit), schritte_(schritte) {}

  void Tick();
  int trayNummer() const { return trayNummer_; }

 private:
  void trayBild(const HaushaltLage& lage);
  void positionsLink(int S);
  void weiterleiten(const HaushaltLage& lage);

  const SettingsArrays& settings_;
  HaushaltFenster& fenster_;
  HaushaltAufgaben& aufgaben_;
  const Clock& uhr_;
  const ClockShift& zeit_;
  StepRunner& schritte_;
  int trayNummer_ = 0;
};

}  // namespace korvian
