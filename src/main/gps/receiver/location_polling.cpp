/*
 * Links the location service to the receive buffer and works out the label texts for the time
 * between reports. standortAbfragen takes a new report and appends its sentences; when it returns
 * false, standortWarten can tell what to show. Both share the StandortVerlauf, which remembers the
 * last report and whether better accuracy was already requested.
 */
#include "main/gps/receiver/location_polling.h"

#include <cmath>
#include <optional>

namespace korvian {

StandortWarteAnzeige standortWarten(int status, const QTime& pcZeit, double fixStartZeit, double fixZeit,
                                    StandortVerlauf& verlauf) {
  constexpr int kStatusText = 32;
  constexpr int kFixSucheText = 36;
  constexpr int kFixWarteText = 37;
  constexpr double kVeraltetTage = 0.0002;  // 17.28 s
  constexpr double kSekundenProTag = 86400.0;
  const double pcTage = pcZeit.msecsSinceStartOfDay() / 1000.0 / kSekundenProTag;
  const auto sekunden = std::llround(std::abs(pcTage - fixStartZeit) * kSekundenProTag);
  StandortWarteAnzeige anzeige;
  // 145 s give "2:25"; the minutes start again at 0 after an hour.
  const QString fixDauer = QStringLiteral("%1:%2").arg(sekunden / 60 % 60).arg(sekunden % 60, 2, 10, QLatin1Char('0'));
  const QString pcText = pcZeit.toString(QStringLiteral("HH:mm:ss"));
  if (status == Standortdienst::kLaeuft) {
    if (pcTage - fixZeit > kVeraltetTage) {
      anzeige.geschwindigkeit = pcText;
      // Asked only when the fix is stale, because a true answer is given once per latitude.
      anzeige.genauigkeit = verlauf.genauigkeitNachholen();
    }
    return anzeige;
  }
  anzeige.statusZeile = kStatusText;
  anzeige.fixZeile = status == Standortdienst::kFehlt ? kFixSucheText : kFixWarteText;
  anzeige.fixDauer = fixDauer;
  anzeige.geschwindigkeit = pcText;
  return anzeige;
}

bool standortAbfragen(const Standortdienst& dienst, StandortVerlauf& verlauf, NmeaPuffer& puffer) {
  const std::optional<StandortBericht> bericht = dienst.bericht();
  if (!bericht || !verlauf.istNeu(bericht->zeitstempel)) return false;
  // isEmpty is evaluated before the append, so the history learns whether these sentences are the
  // first in the buffer.
  puffer.append(verlauf.nehmen(*bericht, dienst.status(), puffer.isEmpty()));
  return true;
}

}  // namespace korvian
