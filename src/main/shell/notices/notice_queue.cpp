/*
 * Keeps waiting notices in a fixed table: slots 1 to HinweisAnzahl wait, slot 0 holds the entry
 * taken last. Taking an entry copies slots down without erasing the top one, and both the alert
 * and the repeat build on these leftovers.
 */
#include "main/shell/notices/notice_queue.h"

#include <algorithm>

namespace korvian {

void HinweisWarteschlange::einreihen(const QString& text, const QDateTime& ablauf) {
  // Only the last entry is compared; an equal text or a full list overwrites it.
  if (HinweisAnzahl == 0 ||
      (HinweisAnzahl < kHinweisNormalPlaetze && text != HinweisListe[HinweisAnzahl].Text)) {
    ++HinweisAnzahl;
  }
  HinweisListe[HinweisAnzahl] = {text, 0, ablauf};
}

void HinweisWarteschlange::alarmEinschieben(const QString& text, const QDateTime& ablauf) {
  const int neueAnzahl = std::min(HinweisAnzahl + 2, kHinweisLetzterPlatz);
  // Shifting by two brings slot 0, the interrupted entry, to slot 2. Running from the top down
  // reads each slot before it is overwritten; entries past the end are lost.
  for (int platz = neueAnzahl; platz >= 2; --platz) HinweisListe[platz] = HinweisListe[platz - 2];
  HinweisListe[1] = {text, 0, ablauf};
  HinweisAnzahl = neueAnzahl;
}

HinweisEintrag HinweisWarteschlange::kopfNehmen() {
  HinweisEintrag kopf = HinweisListe[1];
  for (int platz = 1; platz <= HinweisAnzahl; ++platz) HinweisListe[platz - 1] = HinweisListe[platz];
  HinweisAnzahl = std::max(0, HinweisAnzahl - 1);
  return kopf;
}

bool HinweisWarteschlange::wiederholen(const QDateTime& ablauf) {
  // When kopfNehmen lowers the count from 1 to 0, slot 1 keeps its text and is found here.
  const int platz = HinweisAnzahl + 1;
  if (platz > kHinweisLetzterPlatz || HinweisListe[platz].Text.isEmpty()) return false;
  HinweisListe[platz].Ablauf = ablauf;
  HinweisAnzahl = platz;
  return true;
}

}  // namespace korvian
