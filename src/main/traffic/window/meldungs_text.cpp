/*
 * Builds the text of one message entry, line by line, and formats the distance in its closing
 * line.
 */
#include "main/traffic/window/meldungs_text.h"

#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/languages/text_templates.h"
#include "main/traffic/messages/meldung.h"
#include "main/traffic/window/titel_umbruch.h"

namespace korvian {

QString EntfernungsZahl(double km, bool meilen, const QLocale& locale) {
  // The limit of 2 applies after conversion: 3 km are 1.863 miles and keep a decimal, "1.9".
  const double wert = meilen ? km * 0.621 : km;
  if (wert > 2) return QString::number(CLng(wert));
  return Format(wert, QStringLiteral("0.0"), locale);
}

QString MeldungsText(const Meldung& meldung, const TemplateEnvironment& texte, bool meilen,
                     bool stauKlasse, const QLocale& locale) {
  const LanguageTexts& sprache = texte.texts();
  // The wrapped title may itself hold breaks, so it can fill several lines; its first part becomes
  // the root of the entry in the tree.
  QStringList zeilen{TitelUmbrechen(meldung.Title)};
  const QString& umleitung = meldung.DiversionText;
  if (!umleitung.isEmpty() &&
      (meldung.Diversion != 0 || umleitung.endsWith(QLatin1Char('!')) || stauKlasse)) {
    zeilen << umleitung;
  }
  if (!meldung.DurationText.isEmpty()) zeilen << meldung.DurationText;
  if (meldung.POIId > 0) zeilen << sprache.text(81, kMessageColumn);
  const QString einheit = sprache.text(meilen ? 38 : 39, kTextColumn);
  // Added unconditionally, so the result is never empty.
  zeilen << SystemAPI::TextVorlage(texte, sprache.text(89, kMessageColumn),
                                   Format(meldung.Updated, QStringLiteral("hh:nn")),
                                   EntfernungsZahl(meldung.Distance, meilen, locale) +
                                       QLatin1Char(' ') + einheit);
  return zeilen.join(kZeilenumbruch);
}

}  // namespace korvian
