/*
 * Turns the courses into and out of each routing node into coded instructions on the rows of the
 * route table. evaluate has to be called in route order, because the entry of a link or
 * roundabout, the kind of road last used and the place of the last instruction are kept between
 * calls. Some instructions therefore land on an earlier row than the one evaluated. arrive comes
 * last and reuses the angle left by the final evaluation.
 */
#include "mapserver/routing/manoeuvres.h"

#include "common/geo/map_names.h"
#include "mapserver/routing/road_type.h"

#include <cmath>

namespace korvian::mapserver::routing {
namespace {

// Lies above the angle and the roundabout count, so that both can be added and read apart.
constexpr double kWinkelBase = 100000000;
constexpr int kLink = 42;
constexpr int kMotorway = 48;

}  // namespace

QString ManoeuvreEvaluation::Band(double angle) {
  if (angle < 8 || angle >= 352) return {};
  if (angle < 60) return QStringLiteral("50");
  if (angle < 120) return QStringLiteral("51");
  if (angle < 170) return QStringLiteral("52");
  if (angle < 190) return QStringLiteral("return");
  if (angle < 240) return QStringLiteral("53");
  if (angle < 300) return QStringLiteral("54");
  return QStringLiteral("55");
}

void ManoeuvreEvaluation::write(int row, const QString& text, double winkel) {
  // Rows count from 1; the initial 0 of a remembered row is thus ignored.
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  NavRow& target = rows_[static_cast<std::size_t>(row - 1)];
  target.Anweisung = text;
  target.Winkel = static_cast<std::int32_t>(std::nearbyint(winkel));
}

void ManoeuvreEvaluation::evaluate(int turnRow, const TurnPoint& t, const TurnPoint& u, double courseIn, double courseOut,
                                   double totalKm) {
  angle_ = courseOut - courseIn;
  // Course 350 in and 20 out give -330, which becomes 30, band "50".
  if (angle_ < 0) angle_ += 360;
  double winkel = kWinkelBase;
  const QString band = Band(angle_);
  const bool bridge = OnBridge(u.StreetID);
  const int out = RoadClass(u.TypID);
  const int in = RoadClass(t.TypID);
  const bool needed = band == QStringLiteral("return") || (out != in && t.WayID != u.WayID) ||
                      (t.Ampel != u.Ampel && t.Ampel + u.Ampel > 2) || (!SameName(t.rawName, u.rawName) && !bridge);
  // Leaves the remembered link, roundabout and road state untouched.
  if (!needed) return;

  QString text;
  if (out == kLink && in != kLink && in < kMotorway) {
    linkRow_ = turnRow;
    linkAngle_ = angle_;
  } else if (in == kLink && out == kMotorway) {
    // The instruction belongs where the link was entered, so row and angle go back to that point.
    turnRow = linkRow_;
    angle_ = linkAngle_;
    text = (fromOrdinaryRoad_ ? QStringLiteral("70|") : QStringLiteral("71|")) + band + QLatin1Char('|') + u.Strasse;
  } else if (in == kMotorway && out == kLink) {
    linkRow_ = turnRow;
    linkAngle_ = angle_;
  } else if (in == kLink && out < kMotorway && out != kLink) {
    text = QStringLiteral("72||");
    winkel += linkAngle_;
    write(linkRow_, text, winkel);
  } else if (in == kMotorway && out == kMotorway) {
    text = u.Strasse != t.Strasse ? QStringLiteral("73|") + band + QLatin1Char('|') + u.Strasse : QStringLiteral("74||") + u.Strasse;
  }

  if (u.Ampel == 3) {
    // Nothing is announced on entry; the row is kept until the exit is known.
    text.clear();
    roundabout_ = 0;
    roundaboutRow_ = turnRow;
  } else if (t.Ampel == 3 && roundabout_ > 0) {
    turnRow = roundaboutRow_;
    text = QStringLiteral("69||");
    // Three nodes passed and a course out of 90 give 103000090.
    winkel += 1000000.0 * roundabout_;
    angle_ = courseOut;
  } else if (!band.isEmpty()) {
    if (band == QStringLiteral("return")) {
      text = QStringLiteral("68||");
    } else if (!u.Strasse.isEmpty()) {
      text = QStringLiteral("63|") + band + QLatin1Char('|') + u.Strasse;
    } else {
      text = QStringLiteral("64|") + band + QLatin1Char('|');
    }
  }

  if (!text.isEmpty()) {
    const double since = totalKm - kmAtLastInstruction_;
    if (since > 10 && rowAfterLastInstruction_ > 0) {
      // Rounded, then cut to full tens: 27.6 km gives 20.
      const int n = static_cast<int>(std::nearbyint(since)) / 10 * 10;
      write(rowAfterLastInstruction_, QStringLiteral("66||") + QString::number(n), kWinkelBase);
    }
    rowAfterLastInstruction_ = turnRow + 1;
    kmAtLastInstruction_ = totalKm;
    write(turnRow, text, winkel + angle_);
  }
  if (out == kMotorway) {
    fromOrdinaryRoad_ = false;
  } else if (out != kLink) {
    // A link changes nothing here, so the road before it decides between codes 70 and 71.
    fromOrdinaryRoad_ = true;
  }
}

void ManoeuvreEvaluation::arrive(int destinationRow) {
  write(destinationRow, QStringLiteral("58||"), kWinkelBase + 2000 + angle_);
}

}  // namespace korvian::mapserver::routing
