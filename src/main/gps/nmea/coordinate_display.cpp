/*
 * Builds the two position labels from the text fields of a position sentence. Koordinaten takes
 * the numbers as received, converted by umgewandelt, or, when there is no latitude but a refresh
 * is pending, as the placeholder from muster. It then appends a hemisphere word to each. The
 * result depends on the arguments alone; no state is kept between calls.
 */
#include "main/gps/nmea/coordinate_display.h"

#include "common/vb/vb_format.h"
#include "main/gps/nmea/nmea_fields.h"

#include <cmath>

namespace korvian::Anzeigen {

namespace {

const QChar kGrad(0x00B0);

// For minutes and seconds the pattern shows one decimal, while converted values carry three and
// two.
QString muster(KoordinatenFormat format) {
  switch (format) {
    case KoordinatenFormat::GradMinNmea:
      return QStringLiteral("ddmm.mmm");
    case KoordinatenFormat::GradMin:
      return QStringLiteral("dd") + kGrad + QStringLiteral("mm.m'");
    case KoordinatenFormat::GradMinSek:
      return QStringLiteral("dd") + kGrad + QStringLiteral("mm'ss.s\"");
    case KoordinatenFormat::GradDezimal:
      return QStringLiteral("dd.ddddd") + kGrad;
  }
  return {};
}

// Splits with floor, so it suits degrees of zero or more; the hemisphere is told by the word
// appended later.
QString umgewandelt(double d, KoordinatenFormat format, const QLocale& locale) {
  if (format == KoordinatenFormat::GradDezimal) {
    return Format(d, QStringLiteral("00.00000"), locale) + kGrad;
  }
  double w = std::floor(d);
  double minuten = 60 * (d - w);
  if (format == KoordinatenFormat::GradMin) {
    // Minutes that round up to 60 carry into the degrees.
    if (std::round(minuten * 1000) >= 60000) {
      w += 1;
      minuten = 0;
    }
    return QString::number(w, 'f', 0) + kGrad + Format(minuten, QStringLiteral("00.000"), locale) +
           QLatin1Char('\'');
  }
  double ganzeMinuten = std::floor(minuten);
  double sekunden = 60 * (minuten - ganzeMinuten);
  // Compared at the two decimals shown: 59.9994 seconds give 5999.94, which rounds to 6000 and
  // would print as "60.00". This carry must come before the one into the degrees, because it can
  // itself raise the minutes to 60.
  if (std::round(sekunden * 100) >= 6000) {
    sekunden = 0;
    ganzeMinuten += 1;
  }
  if (ganzeMinuten >= 60) {
    ganzeMinuten -= 60;
    w += 1;
  }
  return QString::number(w, 'f', 0) + kGrad + Format(ganzeMinuten, QStringLiteral("00")) +
         QLatin1Char('\'') + Format(sekunden, QStringLiteral("00.00"), locale) + QLatin1Char('"');
}

}  // namespace

KoordinatenTexte Koordinaten(QByteArrayView breiteText, QByteArrayView laengeText,
                             QByteArrayView nordSued, QByteArrayView ostWest,
                             KoordinatenFormat format, const Himmelsrichtungen& woerter,
                             bool anzeigeAuftrag, const QLocale& locale) {
  QString breite = QString::fromLatin1(breiteText);
  QString laenge = QString::fromLatin1(laengeText);
  // The latitude alone decides for both labels. The last argument is the number of degree digits:
  // "4807.038" is 48 + 7.038 / 60 = 48.1173, "01131.000" is 11 + 31 / 60.
  if (!breiteText.isEmpty() && format != KoordinatenFormat::GradMinNmea) {
    breite = umgewandelt(nmeaDegrees(breiteText, 2), format, locale);
    laenge = umgewandelt(nmeaDegrees(laengeText, 3), format, locale);
  } else if (breiteText.isEmpty() && anzeigeAuftrag) {
    breite = muster(format);
    laenge = breite;
  }
  const bool lang = woerter.langerText;
  // An empty letter falls to south here and to east below, so labels without a position still end
  // in a word.
  const QString& nordOderSued = nordSued == "N" ? (lang ? woerter.nordLang : woerter.nordKurz)
                                                : (lang ? woerter.suedLang : woerter.suedKurz);
  const QString& ostOderWest = ostWest == "W" ? (lang ? woerter.westLang : woerter.westKurz)
                                              : (lang ? woerter.ostLang : woerter.ostKurz);
  return {breite + QLatin1Char(' ') + nordOderSued, laenge + QLatin1Char(' ') + ostOderWest};
}

}  // namespace korvian::Anzeigen
