#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace korvian {

class Clock;
class ClockShift;
class MeldungsListe;
class NoticeSink;
struct LanguageTexts;
struct SettingsArrays;
struct VerkehrsZustand;

// The traffic window, the traffic table and the reading loop as the traffic block sees them.
class VerkehrsFenster {
 public:
  virtual ~VerkehrsFenster() = default;
  virtual void TMC_Meld_aktualisieren(int index) = 0;    // distance and angle of one entry
  virtual void TMC_Auswerten(const QByteArray& satz) = 0;  // one internet record (source 1)
  virtual void TMC_sortieren() = 0;
  virtual void TMC_Meldungen_anzeigen() = 0;               // refreshes the list and the caption
  virtual bool sichtbar() const = 0;
  virtual bool picListLeer() const = 0;
  virtual bool miniPoiGezeigt() const = 0;
  virtual QString titel() const = 0;
  virtual void setzeTitel(const QString& titel) = 0;
  virtual void keineMeldungen() = 0;                        // caption text (25, 1), red icon
  virtual void radioLogo(const QString& datei) = 0;         // drawn stretched into `RadioPic`
  virtual void command8Titel(const QString& titel) = 0;
  virtual void geschwindigkeitsZeile(bool ohneFix) = 0;     // the GPS status, else the speed
  virtual void tmcEingabe(const QByteArray& saetze) = 0;    // appended to `TMCEingabe`
};

// The download of the internet traffic file through the object held in `EventDownload`.
class VerkehrsDownload {
 public:
  virtual ~VerkehrsDownload() = default;
  virtual bool gehalten() const = 0;
  // A new object bound to the download handler, then the asynchronous download (target 1).
  virtual bool starten(const QString& url, const QString& datei) = 0;
  virtual bool InternetVerbunden() = 0;
  // The maker's web server ("https://host"); empty while none is configured.
  virtual QString server() const = 0;
};

// What one run reads of the program.
struct VerkehrsLage {
  int S = 0;
  int sekunde = 0;
  int ausfallZaehler = 0;
  bool eingebettet = false;
  bool tmcAktiv = false;
  int virtPortNr = 99;
  int fixQualitaet = 0;
};

// The traffic block of the housekeeping tick: distances and age of the messages, their sort,
// the internet traffic file (when it is due, its download and the replay of its groups, three a
// tick, with a pause of 20 ticks between replays), and the traffic window's caption, radio logo
// and speed line. `InternetTMCStatus` is the traffic state's replay index.
class VerkehrsTakt {
 public:
  struct Dienste {
    const SettingsArrays& settings;
    VerkehrsZustand& verkehr;
    MeldungsListe& meldungen;
    const LanguageTexts& texte;
    NoticeSink& hinweise;
    const Clock& uhr;          // tick count
    const ClockShift& zeit;    // now without the program's clock shift
    VerkehrsFenster& fenster;
    VerkehrsDownload& download;
  };

  VerkehrsTakt(Dienste dienste, QString programmPfad) : d_(dienste), programmPfad_(std::move(programmPfad)) {}

  void schritt(const VerkehrsLage& lage);

  // Age of the youngest traffic message (days), none until first computed.
  std::optional<double> MeldungsAlter;

 private:
  void entfernungen(const VerkehrsLage& lage);
  bool faellig(const VerkehrsLage& lage);
  // Starts the download when due or asked for; false when nothing more happens in this tick.
  enum class Start { Keiner, Gestartet, Gesperrt };
  Start starten(const VerkehrsLage& lage, bool due);
  void wiedergabe();
  void senderEintraege(int status);
  void fensterZeigen(const VerkehrsLage& lage);
  void logo(const VerkehrsLage& lage);
  QString logoDatei(const QString& name) const;
  int& status();

  Dienste d_;
  QString programmPfad_;
};

}  // namespace korvian
