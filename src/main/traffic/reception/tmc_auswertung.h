#pragma once

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/shell/languages/language_texts.h"
#include "main/traffic/reception/rds_gruppe.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvian {

class MeldungsListe;
struct SettingsArrays;

// `TMC_Daten` of the message decoding: country, location, event as decimal text, diversion or
// first-group flag, direction, extent, duration or continuity index, F flag, programme reference.
using TmcDatenFunktion = std::function<QString(quint8, qint32, const QString&, qint32, quint8, quint8, quint8, quint8,
                                               const QString&)>;

// What the group assembly works with; the main window owns all of it.
struct TmcAuswertungsUmgebung {
  VerkehrsZustand& zustand;
  MeldungsListe& liste;
  TmcDatenFunktion tmcDaten;
  const LanguageTexts& texte;
  const SettingsArrays& einstellungen;
  const Clock& uhr;                       // the millisecond tick of the deadlines
  const ClockShift& pcZeit;               // PC time without the program's clock shift
  HinweisFunktion hinweis;
  QByteArray& emulPuffer;                 // `TMCEmulPuffer`, forwarded with the next GGA
  std::function<void(const QString&)> rdsInfo;       // caption of the main window's RDS label
  std::function<void(const QString&)> fensterTitel;  // caption of the traffic window
  std::function<void()> sortieren;                   // `TMCInfo.TMC_sortieren`
  std::function<QString()> playerTitel;              // title of the media player, "" none
  std::function<bool()> eingebettet;                 // the program runs embedded
  std::function<bool()> logWiedergabe;               // a GPS log is being played back
  std::function<bool()> portPaarInstalliert;         // the virtual port pair is installed
};

// Where a record comes from.
enum class TmcQuelle { Empfaenger = 0, Internet = 1, Pseudo = 2 };

// `GPSWindow.TMC_Auswerten`: turns receiver records into station names, radiotext, the RDS clock
// and traffic messages, assembles multi-group messages and removes expired ones.
class TmcAuswertung {
 public:
  explicit TmcAuswertung(TmcAuswertungsUmgebung umgebung) : u_(std::move(umgebung)) {}

  // One record; "Search", "Warten" or "" only refresh the RDS label.
  void TMC_Auswerten(const QByteArray& TMCtxt, TmcQuelle quelle);

  // The caption of the RDS label for `TMCtxt` ("Warten" shows the waiting text).
  QString rdsBeschriftung(const QByteArray& TMCtxt) const;

 private:
  void frequenzSatz(const QByteArray& satz);
  void verkehrsGruppe(const RdsGruppe& g, TmcQuelle quelle);
  void ersteGruppe(const RdsGruppe& g, int land);
  void folgeGruppe(const RdsGruppe& g, int land);
  void ablaufPruefen();
  void nichtGenommen(const RdsGruppe& g, int land);
  void statusZeileZuruecknehmen();
  void uhrGruppe(const RdsGruppe& g);
  void tmcKennung(const RdsGruppe& g);
  void radiotext(const RdsGruppe& g);
  void sendername(const RdsGruppe& g);
  void wiedergabeRegeln(const RdsGruppe& g);
  int vertrauteTabelle(const RdsGruppe& g) const;
  void meldungGeben(const QString& hinweis);
  void beschriften(const QByteArray& TMCtxt);
  qint64 tick() const { return u_.uhr.tickMs(); }
  QString text(int nummer) const { return u_.texte.text(nummer, kMessageColumn); }

  static constexpr int kDeutschland = 13;  // country code of the German services

  TmcAuswertungsUmgebung u_;
  // The traffic window's caption holds the status line of a message not taken.
  bool statusImTitel_ = false;
};

}  // namespace korvian
