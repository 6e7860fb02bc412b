#pragma once

#include "main/gps/loop/tmc_station_search.h"
#include "main/gps/loop/tmc_station_table.h"
#include "main/gps/receiver/gps_connection_host.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <functional>

namespace korvian {

class MeldungsListe;

// The traffic state's station table as the GPS loop's station search works on it.
class VerkehrsSenderTabelle : public TmcSenderTabelle {
 public:
  // `auswerten`: `TMC_Auswerten` of the decoding with the text and its source number.
  VerkehrsSenderTabelle(VerkehrsZustand& zustand, std::function<void(const QByteArray&, int)> auswerten)
      : z_(zustand), auswerten_(std::move(auswerten)) {}

  void TMC_Auswerten(const QByteArray& text, int eingabe) override;
  int frequenz(int slot) const override { return zeile(slot).frequenz; }
  void setFrequenz(int slot, int frequenz) override { zeile(slot).frequenz = frequenz; }
  int zustand(int slot) const override { return zeile(slot).abstimmung; }
  void setZustand(int slot, int zustand) override { zeile(slot).abstimmung = zustand; }
  int qualitaet(int slot) const override { return zeile(slot).tabellenNummer; }
  void setQualitaet(int slot, int qualitaet) override { zeile(slot).tabellenNummer = qualitaet; }
  bool piBekannt(int slot) const override { return !zeile(slot).piText.isEmpty(); }
  void logoLoeschen(int slot) override { zeile(slot).piSender.clear(); }
  void suchAnfang(int slot) override;
  void tauschen(int slot, int anderer) override;
  int& SenderNr() override { return z_.SenderNr; }
  int& TMCSuchStatus() override { return z_.TMCSuchStatus; }
  int& TMCSuchRunde() override { return z_.TMCSuchRunde; }
  QDateTime letzterDownload() const override { return z_.TMCLetzterDownload; }
  void senderRecordsWiederholen() override;
  void naviTypVergessen() override;

  // The housekeeping's station records: sent again, and the announced navigation type.
  std::function<void()> recordsWiederholen;
  std::function<void()> naviTypZuruecksetzen;

 private:
  SenderZeile& zeile(int slot) { return z_.SenderTabelle.at(static_cast<std::size_t>(slot)); }
  const SenderZeile& zeile(int slot) const { return z_.SenderTabelle.at(static_cast<std::size_t>(slot)); }

  VerkehrsZustand& z_;
  std::function<void(const QByteArray&, int)> auswerten_;
};

// The traffic state as the connection sets it up when the port opens: emptied for playback,
// built anew from the stored frequencies, the chosen station tuned again.
class VerkehrsSenderEinrichtung : public VerkehrsSender {
 public:
  VerkehrsSenderEinrichtung(VerkehrsZustand& zustand, MeldungsListe& liste, TmcSenderSuche& suche)
      : z_(zustand), liste_(liste), suche_(suche) {}

  void fuerWiedergabe() override;
  bool tabelleNeuNoetig() const override;
  void tabelleNeu(const std::array<double, 4>& megahertz) override;
  double gewaehlteFrequenz() const override;
  void empfaengerZeit(qint64 tickMs) override { suche_.TMCSchrittZeit = tickMs; }
  void letzterDownload(const QDateTime& zeit) override { z_.TMCLetzterDownload = zeit; }

 private:
  VerkehrsZustand& z_;
  MeldungsListe& liste_;
  TmcSenderSuche& suche_;
};

}  // namespace korvian
