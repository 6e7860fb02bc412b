/*
 * Converts between degrees and the coordinate texts of the destination boxes. Writing splits the
 * absolute value into degrees, minutes and seconds, picks the format by option and adds the
 * hemisphere word. Reading takes the parts from around the degree, minute and second marks, adds
 * them up and sets the sign by the hemisphere letter.
 */
#include "main/mapwindow/window/koordinaten_text.h"

#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"

#include <cmath>

namespace korvian {
namespace {

constexpr QChar kGrad(0x00B0);

QString zahlTeil(double v, const SettingsArrays& settings, const QLocale& locale) {
  // Fix cuts off the fraction: 8.5125 gives 8 degrees, 30.75 minutes and 45 seconds.
  const double grad = Fix(v);
  const double minuten = 60 * (v - grad);
  const double sekunden = 60 * (minuten - Fix(minuten));
  const QString gradText = QString::number(static_cast<qint64>(grad));
  const auto& options = settings.EinstOptions;
  // The first option set in the order 15, 18, 16, 17 decides. Option 15 puts no mark between the
  // parts, so 48.5125 becomes 4830.7500.
  if (isSet(options, 15)) return gradText + Format(minuten, QStringLiteral("00.0000"), locale);
  if (isSet(options, 18)) return Format(v, QStringLiteral("00.00000"), locale) + kGrad;
  if (isSet(options, 16)) {
    return gradText + kGrad + Format(minuten, QStringLiteral("00.000"), locale) + QLatin1Char('\'');
  }
  if (isSet(options, 17)) {
    return gradText + kGrad + Format(Fix(minuten), QStringLiteral("00"), locale) +
           QLatin1Char('\'') + Format(sekunden, QStringLiteral("00.00"), locale) +
           QLatin1Char('"');
  }
  return {};
}

// The number of a piece of text; 0 when it is none.
double zahl(const QString& text) { return SystemAPI::ZahlAusText(text.trimmed()); }

double leseWinkel(const QString& text) {
  const qsizetype p = text.indexOf(kGrad);
  const qsizetype q = text.indexOf(QLatin1Char('\''));
  if (p < 0 && q < 0 && !text.contains(QLatin1Char('"'))) return zahl(text);
  const qsizetype b = text.indexOf(QLatin1Char(' '));
  double grad = 0;
  // A blank ahead of the degree sign separates a leading word: in "W 3°30'" the degrees are the
  // text between the blank and the sign.
  if (b >= 0 && p >= 0 && b < p) {
    grad = zahl(text.mid(b + 1, p - b - 1));
  } else if (p >= 0 && Val(text.mid(1)) > Val(text)) {
    // Val gives 0 for "N48°45" but 48 from its second character on; for "48°30'" it falls from 48
    // to 8, so that text is read from its start.
    grad = zahl(text.mid(1, p - 1));  // a leading letter such as a hemisphere mark
  } else if (p >= 0) {
    grad = zahl(text.left(p));
  }
  double minuten = 0;
  double sekunden = 0;
  if (q >= 0) {
    // Without a degree sign p is -1, so the minutes start at the first character.
    minuten = zahl(text.mid(p + 1, q - p - 1));
    // Cutting at the first blank drops a trailing hemisphere word: 30" E leaves 30.
    sekunden = zahl(text.mid(q + 1).remove(QLatin1Char('"')).section(QLatin1Char(' '), 0, 0));
  } else {
    minuten = zahl(text.mid(p + 1).section(QLatin1Char(' '), 0, 0));
  }
  return grad + minuten / 60 + sekunden / 3600;
}

}  // namespace

QString MakeCoordinates(const QString& zahlGrad, bool longitude, const SettingsArrays& settings,
                        const LanguageTexts& texts, const QLocale& locale) {
  const double wert = SystemAPI::ZahlAusText(zahlGrad);
  // The hemisphere word carries the sign, so the number is written without it; an empty input
  // gives just a blank and the word.
  const QString zahlText =
      zahlGrad.trimmed().isEmpty() ? QString() : zahlTeil(std::abs(wert), settings, locale);
  int zeile = 0;
  if (wert >= 0) {
    zeile = longitude ? 16 : 12;
  } else {
    zeile = longitude ? 18 : 14;
  }
  return zahlText + QLatin1Char(' ') + texts.text(zeile, kTextColumn);
}

KoordPaar ReadCoordinates(const QString& latitudeText, const QString& longitudeText) {
  double lat = leseWinkel(latitudeText);
  double lon = leseWinkel(longitudeText);
  if (latitudeText.contains(QLatin1Char('S'), Qt::CaseInsensitive)) lat = -lat;
  if (longitudeText.contains(QLatin1Char('W'), Qt::CaseInsensitive)) lon = -lon;
  return {lon, lat};
}

}  // namespace korvian
