/*
 * Draws two track layers on the map: the live track, which fades towards its older points and ends
 * at the GPS position, and a stored track chosen by day and number. Both turn track points into
 * window pixels, join neighbours with lines and add time labels thinned out by time and distance.
 * The stored layer loads its points when needed, draws them and sums distance, gaps and standing
 * time in the same pass, then hands the totals to the `info` callback. A false result means that
 * nothing was drawn.
 */
#include "main/mapwindow/track_page/track_ebenen.h"

#include "common/drawing/colour.h"
#include "common/geo/distance.h"
#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "main/shell/gps_values/gps_fix.h"
#include "tracks/track_point.h"

#include <QPen>

#include <array>
#include <cmath>
#include <cstdlib>

namespace korvian {
namespace {

constexpr int kGdiAus = 10;
constexpr int kLivePunkte = 100;
constexpr int kTrackAlpha = 153;
constexpr int kLiveAnschlussAlpha = 170;
constexpr double kStillstandKm = 0.01;
constexpr double kGrad = 100000;  // 1/100000 degree
constexpr std::array<QRgb, 7> kTrackPalette = {qRgb(0, 255, 51),  qRgb(153, 255, 0), qRgb(255, 204, 0),
                                               qRgb(255, 153, 0), qRgb(0, 204, 255), qRgb(250, 250, 0),
                                               qRgb(255, 51, 0)};

QColor mitAlpha(QColor farbe, int alpha) {
  farbe.setAlpha(alpha);
  return farbe;
}

QColor trackFarbe(const TrackAuswahl& auswahl) { return colourOf(auswahl.trackFarbe, false); }

void linie(QPainter& maler, const QColor& farbe, float breite, BildPunkt a, BildPunkt b) {
  maler.setPen(QPen(farbe, breite, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  maler.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
}

// A text centred horizontally below (x, y).
void mittigerText(QPainter& maler, const QColor& farbe, float x, float y, const QString& text) {
  maler.setPen(farbe);
  // Reaches 500 pixels to each side so that centring falls on x: for x = 300 it runs from -200 to
  // 800.
  const QRectF flaeche(x - 500, y, 1000, 1000);
  maler.drawText(flaeche, Qt::AlignHCenter | Qt::AlignTop, text);
}

QFont schrift(const TrackAuswahl& auswahl, float groesse) {
  QFont f(auswahl.schriftName);
  // Qt does not accept a point size of zero or less, hence the lower limit of 1.
  f.setPointSizeF(std::max(1.0f, groesse));
  return f;
}

// The last labelled point.
struct Beschriftung {
  QDateTime zeit;
  BildPunkt punkt{-1e6f, -1e6f};
  // Due when at least 60 seconds have passed and the point has moved far enough in one direction:
  // with limits 60 and 30, a shift of 40 across and 35 down is enough. The invalid time and the
  // far-off start point let the first label through.
  bool faellig(const QDateTime& neu, BildPunkt p, float dx, float dy) const {
    const bool spaeter = !zeit.isValid() || zeit.secsTo(neu) >= 60;
    return spaeter && (std::abs(p.x - punkt.x) > dx || std::abs(p.y - punkt.y) > dy);
  }
};

}  // namespace

bool LiveTrackEbene::zeichne(KartenMalKontext& kontext) {
  if (live_ == nullptr || live_->Count() == 0 || auswahl_.GrafikModus == kGdiAus) return false;
  const bool debug = log_.DebugModus();
  if (debug) log_.DebugAusgabe(QString(), QStringLiteral("Err: 0 / Start Map Track"));
  QPainter& maler = kontext.maler;
  const float s = kontext.symbolMass;
  const float breite = s / 10 + 2;
  const QList<TrackPointRecord> punkte = live_->NewEnum();
  const int anzahl = static_cast<int>(punkte.size());
  // Counts from 1, so the list index is one less. Of 250 points the last 100 are drawn, from 151
  // to 250; CTrackAll starts at the first.
  const int erster = auswahl_.CTrackAll ? 1 : std::max(1, anzahl - kLivePunkte + 1);
  const QColor farbe = trackFarbe(auswahl_);
  const auto pixel = [&](const TrackPointRecord& p) {
    return kontext.ansicht.KoordZuBild(p->X(), p->Y(), BildModus::Fensterpixel);
  };
  BildPunkt vorher = pixel(punkte[erster - 1]);
  Beschriftung zuletzt;
  maler.setFont(schrift(auswahl_, s / 8 + 5));
  for (int n = erster + 1; n <= anzahl; ++n) {
    const TrackPointRecord& p = punkte[n - 1];
    const BildPunkt hier = pixel(p);
    // Older points are more transparent: with 250 points the newest gets v = 50 and alpha 205,
    // point 152 gets v = 109 and alpha 146. The divisor is the whole count, not the part drawn.
    const int v = static_cast<int>(std::lround((anzahl - n) * 150.0 / anzahl + 50));
    linie(maler, mitAlpha(farbe, 255 - v), breite, hier, vorher);
    // The last two points get no label, and small symbol sizes get none at all.
    if (n <= anzahl - 2 && s > 13 && zuletzt.faellig(p->Zeit(), hier, 60, 30)) {
      zuletzt = {p->Zeit(), hier};
      const QString zeit = p->Zeit().toString(QStringLiteral("HH:mm"));
      // White goes first, shifted by one pixel, so that the black text on top stays readable on
      // dark ground.
      mittigerText(maler, Qt::white, hier.x + 1, hier.y + s / 8 + 1, zeit);
      mittigerText(maler, Qt::black, hier.x, hier.y + s / 8, zeit);
    }
    vorher = hier;
  }
  const BildPunkt gps = kontext.ansicht.KoordZuBild(static_cast<float>(fix_.Laenge),
                                                    static_cast<float>(fix_.Breite), BildModus::Fensterpixel);
  // With a single live point the loop draws nothing and this line runs from that point to the GPS
  // position.
  linie(maler, mitAlpha(farbe, kLiveAnschlussAlpha), breite, vorher, gps);
  if (debug) log_.DebugAusgabe(QString(), QStringLiteral("Err: 0 / Start Map Track OK"));
  return true;
}

// Two boxes overlap when each edge lies strictly before the opposite edge of the other, so mere
// touching does not count. The track's degrees are scaled to the view's unit: 47.14 becomes
// 4714000.
bool GespeicherteTrackEbene::imBild(const KartenAnsicht& ansicht) const {
  const SichtBoxRec& sicht = ansicht.SichtBox;
  return daten_.KTopLat() * kGrad > sicht.rechtsUnten.lat && daten_.KLeftLon() * kGrad < sicht.rechtsUnten.lon &&
         daten_.KBotLat() * kGrad < sicht.linksOben.lat && daten_.KRightLon() * kGrad > sicht.linksOben.lon;
}

bool GespeicherteTrackEbene::zeichne(KartenMalKontext& kontext) {
  if (auswahl_.importLaeuft) return false;
  const float s = kontext.symbolMass;
  QString tag = auswahl_.TrackTabelle;
  QColor farbe;
  float breite = 0;
  if (tag.isEmpty()) {
    // Without a chosen day the layer shows today's stored points, and only while the whole track
    // is wanted.
    if (!auswahl_.CTrackAll) return false;
    tag = clock_.now().toString(QStringLiteral("yyyy-MM-dd"));
    farbe = mitAlpha(trackFarbe(auswahl_), kTrackAlpha);
    breite = s / 10 + 5;
  } else {
    farbe = auswahl_.TrackNummer == 0 ? QColor(20, 240, 20, kTrackAlpha) : QColor(240, 150, 0, kTrackAlpha);
    breite = s / 7 + 5;
  }
  const bool heute = tag == clock_.now().toString(QStringLiteral("yyyy-MM-dd"));
  // Today's track can still grow, so it is read again on each drawing. For another day the points
  // held are kept, so daten_ must be emptied before a different choice can appear.
  if (heute || daten_.Count() == 0) {
    daten_.Clear();
    daten_.LoadTrackPoints(tag, auswahl_.TrackNummer, kTrackPunkteGrenze);
  }
  if (daten_.Count() == 0 || auswahl_.GrafikModus == kGdiAus || !imBild(kontext.ansicht)) return false;

  QPainter& maler = kontext.maler;
  maler.setFont(schrift(auswahl_, s / 10 + 5));
  const QList<TrackPointRecord> punkte = daten_.NewEnum();
  const auto pixel = [&](const TrackPointRecord& p) {
    return kontext.ansicht.KoordZuBild(p->X(), p->Y(), BildModus::Fensterpixel);
  };
  TrackInfoWerte werte;
  qint64 lueckenSek = 0;
  qint64 standSek = 0;
  Beschriftung zuletzt;
  TrackPointRecord vorher = punkte.front();
  BildPunkt vorherPixel = pixel(vorher);
  for (qsizetype i = 1; i < punkte.size(); ++i) {
    const TrackPointRecord& p = punkte[i];
    const BildPunkt hier = pixel(p);
    if (p->TrackNr() == vorher->TrackNr()) {
      linie(maler, farbe, breite, hier, vorherPixel);
      const double km = SystemAPI::Entfernung(vorher->Y(), vorher->X(), p->Y(), p->X());
      werte.distanzKm += km;
      // Counts as standing when the step is under 10 metres and the earlier point had speed 0.
      if (km < kStillstandKm && vorher->kmh() == 0) standSek += vorher->Zeit().secsTo(p->Zeit());
    } else {
      // A new track number starts a new piece: no line joins the two, and the time between them is
      // kept out of the driving time.
      lueckenSek += vorher->Zeit().secsTo(p->Zeit());
      // The second modulo keeps the index within 0 to 6 even for a number below 1: track 9 gives
      // 1, track 0 gives 6.
      const int index = ((p->TrackNr() - 1) % 7 + 7) % 7;
      farbe = QColor::fromRgb(kTrackPalette[static_cast<std::size_t>(index)]);
      farbe.setAlpha(kTrackAlpha);
    }
    if (s > 10 && zuletzt.faellig(p->Zeit(), vorherPixel, 80, 70)) {
      zuletzt = {p->Zeit(), vorherPixel};
      const QString text = p->Zeit().toString(QStringLiteral("dd.MM. - HH:mm"));
      const float unten = hier.y + s / 10;
      mittigerText(maler, farbe, hier.x - 1, unten, text);
      mittigerText(maler, Qt::white, hier.x + 1, unten + 1, text);
      mittigerText(maler, Qt::black, hier.x, unten, text);
    }
    vorher = p;
    vorherPixel = hier;
  }
  // After the loop vorher is the last stored point; the line closes the gap to the first live
  // point if both carry the same track number.
  if (auswahl_.CTrackAll && live_ != nullptr && live_->Count() > 0) {
    const TrackPointRecord ersterLive = live_->Item(1);
    if (ersterLive->TrackNr() == vorher->TrackNr()) linie(maler, farbe, breite, vorherPixel, pixel(ersterLive));
  }

  werte.start = punkte.front()->Zeit();
  werte.ende = vorher->Zeit();
  // Only the gaps are taken off, so standing time is included: 08:00 to 10:00 with a 30 minute gap
  // gives 90 minutes. A single point gives 0.
  werte.fahrMinuten = static_cast<double>(werte.start.secsTo(werte.ende) - lueckenSek) / 60;
  werte.standMinuten = static_cast<double>(standSek) / 60;
  werte.grenzeErreicht = daten_.Count() >= kTrackPunkteGrenze;
  if (info) info(werte);
  return true;
}

}  // namespace korvian
