/*
 * Stores each remaining value twice, as reported and converted, so both fields of a pair change
 * together.
 */
#include "main/navlink/link/navi_rest.h"

#include "common/vb/vb_rounding.h"

namespace korvian {
namespace {

constexpr double kMinutenProTag = 24 * 60;

}  // namespace

void restSekundenSetzen(NaviStatusRec& status, qint32 sekunden) {
  status.RestSekunden = sekunden;
  // 754 s / 60 = 12.57 becomes 13 minutes, stored as 13 / 1440 of a day.
  status.RestZeit = CLng(sekunden / 60.0) / kMinutenProTag;
}

void restMeterSetzen(NaviStatusRec& status, qint32 meter) {
  status.RestMeter = meter;
  status.RestKm = static_cast<float>(meter / 1000.0);
}

}  // namespace korvian
