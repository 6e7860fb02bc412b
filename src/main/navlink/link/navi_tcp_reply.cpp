/*
 * Cuts the byte stream of a navigator's TCP remote control into lines and gives each line a
 * meaning. The classifier holds no state: the caller names the last command sent and who owns the
 * receiver. The splitter keeps the unfinished line and its overlong mark between calls, so the
 * pieces must be fed in the order they arrive.
 */
#include "main/navlink/link/navi_tcp_reply.h"

#include <cmath>
#include <limits>

namespace korvian {
namespace {

using Art = NaviTcpAntwort::Art;

constexpr qsizetype kFeldMeter = 2;
constexpr qsizetype kFeldSekunden = 3;

// The whole number of a field ("754", " 754.6 " give 754); none for anything else.
std::optional<qint32> ganzeZahl(const QList<QByteArray>& felder, qsizetype index) {
  if (index >= felder.size()) return std::nullopt;
  bool ok = false;
  const double wert = felder[index].trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(wert)) return std::nullopt;
  // Rounds down, so -0.5 gives -1. The range is tested before the cast because converting a double
  // outside qint32 is undefined.
  const double ganz = std::floor(wert);
  if (ganz < std::numeric_limits<qint32>::min() || ganz > std::numeric_limits<qint32>::max()) return std::nullopt;
  return static_cast<qint32>(ganz);
}

NaviTcpAntwort nur(Art art) {
  NaviTcpAntwort antwort;
  antwort.art = art;
  return antwort;
}

}  // namespace

NaviTcpAntwort naviTcpAntwort(QByteArrayView zeile, int letzterBefehl, bool naviHatEmpfaenger) {
  if (zeile == "sound") return nur(Art::Ton);
  if (naviHatEmpfaenger && zeile.startsWith('$')) return nur(Art::Nmea);
  const bool ok = zeile == "ok";
  switch (letzterBefehl) {
    case kTcpBefehlZiel:
      return nur(ok ? Art::RouteAktiv : Art::Nichts);
    case kTcpBefehlStop:
      return nur(ok ? Art::RouteBeendet : Art::Nichts);
    case kTcpBefehlStatistik: {
      if (!zeile.contains(',')) return nur(Art::KeineRoute);
      const QList<QByteArray> felder = zeile.toByteArray().split(',');
      NaviTcpAntwort antwort = nur(Art::Statistik);
      antwort.restMeter = ganzeZahl(felder, kFeldMeter);
      antwort.restSekunden = ganzeZahl(felder, kFeldSekunden);
      return antwort;
    }
    default:
      return nur(Art::Nichts);
  }
}

QList<QByteArray> NaviTcpZeilen::anhaengen(QByteArrayView daten) {
  QList<QByteArray> zeilen;
  while (!daten.isEmpty()) {
    const qsizetype ende = daten.indexOf('\n');
    const QByteArrayView stueck = ende < 0 ? daten : daten.first(ende);
    if (!ueberlang_) {
      offen_.append(stueck);
      // A line of exactly 4096 bytes still passes, with its CR counted.
      if (offen_.size() > kMaxZeile) {
        ueberlang_ = true;
        offen_.clear();
      }
    }
    if (ende < 0) break;
    if (!ueberlang_) {
      // Done only once the LF is here, so a CR and LF split over two segments still end the line
      // as one.
      if (offen_.endsWith('\r')) offen_.chop(1);
      zeilen.append(std::exchange(offen_, {}));
    }
    // The LF also ends a dropped line, so the next one is read normally.
    ueberlang_ = false;
    daten = daten.sliced(ende + 1);
  }
  return zeilen;
}

}  // namespace korvian
