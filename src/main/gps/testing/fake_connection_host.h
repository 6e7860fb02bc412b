/*
 * The connection calls these fakes through its host interfaces, and they do no real work beyond
 * running the event loop. What it asks for is kept in public fields or readable through getters,
 * and what it asks about is answered from values a test can set beforehand. A test therefore sets
 * the answers, drives the connection and then compares the records.
 */
#pragma once

// Fakes of the main window and the neighbours the GPS connection talks to.

#include "main/gps/receiver/gps_connection_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QDateTime>

#include <array>
#include <functional>

#include <map>
#include <optional>
#include <utility>

namespace korvian::testing {

// One hint as the connection gave it; the call's other two arguments are not kept.
struct Hinweis {
  QString text;
  int kategorie = 0;
};

struct Meldung {
  GpsVerbindungsFenster::Symbol symbol;
  QString titel;
  QString text;
};

// The window: menus, timers and labels as values; short waits run the event loop for real (so
// PTY receivers driven by timers keep talking) unless `pausenEcht` is off.
class FakeVerbindungsFenster : public GpsVerbindungsFenster {
 public:
  QString titel() const override { return titel_; }
  void setzeTitel(const QString& titel) override { titel_ = titel; }
  QString rohdaten() const override { return rohdaten_; }
  void setzeRohdaten(const QString& text) override { rohdaten_ = text; }
  void neuZeichnen() override { ++neuGezeichnet; }
  // The hook runs after the pending events, so it sees what they have just delivered. It also runs
  // on each pass of a pause, which lets a test change something in the middle of a wait.
  void ereignisse() override {
    QCoreApplication::processEvents();
    if (beiEreignissen) beiEreignissen();
  }
  // Waits up to kEchtBisMs pass for real when `pausenEcht`; longer ones only run the events.
  void pause(int ms) override {
    // The requested length is noted even when it is not waited out, so a test can check a long
    // wait without spending the time.
    pausen.append(ms);
    QElapsedTimer uhr;
    uhr.start();
    // The body runs before the condition is checked, so even pause(0) handles events once.
    // pause(50) repeats for 50 ms, while pause(500) makes a single pass.
    do {
      ereignisse();
    } while (pausenEcht && ms <= kEchtBisMs && uhr.elapsed() < ms);
  }
  static constexpr int kEchtBisMs = 100;
  void debug(const QString& zeile) override { debugZeilen.append(zeile); }
  // Only the switch position is stored. No timer runs behind it, so nothing fires by itself.
  void timerSchalten(GpsTimer timer, bool an) override { timer_[timer] = an; }
  void timerIntervall(GpsTimer timer, int ms) override { intervalle[timer] = ms; }

  void hinweis(const QString& text, int kategorie, bool, int) override { hinweise.append({text, kategorie}); }
  void meldung(Symbol symbol, const QString& titel, const QString& text) override {
    meldungen.append({symbol, titel, text});
  }
  bool shiftGehalten() const override { return shift; }
  void gpsStatus(const QString& text) override { status = text; }
  void kilometerText(const QString& text) override { kilometer = text; }

  // A text that was never set reads as empty, and asking for it adds no entry to the map.
  QString menueText(GpsMenue menue, int index) const override {
    const auto it = texte_.find({menue, index});
    return it == texte_.end() ? QString() : it->second;
  }
  void setzeMenueText(GpsMenue menue, int index, const QString& text) override { texte_[{menue, index}] = text; }
  void setzeMenueAktiv(GpsMenue menue, int index, bool aktiv) override { aktiv_[{menue, index}] = aktiv; }
  // Unticked until set, unlike menueAktiv, where an unknown entry counts as enabled.
  bool menueHaken(GpsMenue menue, int index) const override {
    const auto it = haken_.find({menue, index});
    return it != haken_.end() && it->second;
  }
  void setzeMenueHaken(GpsMenue menue, int index, bool haken) override { haken_[{menue, index}] = haken; }
  bool timerLaeuft(GpsTimer timer) const override {
    const auto it = timer_.find(timer);
    return it != timer_.end() && it->second;
  }
  // Puts `wert` in place of each "#1": "COM#1" with "5" gives "COM5". The copy is needed because
  // replace changes the string it is called on.
  QString textVorlage(const QString& vorlage, const QString& wert) const override {
    QString text = vorlage;
    return text.replace(QStringLiteral("#1"), wert);
  }
  // No dialog opens: the request is noted as one line with its parts split by "|", and
  // `dateiAntwort` is returned at once. Saving and opening share that answer, so a test that needs
  // different ones must change it in between.
  std::optional<QString> dateiSpeichern(const QString& vorschlag, const QString& filter,
                                        const QString& ordner) override {
    dialoge.append(QStringLiteral("speichern|") + vorschlag + u'|' + filter + u'|' + ordner);
    return dateiAntwort;
  }
  std::optional<QString> dateiOeffnen(const QString& filter, const QString& ordner) override {
    dialoge.append(QStringLiteral("oeffnen|") + filter + u'|' + ordner);
    return dateiAntwort;
  }

  // Enabled unless switched off.
  bool menueAktiv(GpsMenue menue, int index) const {
    const auto it = aktiv_.find({menue, index});
    return it == aktiv_.end() || it->second;
  }
  // The hint texts alone, in the order they came, for tests that do not care about the category.
  QStringList hinweisTexte() const {
    QStringList texte;
    for (const Hinweis& h : hinweise) texte.append(h.text);
    return texte;
  }

  bool shift = false;
  // When false, short pauses also make just one pass over the events.
  bool pausenEcht = true;
  std::function<void()> beiEreignissen;
  QString status;
  QString kilometer;
  int neuGezeichnet = 0;
  QList<int> pausen;
  QStringList debugZeilen;
  QList<Hinweis> hinweise;
  QList<Meldung> meldungen;
  // Holds the last interval set for each timer, whether or not the timer is switched on.
  std::map<GpsTimer, int> intervalle;
  QStringList dialoge;
  // Without a value, the file dialogs return no file name.
  std::optional<QString> dateiAntwort;

 private:
  QString titel_;
  QString rohdaten_;
  // Menu entries are keyed by menu and index together, so the same index in two menus stays apart.
  std::map<std::pair<GpsMenue, int>, QString> texte_;
  std::map<std::pair<GpsMenue, int>, bool> aktiv_;
  std::map<std::pair<GpsMenue, int>, bool> haken_;
  std::map<GpsTimer, bool> timer_;
};

// Counts the calls, so a test can tell a hook that ran twice from one that ran once.
class FakeAnzeigeHaken : public GpsAnzeigeHaken {
 public:
  void verbindungBeginnt() override { ++verbindungen; }
  void schleifeBeginnt() override { ++schleifen; }
  void gpsTempoNull() override { ++tempoNull; }
  int verbindungen = 0;
  int schleifen = 0;
  int tempoNull = 0;
};

// Models the request for a new table as a flag: it starts set, tabelleNeu clears it and
// fuerWiedergabe sets it again.
class FakeVerkehrsSender : public VerkehrsSender {
 public:
  void fuerWiedergabe() override { ++wiedergaben; neuNoetig = true; }
  bool tabelleNeuNoetig() const override { return neuNoetig; }
  void tabelleNeu(const std::array<double, 4>& megahertz) override {
    tabelle = megahertz;
    neuNoetig = false;
  }
  double gewaehlteFrequenz() const override { return frequenz; }
  void empfaengerZeit(qint64 tickMs) override { zeit = tickMs; }
  void letzterDownload(const QDateTime& zeitpunkt) override { download = zeitpunkt; }

  bool neuNoetig = true;
  // Empty until the first table arrives, which tells "never sent" from a table of zeros.
  std::optional<std::array<double, 4>> tabelle;
  double frequenz = 87.5;
  int wiedergaben = 0;
  qint64 zeit = 0;
  QDateTime download;
};

// Most calls go as text into the one list `aufrufe`, so their order across different services can
// be checked. Started commands have a list of their own, and resets of the POI box are just
// counted.
class FakeVerbindungsDienste : public GpsVerbindungsDienste {
 public:
  bool andereInstanzLaeuft() const override { return andereInstanz; }
  void logAuswertenZeigen() override { aufrufe.append(QStringLiteral("LogAuswerten")); }
  void statistikZeigen(bool vomHauptfenster) override {
    aufrufe.append(vomHauptfenster ? QStringLiteral("Statistik eigen") : QStringLiteral("Statistik"));
  }
  void GPS_Tracking(bool senden, bool stumm) override {
    // The flags are written as 1 or 0: sending without mute gives "GPS_Tracking 1 0".
    aufrufe.append(QStringLiteral("GPS_Tracking %1 %2").arg(senden).arg(stumm));
  }
  bool einteilungAendernAktiv() const override { return einteilung; }
  void MTMaus_Click(int index) override { aufrufe.append(QStringLiteral("MTMaus_Click %1").arg(index)); }
  void lautstaerkeReferenzMerken() override { aufrufe.append(QStringLiteral("Lautstaerke")); }
  void poiBoxZuruecksetzen() override { ++poiBox; }
  // The command is only noted; no process is started.
  void befehlStarten(const QString& befehl) override { befehle.append(befehl); }

  bool andereInstanz = false;
  bool einteilung = false;
  int poiBox = 0;
  QStringList aufrufe;
  QStringList befehle;
};

}  // namespace korvian::testing
