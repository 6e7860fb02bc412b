/*
 * Builds the title and the spoken text of a message side by side by choosing a template number for
 * each and filling in the parts of the location. A single point needs only its place and the event
 * text. A stretch also gets connecting words that depend on directionality, extent and whether the
 * place is urban. The title mostly uses arrows where the spoken text uses words, so a new case has
 * to be handled in both.
 */
#include "main/traffic/decoding/tmc_titel.h"

#include "main/shell/languages/text_templates.h"
#include "main/traffic/decoding/tmc_meldungsort.h"

namespace korvian {

namespace {

const QString kZeilenumbruch = QStringLiteral("\r\n");

QString vorlage(const TemplateEnvironment& vorlagen, int nummer, LanguageColumn spalte) {
  return vorlagen.texts().text(nummer, spalte);
}

}  // namespace

TmcTitel tmcTitel(const TemplateEnvironment& vorlagen, const TmcMeldungsort& ort, int walkExtent, int directionality,
                  const QString& ereignisText, const QString& zielText) {
  // Returns before zielText is used, so a single point shows no destination.
  if (ort.einzelpunkt) {
    return {SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen, 84, kMessageColumn), ort.P, ereignisText),
            SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen, 20, kSpokenColumn), ort.P, ereignisText)};
  }
  const QString n1 = ort.N1 + zielText;
  const bool eineRichtung = directionality == 1;
  const bool mitAusdehnung = walkExtent != 0;
  const QString pfeil = eineRichtung ? QStringLiteral(" -> ") : QStringLiteral(" <-> ");
  const QString von = eineRichtung && ort.urban ? QStringLiteral(" von ") : QStringLiteral(" zwischen ");
  // Both directions always give "und"; in one direction only an urban place without extent gets
  // "nach", otherwise "Richtung".
  const QString bis = !eineRichtung                 ? QStringLiteral(" und ")
                      : ort.urban && !mitAusdehnung ? QStringLiteral(" nach ")
                                                    : QStringLiteral(" Richtung ");
  // The third parts stay empty for urban places, whose first part already names A and B.
  QString titel1, titel3, gesprochen1, gesprochen3;
  if (ort.urban) {
    titel1 = ort.R + QStringLiteral(" - ") + ort.A + pfeil + ort.B + kZeilenumbruch + ort.P;
    gesprochen1 = ort.R + von + ort.A + bis + ort.B + QStringLiteral(". ") + ort.P;
  } else {
    titel1 = gesprochen1 = ort.R.isEmpty() ? ort.P : ort.R + kZeilenumbruch + ort.P;
    titel3 = ort.A + pfeil + ort.B + QLatin1Char(' ');
    gesprochen3 = von + ort.A + bis + ort.B + QLatin1Char(' ');
  }
  QString titel4 = n1, gesprochen4 = n1;
  if (mitAusdehnung) {
    // The extent puts N2 in front, and the destination stays attached to N1 at the end.
    titel4 = ort.N2 + (eineRichtung ? QStringLiteral(" -> ") : QStringLiteral(" und ")) + n1;
    gesprochen4 = ort.N2 + (eineRichtung ? QStringLiteral(" nach ") : QStringLiteral(" und ")) + n1;
  }
  // With extent 85 (one direction) or 86, without it 87 or 88. The spoken numbers below run the
  // same way from 21 to 24.
  const int titelNummer = (mitAusdehnung ? 86 : 88) - (eineRichtung ? 1 : 0);
  const int gesprochenNummer = (mitAusdehnung ? 22 : 24) - (eineRichtung ? 1 : 0);
  return {SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen, titelNummer, kMessageColumn), titel1, ereignisText,
                                 titel3, titel4),
          SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen, gesprochenNummer, kSpokenColumn), gesprochen1,
                                 ereignisText, gesprochen3, gesprochen4)};
}

}  // namespace korvian
