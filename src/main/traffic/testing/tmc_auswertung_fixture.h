/*
 * Test stand that runs a TmcAuswertung on in-memory state with a manual clock. A record given to
 * empfangen() goes to TMC_Auswerten(), and the results land in plain members: decoding calls in
 * aufrufe, notices in hinweise, the label in rdsInfo and the caption in fensterTitel. The assembly
 * is built on first use, so tmcDaten has to be assigned before the first call of auswertung() or
 * empfangen(). Values such as wiedergabe and playerTitel are read through lambdas and may change
 * between records.
 */
#pragma once

// The group assembly with a manual clock, fake captions, notices and a recording decoding.

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/tmc_auswertung.h"
#include "platform/machine/system_clock_setter.h"

#include <memory>
#include <vector>

namespace korvian::testing {

// The recording lambdas fill this by position, so the field order must match the argument order
// there; two swapped int fields would still compile.
struct TmcDatenAufruf {
  int land, location;
  QString event;
  int diversion, direction, extent, duration, mGroup;
  QString pi;
};

struct TmcAuswertungsHinweis {
  QString text;
  int kategorie;
};

// A record of blocks A to D.
inline QByteArray rdsSatz(quint16 a, quint16 b, quint16 c, quint16 d) { return RdsGruppe{a, b, c, d}.satz(); }

class TmcAuswertungsStand {
 public:
  TmcAuswertungsStand() {
    // Creates indices 0 to 299 up front, because a QList does not grow on indexed access.
    einstellungen.EinstWerte[1] = QStringList(300, QString());
    einstellungen.EinstCheck = QList<bool>(300, false);
    texte.SprachTexte[83][kMessageColumn] = QStringLiteral("Land #1");
    texte.SprachTexte[135][kMessageColumn] = QStringLiteral("Warten");
    // With row 1 as set below, rdsBeschriftung() turns this into the name followed by "87.5 MHz A
    // 1".
    texte.SprachTexte[136][kMessageColumn] = QStringLiteral("#1 #2 MHz #3 #4");
    texte.SprachTexte[169 + 10][kMessageColumn] = QStringLiteral("Popmusik für alle");
    SenderZeile& erster = zustand.SenderTabelle[1];
    erster.abstimmung = -5;
    erster.frequenz = 875;
  }

  // The decoding; by default it records each call and gives `antwort` back.
  TmcDatenFunktion aufzeichnen() {
    // The reply is read at the time of each call, so a test can change `antwort` between records.
    return [this](quint8 land, qint32 location, const QString& event, qint32 diversion, quint8 direction,
                  quint8 extent, quint8 duration, quint8 mGroup, const QString& pi) {
      aufrufe.push_back({land, location, event, diversion, direction, extent, duration, mGroup, pi});
      return antwort;
    };
  }

  // Records each call as `aufzeichnen` does; the first group of a multi-group message makes or
  // refreshes its entry, as the decoding does.
  TmcDatenFunktion ersteGruppenAnlegen() {
    return [this](quint8 land, qint32 location, const QString& event, qint32 diversion, quint8 direction,
                  quint8 extent, quint8 duration, quint8 mGroup, const QString& pi) {
      aufrufe.push_back({land, location, event, diversion, direction, extent, duration, mGroup, pi});
      // Only group 0 with diversion 1 reaches the list; other calls are just recorded.
      if (mGroup != 0 || diversion != 1) return antwort;
      const MeldungsListe::Platz platz = liste.verkehrsmeldungEintragen(location, direction, 1);
      Meldung& e = liste[platz.index];
      // Set for a new entry only, so a repeated first group leaves the sequence state of an
      // existing entry as it is.
      if (platz.neu) e.GroupSequence = 6;
      e.EventCode = static_cast<std::int16_t>(event.toInt());
      e.Location = location;
      e.ContinuityIndex = duration;
      e.PISender = pi;
      e.Received = pcZeit.ZeitJetzt();
      e.EndTime = zustand.empfang.uhr.lokal().addSecs(3600);
      return antwort;
    };
  }

  TmcAuswertung& auswertung() {
    if (!auswertung_) {
      // The lambdas keep `this`, so the stand must stay at its address once the assembly exists.
      auswertung_ = std::make_unique<TmcAuswertung>(TmcAuswertungsUmgebung{
          zustand, liste, tmcDaten ? tmcDaten : aufzeichnen(), texte, einstellungen, uhr, pcZeit,
          [this](const QString& text, int kategorie, bool, int) { hinweise.push_back({text, kategorie}); },
          emulPuffer, [this](const QString& text) { rdsInfo = text; },
          [this](const QString& text) { fensterTitel = text; }, [this] { ++sortiert; },
          [this] { return playerTitel; }, [] { return false; }, [this] { return wiedergabe; },
          [this] { return portPaar; }});
    }
    return *auswertung_;
  }

  void empfangen(const QByteArray& satz, TmcQuelle quelle = TmcQuelle::Empfaenger) {
    auswertung().TMC_Auswerten(satz, quelle);
  }

  SenderZeile& sender() { return zustand.sender(); }

  VerkehrsZustand zustand;
  MeldungsListe liste;
  LanguageTexts texte;
  SettingsArrays einstellungen;
  ManualClock uhr{QDateTime(QDate(2019, 5, 4), QTime(15, 0))};
  UnavailableClockSetter uhrSetzer;
  // Has to follow uhr and uhrSetzer, which its initialiser takes, since members are initialised in
  // declaration order.
  ClockShift pcZeit{uhr, uhrSetzer};
  QByteArray emulPuffer;
  QString rdsInfo;
  QString fensterTitel;
  QString playerTitel;
  bool wiedergabe = false;  // a GPS log is being played back
  bool portPaar = false;    // the virtual port pair is installed
  int sortiert = 0;
  std::vector<TmcAuswertungsHinweis> hinweise;
  std::vector<TmcDatenAufruf> aufrufe;
  QString antwort;
  TmcDatenFunktion tmcDaten;

 private:
  // Declared last and so destroyed first, while the members handed to it still exist.
  std::unique_ptr<TmcAuswertung> auswertung_;
};

}  // namespace korvian::testing
