#pragma once

#include "main/shell/gps_values/location_history.h"
#include "platform/location/location_service.h"

#include <QString>

#include <memory>

namespace korvian {

class TrackPoint;

// The values the connection, the port search and the loop share (`GPSAktiv`, `GPSPortNr`,
// `Schritt`, ...); the main window holds one.
struct GpsVerbindungsStand {
  QString ProgrammName = QStringLiteral("Korvian");
  QString ProgrammPfad;

  bool GPSAktiv = false;
  // 0 none; 1..30 a COM port; 49 the location service; 55 no source; 77 the search was
  // cancelled; n + 80 a SiRF receiver in binary mode on port n.
  int GPSPortNr = 0;
  bool TMCAktiv = false;
  // Connection step: 3 virtual and splitter ports, 1 GPS port, 2 stop quietly, 4 TMC receiver,
  // 0 all went well.
  int Schritt = 0;
  int AnzeigeAuftrag = 0;
  QString LogAbspielDatei;
  bool Pausiert = false;

  quint8 XPortNr = 0;       // splitter input; 99 no splitter; 0 not read yet
  quint8 VirtPortNr = 99;   // this program's side of the pair; 99 no pair
  quint8 VirtGPSNr = 99;    // the navigation program's side; 99 no pair

  double FahrzeitStart = 0;  // date serial
  qint64 VorigeDatenZeit = 0;
  qint64 LetzteDatenZeit = 0;

  std::unique_ptr<Standortdienst> standortdienst;
  StandortVerlauf standortVerlauf;

  TrackPoint* TrackObjekt = nullptr;
  int TrackStatus = 0;  // 1 ready
  bool EmbeddedModus = false;
  int DialogParameter = 0;
};

}  // namespace korvian
