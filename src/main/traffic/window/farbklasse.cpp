/*
 * Puts a traffic entry into one of four colour classes by searching its text, title and urgency,
 * then writes the colour and the bold mark into the entry. `FarbeUndFettSetzen` takes the class
 * from `FarbklasseVon`, which in turn asks `IstStauKlasse`. Each later test overwrites the class
 * found before it, so the order of the tests is the ranking.
 */
#include "main/traffic/window/farbklasse.h"

#include "common/vb/vb_val.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldung.h"
#include "main/traffic/messages/stichworte.h"

namespace korvian {

bool IstStauKlasse(const Meldung& meldung) {
  return enthaeltEines(meldung.Text, {"Unfall", "Stau", "stockender", "gesperrt", "blockiert"});
}

int FarbklasseVon(const Meldung& meldung, const QString& gefahrWort) {
  int farbe = kFarbeNormal;
  if (IstStauKlasse(meldung)) farbe = kFarbeStau;
  const bool gefahr =
      meldung.Urgency.trimmed() == QLatin1String("X") ||
      (!gefahrWort.isEmpty() && meldung.Title.contains(gefahrWort)) ||
      enthaeltEines(meldung.Text,
                    {"Achtung", "Gefahr", "gefährlich", "gefahr", "frierende", "glätte"});
  // "Staugefahr" itself contains "gefahr". The exclusion covers the whole condition, so such a
  // text also cancels urgency "X" and a danger word in the title.
  if (gefahr && !meldung.Text.contains(QStringLiteral("Staugefahr"))) farbe = kFarbeGefahr;
  if (meldung.SilentMerged != 0 ||
      enthaeltEines(meldung.Text, {"aufgehoben", "besteht nicht mehr", "wieder frei", "geräumt",
                                   "beseitigt", "normalisiert"})) {
    farbe = kFarbeAufgehoben;
  }
  return farbe;
}

void FarbeUndFettSetzen(Meldung& meldung, const SettingsArrays& settings,
                        const QString& gefahrWort, const QDateTime& rdsJetzt) {
  const int farbe = FarbklasseVon(meldung, gefahrWort);
  const QStringList& farben = settings.EinstFarben[1];
  // A colour list too short for the class number gives colour 0.
  meldung.Colour = farbe < farben.size() ? Val(farben[farbe]) : 0;
  // Seen at 10:00:00, an entry is bold up to and including 10:02:00. A `FirstSeen` later than the
  // RDS time counts as new too.
  const bool neu = rdsJetzt.isValid() && meldung.FirstSeen.isValid() &&
                   meldung.FirstSeen.addSecs(120) >= rdsJetzt;
  meldung.Bold = neu ? -1 : 0;
}

}  // namespace korvian
