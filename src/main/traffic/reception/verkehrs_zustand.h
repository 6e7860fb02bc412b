#pragma once

#include "main/traffic/reception/programm_name.h"
#include "main/traffic/reception/rds_uhr.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace korvian {

// One row of the station table: what is known of a received station.
struct SenderZeile {
  static constexpr int kKeinTmc = 50;  // location table number of an absent or encrypted service

  int frequenz = 0;                    // in 100 kHz, 0 none known
  int abstimmung = 0;                  // -5 preset, 0 idle, 1 recognised, 2 held by the user
  int tabellenNummer = kKeinTmc;       // location table number of the TMC service
  QByteArray name = QByteArray(8, '_');  // station name bytes, "________" until received whole
  ProgrammName namensSegmente;         // the name as its segments arrive
  QString piSender;                    // programme reference, two hex digits
  QString piText;                      // whole PI, four hex digits; "-" while its logo shows
  QByteArray textPuffer = QByteArray(64, ' ');  // radiotext being assembled
  QString radiotext;                   // last complete radiotext as shown, or the programme-type name
  std::array<int, 17> segmentZaehler{};  // per text segment; 16 marks a differing segment
  int hoechstesSegment = 0;
  int umlaufZaehler = 0;
  int tmc = 0;                         // 1 when a TMC service was seen

  // Whether a whole name was received (captions leave the name out until then).
  bool nameEmpfangen() const { return name != QByteArray(8, '_'); }
  void nameZuruecksetzen() {
    name.fill('_', 8);
    namensSegmente.zuruecksetzen();
  }
  void textZuruecksetzen() {
    textPuffer.fill(' ', 64);
    segmentZaehler.fill(0);
    hoechstesSegment = 0;
  }
};

// The traffic state of the main window, shared by the GPS loop, the housekeeping tick, the
// group assembly, the decoding and the traffic window.
struct VerkehrsZustand {
  std::array<SenderZeile, 5> SenderTabelle{};  // rows 1..4
  int SenderNr = 1;                            // current row

  TmcEmpfangsZustand empfang;  // `RDSUhr`, and `InternetTMCStatus` as the replay index
  std::array<QByteArray, 16> TMCGruppen{};     // last record of each group type
  int programmArt = 0;                         // PTY of the last group

  qint64 TMCSperreBis = 0;          // first deadline (tick ms)
  qint64 TMCEmpfaengerHalten = 0;   // second deadline: receiver hold time (tick ms)
  int TMCSuchStatus = 0;
  int TMCSuchRunde = 0;             // search step counter of the GPS loop
  QDateTime letzterFrequenzSatz;

  QList<QByteArray> InternetTMCListe;  // internet records, index 1 first (index 0 unused)
  QDateTime TMCLetzterDownload;        // time of the last internet request

  SenderZeile& sender() { return SenderTabelle[static_cast<std::size_t>(SenderNr)]; }
  const SenderZeile& sender() const { return SenderTabelle[static_cast<std::size_t>(SenderNr)]; }
};

}  // namespace korvian
