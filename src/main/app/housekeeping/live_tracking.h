#pragma once

#include <QString>

#include <array>
#include <QStringList>

namespace korvian {

class Clock;
class ClockShift;
class InternetTransfers;
class NoticeSink;
class TemplateEnvironment;
struct GpsFix;
struct SettingsArrays;

// What live tracking reads of the main window and the program.
class TrackingFenster {
 public:
  virtual ~TrackingFenster() = default;
  virtual bool trackingAktiv() const = 0;  // menu item "Tracking aktiv" ticked
  virtual bool InternetVerbunden() = 0;
  virtual void pause(int ms) = 0;          // `GPSWindow.Pause`
  virtual void debug(const QString& zeile) = 0;  // debug mode only
  // The maker's web server ("https://host"); empty while none is configured.
  virtual QString trackingServer() const = 0;
};

// The fix as tracking sees it.
struct TrackingLage {
  const GpsFix& fix;
  int FixQualitaet = 0;
  bool logWiedergabe = false;
};

// Live tracking: the `WorkTimer` tick, `GPS_Tracking` and the answer handler of `EventDownload2`.
// Positions go to the tracking scripts of the maker's server, at once (online) or collected in
// Log/Tracking.csv and sent in batches of at most 20 (offline). The account's password is in
// the request's address only: it is percent-encoded there, and the address goes to no log,
// notice or error text. A server is used over https, or over http only on a loopback address.
class LiveTracking {
 public:
  struct Dienste {
    SettingsArrays& settings;
    const TemplateEnvironment& vorlagen;
    NoticeSink& hinweise;
    InternetTransfers& transfers;
    const ClockShift& zeit;  // now without the program's clock shift
    const Clock& uhr;        // tick count
    TrackingFenster& fenster;
  };

  LiveTracking(Dienste dienste, QString programmPfad)
      : d_(dienste), programmPfad_(std::move(programmPfad)) {}

  void WorkTimer_Timer(const TrackingLage& lage);
  // ForceUpload sends even when nothing is due; ForceDownload sends synchronously and also when
  // the online test fails.
  void GPS_Tracking(const TrackingLage& lage, bool ForceUpload, bool ForceDownload);
  void EventDownload2_InetDownload(quint8 Ergebnis, int Ziel);

 private:
  struct Stapel {
    std::array<QStringList, 6> felder;  // dates, times, longitudes, latitudes, speeds, altitudes
    int n = 0;              // lines taken
    int gelesen = 0;        // lines read
  };
  QString datei(const QString& name) const;
  QString basisAdresse() const;
  Stapel stapelLesen();
  QString einzelAnfrage(const QString& breite, const QString& laenge, const GpsFix& fix) const;
  QString stapelAnfrage(const Stapel& stapel) const;
  QString konto() const;
  void zeileAnhaengen(const GpsFix& fix, const QString& breite, const QString& laenge);
  void gesendeteEntfernen();
  void fehler(const QString& zusatz);
  bool ohneServerMelden();

  Dienste d_;
  QString programmPfad_;
  QStringList gesendet_;  // the lines of the batch on its way
  bool ohneServerGemeldet_ = false;
  bool warAktiv_ = false;
};

}  // namespace korvian
