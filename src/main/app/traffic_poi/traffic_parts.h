#pragma once

#include "main/app/connections/gps_connection_parts.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class MeldungsListe;
class SoundPlayer;
class TmcAuswertung;
class TmcDatenbank;

// The traffic decoding in the program: the receiver records the GPS loop cuts out become
// station names, radiotext, the RDS clock and messages in the program's message table; the
// station search tunes the receiver; the station table is set up when the port opens. Made at
// first use, when the start-up has set the program folder and clocks.
class TrafficParts final : public GpsVerkehr {
 public:
  TrafficParts(GPSWindow& window, MeldungsListe& meldungen, GpsConnectionParts& gps, SoundPlayer& ton);
  ~TrafficParts() override;
  TrafficParts(const TrafficParts&) = delete;
  TrafficParts& operator=(const TrafficParts&) = delete;

  void TMC_Auswerten(const QByteArray& record) override;
  VerkehrsSender& sender() override;
  TmcSenderSuche& senderSuche() override;
  int& InternetTMCStatus() override { return zustand_.empfang.internetIndex; }

  // The traffic state the loop, the decoding and the traffic window share.
  VerkehrsZustand& zustand() { return zustand_; }
  TmcAuswertung& auswertung();
  TmcDatenbank& datenbank();

  // The traffic window's caption and its sorting (`TMCInfo.TMC_sortieren`), while it is loaded.
  std::function<void(const QString&)> fensterTitel;
  std::function<void()> sortieren;
  // What the station search asks of the emulated receiver's records: send them again after a
  // station change, forget the announced navigation program after an outage.
  std::function<void()> senderSaetzeWiederholen;
  std::function<void()> naviTypVergessen;

 private:
  struct Parts;
  Parts& parts();
  std::function<void(const QString&)> fensterTitelSetzen();

  GPSWindow& window_;
  MeldungsListe& meldungen_;
  GpsConnectionParts& gps_;
  SoundPlayer& ton_;
  VerkehrsZustand zustand_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korvian
