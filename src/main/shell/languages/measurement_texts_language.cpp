/*
 * Builds the measurement messages from the loaded language table. The messages with values go
 * through one helper, which takes the template from the message column and has the values filled
 * in; the record phrase is returned as it stands in the spoken column.
 */
#include "main/shell/languages/measurement_texts_language.h"

namespace korvian {
namespace {

constexpr int kBeschleunigung = 11;
constexpr int kSteigung = 12;
constexpr int kGefaelle = 13;
constexpr int kNeuerRekord = 35;

}  // namespace

// The template is looked up anew on each call, not kept; a row outside 0 to 200 gives an empty
// one.
QString VorlagenMessTexte::meldung(int nummer, const QString& s1, const QString& s2,
                                   const QString& s3) const {
  return SystemAPI::TextVorlage(environment_, environment_.texts().text(nummer, kMessageColumn), s1,
                                s2, s3);
}

QString VorlagenMessTexte::beschleunigung(const QString& von, const QString& bis,
                                          const QString& sekunden) const {
  return meldung(kBeschleunigung, von, bis, sekunden);
}

QString VorlagenMessTexte::steigung(int prozent, int meter) const {
  return meldung(kSteigung, QString::number(prozent), QString::number(meter));
}

QString VorlagenMessTexte::gefaelle(int prozent, int meter) const {
  return meldung(kGefaelle, QString::number(prozent), QString::number(meter));
}

QString VorlagenMessTexte::neuerRekord() const {
  return environment_.texts().text(kNeuerRekord, kSpokenColumn);
}

}  // namespace korvian
