#include "common/geo/arrival_time.h"

#include "common/geo/distance.h"
#include "common/text/number_text.h"
#include "common/vb/vb_rounding.h"

#include <cmath>

namespace korvian::Navigation {
namespace {

// The allowance on top of the day's average speed.
constexpr double kZuschlag = 1.2;
// Below this many hours the duration is given in minutes, else in whole hours.
constexpr double kStundenInMinuten = 180.0;
// Durations beyond the Integer range of whole hours have no estimate.
constexpr double kMaxStunden = 32767.0;

}  // namespace

std::optional<Ankunft> Ankunftszeit(double entfernungKm, Position fix, Position ziel,
                                    const Tagesleistung& tag) {
  if (entfernungKm == 0.0) {
    entfernungKm = SystemAPI::Entfernung(fix.breite, fix.laenge, ziel.breite, ziel.laenge);
  }
  if (tag.kilometer.isEmpty()) {
    return Ankunft{entfernungKm, std::chrono::minutes(0)};
  }
  const QTime zeit = tag.fahrzeit.isValid() ? tag.fahrzeit : QTime(0, 0);
  const double stunden = zeit.hour() + zeit.minute() / 60.0 + zeit.second() / 3600.0;
  const double kilometer = SystemAPI::ZahlAusText(tag.kilometer);
  if (stunden <= 0.0 || kilometer <= 0.0) {
    return std::nullopt;
  }
  const double tempo = kilometer / stunden;
  const double t = entfernungKm / tempo * kZuschlag;
  if (!std::isfinite(t) || t < 0.0) {
    return std::nullopt;
  }
  if (t < kStundenInMinuten) {
    return Ankunft{entfernungKm, std::chrono::minutes(CInt(t * 60.0))};
  }
  if (t >= kMaxStunden) {
    return std::nullopt;
  }
  return Ankunft{entfernungKm, std::chrono::hours(CInt(t))};
}

}  // namespace korvian::Navigation
