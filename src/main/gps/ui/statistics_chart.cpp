/*
 * Turns the table of driving records into a chart and into the text for the place under the mouse
 * pointer. statSpalten comes first: it picks the range of records and the upper ends of both
 * scales. Its result goes to statGrafik, which paints the picture, and to statZeigerText, which
 * maps a pointer position back to a record. Both must get the same columns and size, or the text
 * will not fit the bar under the pointer. Sizes and positions are in twips, and only the finished
 * image is in pixels.
 */
#include "main/gps/ui/statistics_chart.h"

#include "common/vb/vb_format.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace korvian {
namespace {

// 1440 twips make an inch, which is 15 per pixel at 96 dpi.
constexpr double kTwipsProPixel = 15;
constexpr double kReadoutRand = 200;  // twips at the top where the full readout shows

double px(double twips) { return twips / kTwipsProPixel; }

// An index outside the table gives a shared empty record, so callers need no range check of their
// own.
const StatTag& datensatz(const Statistiktabelle& tabelle, int index) {
  static const StatTag leer;
  return index >= 0 && index <= tabelle.obereGrenze() ? tabelle.StatTabelle[static_cast<std::size_t>(index)] : leer;
}

// Screen y grows downwards: 0 lies at `hoehe` and `oben` at 0. With a height of 3000 and a top of
// 200, the value 50 lands at 2250. `oben` must not be 0.
double yVon(double wert, double oben, int hoehe) { return hoehe - wert * hoehe / oben; }

// A time of whole minutes in the short time format.
QString kurzeZeit(qint64 sekunden, const QLocale& locale) {
  // Halves go to the even minute in the default rounding mode: 90 s give 2 minutes, and 150 s give
  // 2 as well.
  const qint64 minuten = static_cast<qint64>(std::nearbyint(static_cast<double>(sekunden) / 60));
  return Format(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(minuten * 60), QStringLiteral("Short Time"),
                locale);
}

// The speed counts moving time only, as the driving time includes the standing time: 90 km in 7200
// s with 1800 s standing gives 90 / 1.5 = 60. Without moving time the text is empty, which also
// avoids a division by zero.
QString tempoText(const StatTag& tag, const StatTexte& texte) {
  const double stunden = static_cast<double>(tag.Fahrzeit - tag.Standzeit) / 3600;
  if (stunden <= 0) return {};
  return QStringLiteral(" (") + Format(tag.Km / stunden, QStringLiteral("0"), texte.locale) + QLatin1Char(' ') +
         texte.tempo + QLatin1Char(')');
}

QString zeitenText(const StatTag& tag, const StatTexte& texte) {
  return kurzeZeit(tag.Fahrzeit, texte.locale) + QStringLiteral(" (") + kurzeZeit(tag.Standzeit, texte.locale) +
         QLatin1Char(')');
}

QString streckeText(const StatTag& tag, const StatTexte& texte) {
  return Format(tag.Km, QStringLiteral("0.0"), texte.locale) + QLatin1Char(' ') + texte.strecke + tempoText(tag, texte);
}

}  // namespace

StatSpalten statSpalten(const Statistiktabelle& tabelle, StatZeitraum zeitraum) {
  StatSpalten spalten;
  const int s = tabelle.StatTageAnzahl;
  if (s == 0) return spalten;
  switch (zeitraum) {
    case StatZeitraum::Tage7:
      // Last index, then number of columns. With 10 days stored this is {10, 7}, which the pointer
      // text maps to records 4 to 10.
      spalten = {s, std::min(7, s)};
      break;
    case StatZeitraum::Tage14:
      spalten = {s, std::min(14, s)};
      break;
    case StatZeitraum::Tage30:
      spalten = {s, std::min(30, s)};
      break;
    case StatZeitraum::Monate12: {
      const int grenze = tabelle.obereGrenze();
      // Monthly values end at the upper bound of the table, not at the day count; without a stored
      // number of months the bound itself serves as the count.
      spalten = {grenze, tabelle.StatMonatswerte > 0 ? tabelle.StatMonatswerte : grenze};
      break;
    }
  }
  double km = 0;
  double zeit = 0;
  for (int i = spalten.erster(); i <= spalten.letzter; ++i) {
    km = std::max(km, datensatz(tabelle, i).Km);
    zeit = std::max(zeit, static_cast<double>(datensatz(tabelle, i).Fahrzeit));
  }
  // Goes to the next full step above the largest value: 120 km give 150, and 150 give 200. Even
  // with no distance it is 50, so the scale does not shrink to zero. The time does the same in
  // half hours.
  spalten.maxKm = 50 * (1 + std::floor(km / 50));
  spalten.maxZeit = 1800 * (1 + std::floor(zeit / 1800));
  return spalten;
}

QImage statGrafik(const Statistiktabelle& tabelle, const StatSpalten& spalten, StatZeitraum zeitraum,
                  bool balken, int breite, int hoehe, const StatTexte& texte, const QImage& hintergrund) {
  if (px(breite) < 1 || px(hoehe) < 1) return {};
  QImage bild(qRound(px(breite)), qRound(px(hoehe)), QImage::Format_RGB32);
  bild.fill(QColor(0xF5, 0xFF, 0xFF));
  QPainter painter(&bild);
  // Drawn before the scaling below, since the image rectangle is in pixels.
  if (!hintergrund.isNull()) painter.drawImage(bild.rect(), hintergrund);
  if (spalten.anzahl <= 0) return bild;
  // From here on coordinates are twips.
  painter.scale(1 / kTwipsProPixel, 1 / kTwipsProPixel);
  const double w = breite;
  const double h = hoehe;

  // Width 0 makes a cosmetic pen, one pixel wide whatever the scaling.
  painter.setPen(QPen(QColor(130, 130, 130), 0));
  for (int k = 1; k <= 11; ++k) painter.drawLine(QPointF(0, k * h / 11), QPointF(w, k * h / 11));

  // Scale labels on an opaque background, in twips as the box's font makes them.
  QFont schrift = painter.font();
  // Makes up for the painter's scaling, which would shrink the letters to a fifteenth.
  schrift.setPointSizeF(schrift.pointSizeF() * kTwipsProPixel);
  painter.setFont(schrift);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(0xF5, 0xFF, 0xFF));
  const QString kmLabel = QLatin1Char(' ') + Format(spalten.maxKm, QStringLiteral("0"), texte.locale) +
                          QLatin1Char(' ') + texte.strecke + QLatin1Char(' ');
  const QString zeitLabel = QLatin1Char(' ') + Format(spalten.maxZeit / 3600, QStringLiteral("0.0"), texte.locale) +
                            QStringLiteral(" h ");
  painter.setPen(QColor(255, 60, 60));
  painter.drawText(QRectF(0, h / 11 - 70, w, h), Qt::AlignLeft | Qt::AlignTop, kmLabel);
  painter.setPen(QColor(60, 60, 255));
  painter.drawText(QRectF(0, h / 11 - 70, w - 60, h), Qt::AlignRight | Qt::AlignTop, zeitLabel);
  // Back to transparent, so the date labels do not paint boxes over the chart.
  painter.setBackgroundMode(Qt::TransparentMode);

  const double spalte = w / spalten.anzahl;
  const auto yKm = [&](double km) { return yVon(km, spalten.kmOben(), hoehe); };
  const auto yZeit = [&](double sekunden) { return yVon(sekunden, spalten.zeitOben(), hoehe); };
  // Labels every nth column to keep them apart: 7 columns give 1, 14 give 2 and 30 give 4.
  const int labelAbstand = spalten.anzahl / 10 + 1;
  const double labelBreite = painter.fontMetrics().horizontalAdvance(QStringLiteral("dd.mm."));
  const auto datumLabel = [&](int j, const QString& muster) {
    if (j % labelAbstand != 0) return;
    painter.setPen(QColor(50, 50, 50));
    const QString text = Format(QDateTime(datensatz(tabelle, spalten.erster() + j).Datum, QTime(0, 0)), muster,
                                texte.locale);
    // This drawText takes the baseline, so adding the ascent puts the top of the letters 20 twips
    // below the edge.
    painter.drawText(QPointF(j * spalte + spalte / 2 - labelBreite / 2, 20 + painter.fontMetrics().ascent()),
                     text);
  };

  if (balken) {
    painter.setPen(Qt::NoPen);
    for (int j = 0; j < spalten.anzahl; ++j) {
      const StatTag& tag = datensatz(tabelle, spalten.erster() + j);
      const double x = j * spalte;
      // The distance takes the first 0.4 of a column and the times the next 0.4; the rest is the
      // gap to the next one.
      painter.fillRect(QRectF(QPointF(x, yKm(tag.Km)), QPointF(x + 0.4 * spalte, h)), QColor(255, 40, 40));
      painter.fillRect(QRectF(QPointF(x + 0.4 * spalte, yZeit(static_cast<double>(tag.Fahrzeit))),
                              QPointF(x + 0.8 * spalte, h)),
                       QColor(40, 40, 255));
      // Painted after the driving time and over its lower part, because standing is a share of it;
      // the other order would hide it.
      painter.fillRect(QRectF(QPointF(x + 0.4 * spalte, yZeit(static_cast<double>(tag.Standzeit))),
                              QPointF(x + 0.8 * spalte, h)),
                       QColor(170, 170, 255));
      datumLabel(j, zeitraum == StatZeitraum::Monate12 ? QStringLiteral("mm.yy") : QStringLiteral("dd.mm."));
    }
  } else {
    const auto linie = [&](QColor farbe, auto wert) {
      // The line starts in the bottom left corner and then runs through the middle of each column.
      QPolygonF punkte{QPointF(0, h)};
      for (int j = 0; j < spalten.anzahl; ++j) {
        punkte << QPointF(j * spalte + spalte / 2, wert(datensatz(tabelle, spalten.erster() + j)));
      }
      painter.setPen(QPen(farbe, 2 * kTwipsProPixel));
      painter.drawPolyline(punkte);
    };
    linie(QColor(255, 60, 60), [&](const StatTag& tag) { return yKm(tag.Km); });
    linie(QColor(60, 60, 255), [&](const StatTag& tag) { return yZeit(static_cast<double>(tag.Fahrzeit)); });
    linie(QColor(160, 160, 255), [&](const StatTag& tag) { return yZeit(static_cast<double>(tag.Standzeit)); });
    for (int j = 0; j < spalten.anzahl; ++j) datumLabel(j, QStringLiteral("dd.mm."));
  }
  return bild;
}

QString statZeigerText(const Statistiktabelle& tabelle, const StatSpalten& spalten, double x, double y,
                       int breite, int hoehe, const StatTexte& texte) {
  if (spalten.anzahl <= 0 || breite <= 0) return {};
  const double spalte = static_cast<double>(breite) / spalten.anzahl;
  // Counts columns from 1: with columns of 900 twips, x = 950 gives 2.
  const int c = static_cast<int>(std::floor(x / spalte)) + 1;
  const StatTag& tag = datensatz(tabelle, c + spalten.letzter - spalten.anzahl);
  const QString voll = Format(QDateTime(tag.Datum, QTime(0, 0)), QStringLiteral("Short Date"), texte.locale) +
                       QStringLiteral(" / ") + streckeText(tag, texte) + QStringLiteral(" / ") + zeitenText(tag, texte);
  // Splits the column between distance and times at about 0.44 of its width: for the first column
  // of 900 twips at 900 - 500 = 400, a little right of where the distance bar ends at 360.
  if (x < c * spalte - spalte / 1.8) {
    // A larger y is lower on the screen, so this holds when the pointer is within the height of
    // the bar.
    if (y > yVon(tag.Km, spalten.kmOben(), hoehe)) return streckeText(tag, texte);
  } else if (y > yVon(static_cast<double>(tag.Fahrzeit), spalten.zeitOben(), hoehe)) {
    return zeitenText(tag, texte);
  }
  // Above the bar the full text shows only in the strip at the top; elsewhere there is none.
  return y < kReadoutRand ? voll : QString();
}

}  // namespace korvian
