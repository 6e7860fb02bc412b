/*
 * Rates a node of the route search by the time spent so far and an estimate of the time still
 * needed. RankNode takes the horizon first, since the estimate is built on it.
 */
#include "mapserver/routing/node_ranking.h"

namespace korvian::mapserver::routing {

double Horizon(const RankInput& in) {
  double w;
  if (in.dStart > 3 && !in.residentialMarker) {
    if (in.factor > 0.99) {
      w = 18;
    } else if (in.driveSpeed > 75) {
      w = 8;
    } else if (in.driveSpeed > 55) {
      w = 6;
    } else if (in.driveSpeed > 45) {
      w = 4;
    } else if (in.driveSpeed > 30) {
      w = 3;
    } else {
      w = 2;
    }
    // Grows with the distance from the start: 8 at distance 5 gives 1 + 8 * 5 / 10 = 5.
    if (in.dStart < 10) w = 1 + w * in.dStart / 10;
  } else {
    w = in.typId > 400000000 ? 5 * in.factor * in.factor : 3;
  }
  // Keeps dZiel - 2 * w from going negative in RankNode.
  if (2 * w > in.dZiel) w = in.dZiel / 3;
  return w;
}

Ranking RankNode(const RankInput& in) {
  Ranking r;
  r.w = Horizon(in);
  // The small terms prevent division by zero at the start.
  const double v = in.kmDriven / (in.hoursBefore + in.stepHours + 0.0001) + 0.0001;
  r.h = in.dStart > 1.25 * r.w ? r.w / v : r.w / ((4 * v + in.driveSpeed) / 5);
  r.s = in.factor > 0.99 ? r.w / 110 : r.w / in.driveSpeed;
  r.q = (in.dZiel - 2 * r.w) / (60 - 2 * in.routenfaktor);
  r.kostenSeitStart = in.hoursBefore + in.stepHours + in.headingPenalty;
  r.kostenBisZiel = r.h + r.q + r.s;
  // Falls from about 1.83 at the start to about 1 at the destination.
  r.m = 1 + ((in.dZiel + 0.001) / (in.startToEnd + 0.001)) / 1.2;
  r.kostenGesamt = r.m * r.kostenSeitStart + r.kostenBisZiel;
  if (in.dSecondTarget) {
    const double q2 = (*in.dSecondTarget - 2 * r.w) / 50;
    r.kostenZZiel = r.m * (r.kostenSeitStart + r.h + q2 + r.s);
  }
  return r;
}

}  // namespace korvian::mapserver::routing
