/*
 * Works out how a message entry looks on the map without drawing anything: its kind, its icon
 * size, the points of its extent and its text. The functions keep no state, and the layer calls
 * them for each entry, taking the kind first because the size depends on it.
 */
#include "main/mapwindow/traffic_layer/meldungs_symbol.h"

#include "common/vb/vb_rounding.h"
#include "main/traffic/messages/meldung.h"

#include <QStringList>

namespace korvian {

namespace {

constexpr double kHunderttausendstel = 100000;
constexpr qsizetype kTitelAnfang = 11;  // the 12th character
constexpr qsizetype kVerkehrsTextLaenge = 20;

}  // namespace

MeldungsArt meldungsArt(const Meldung& m) {
  if (m.EventCode >= 0) return MeldungsArt::Verkehr;
  return m.Road == QLatin1String("WayPoint") ? MeldungsArt::Wegpunkt : MeldungsArt::Poi;
}

float meldungsSymbolGroesse(float s, MeldungsArt art) {
  const bool verkehr = art == MeldungsArt::Verkehr;
  // Tested from the largest scale down, so each line needs only its lower limit.
  if (s > 30) return s / 10 + 22;
  if (s > 20) return verkehr ? s : s / 2;
  if (s > 10) return verkehr ? 2 * s : s / 2;
  if (s > 7) return verkehr ? 3 * s : s;
  if (s > 3) return verkehr ? 4 * s : 0;
  return 0;
}

std::vector<QPointF> ausdehnungsVerlauf(const Meldung& m) {
  if (m.CoordList.isEmpty() || m.Lon2 == 0 || m.EventCode <= 0) return {};
  std::vector<double> zahlen;
  for (const QString& teil : m.CoordList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const double zahl = teil.trimmed().toDouble(&ok);
    if (!ok) return {};
    zahlen.push_back(zahl);
  }
  const QPointF zweiter(m.Lon2, m.Lat2);
  if (zahlen.size() < 4) return {QPointF(m.Lon1, m.Lat1), zweiter};
  std::vector<QPointF> verlauf;
  // Steps in pairs and drops an odd last number: five numbers give two points.
  for (std::size_t i = 0; i + 1 < zahlen.size(); i += 2) {
    verlauf.emplace_back(zahlen[i + 1] / kHunderttausendstel, zahlen[i] / kHunderttausendstel);
  }
  verlauf.push_back(zweiter);
  return verlauf;
}

QString wegpunktText(const QString& titel, float s) {
  // A rest just one character longer than s stays whole: 27 characters at scale 15 show all 16.
  // For short titles the limit is negative and the rest is empty.
  if (s < titel.size() - 12) return titel.mid(kTitelAnfang, CInt(s)) + QStringLiteral("..");
  return titel.mid(kTitelAnfang);
}

QString verkehrsText(const QString& text) { return text.left(kVerkehrsTextLaenge) + QStringLiteral(".."); }

}  // namespace korvian
