#pragma once

#include "mapserver/routing/nav_row.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace korvian::mapserver::routing {

// A route point as the manoeuvre evaluation sees it.
struct TurnPoint {
  std::int32_t TypID = 0;
  std::int32_t WayID = 0;
  std::int32_t StreetID = 0;
  int Ampel = 0;
  QString rawName;  // the stored (multi-language) street name
  QString Strasse;  // its display form
};

// The instructions of a route table: at each routing node the turn angle between the course into
// it and the course out of it decides the band (50 to 55, or turning back); a change of road
// class, way, street name (not on a bridge) or roundabout state makes an instruction needed.
// Writes "code|band|text" into Anweisung and the encoded angle into Winkel of the rows.
class ManoeuvreEvaluation {
 public:
  explicit ManoeuvreEvaluation(std::vector<NavRow>& rows) : rows_(rows) {}

  // The evaluation of the routing node T on row turnRow (a Number), with U the next route point.
  void evaluate(int turnRow, const TurnPoint& t, const TurnPoint& u, double courseIn, double courseOut, double totalKm);
  // A row whose point lies on a roundabout street was written.
  void passRoundaboutNode() { ++roundabout_; }
  // The arrival on the destination row.
  void arrive(int destinationRow);
  double angle() const { return angle_; }

  // The direction band of a turn angle: "50" to "55", "return" for 170 to 190, empty when straight.
  static QString Band(double angle);

 private:
  void write(int row, const QString& text, double winkel);

  std::vector<NavRow>& rows_;
  double angle_ = 0;
  int linkRow_ = 0;
  double linkAngle_ = 0;
  int roundaboutRow_ = 0;
  int roundabout_ = 0;
  bool fromOrdinaryRoad_ = false;
  double kmAtLastInstruction_ = 0;
  int rowAfterLastInstruction_ = 0;
};

}  // namespace korvian::mapserver::routing
