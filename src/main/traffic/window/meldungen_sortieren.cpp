/*
 * Sorts the message list in place by exchanging neighbours, with the sort key choosing the
 * compared field.
 */
#include "main/traffic/window/meldungen_sortieren.h"

#include "main/traffic/messages/meldungs_liste.h"

namespace korvian {
namespace {

constexpr int kHoechsteRunde = 100;

// The comparisons are strict, so equal neighbours keep their order and cannot be exchanged back
// and forth forever.
bool tauschNoetig(const Meldung& a, const Meldung& b, int schluessel) {
  switch (schluessel) {
    case kSortEntfernung: return a.Distance > b.Distance;
    case kSortStrasse: return QString::compare(a.Road, b.Road, Qt::CaseSensitive) > 0;
    case kSortUrsache: return a.UpdateClass > b.UpdateClass;
    case kSortRichtung: return a.RankValue > b.RankValue;
    case kSortUhrzeit: return a.FirstSeen < b.FirstSeen;
    default: return false;
  }
}

}  // namespace

int TMC_sortieren(MeldungsListe& liste, int schluessel) {
  int runde = 0;
  bool getauscht = true;
  // The count is tested before it is raised, so a pass can still start at 100 and become number
  // 101.
  while (getauscht && runde <= kHoechsteRunde) {
    ++runde;
    getauscht = false;
    // Entries count from 1; stopping before the last keeps `i + 1` within the list.
    for (int i = 1; i < liste.MeldungsAnzahl(); ++i) {
      if (tauschNoetig(liste[i], liste[i + 1], schluessel)) {
        liste.tauschen(i, i + 1);
        getauscht = true;
      }
    }
  }
  return runde;
}

}  // namespace korvian
