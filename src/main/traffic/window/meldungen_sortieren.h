#pragma once

namespace korvian {

class MeldungsListe;

// Sort keys of the message list.
enum SortSchluesselWert : int {
  kSortEntfernung = 1,  // Distance ascending
  kSortStrasse = 2,     // Road by character codes
  kSortUrsache = 3,     // UpdateClass ascending
  kSortRichtung = 4,    // RankValue ascending
  kSortUhrzeit = 5,     // FirstSeen, newest first
};

// Bubble sort of entries 1..MeldungsAnzahl by `schluessel`, at most 101 passes so that one call
// stays short; the timer sorts again every 5 s. A key outside 1..5 exchanges nothing. Answers
// the number of passes run.
int TMC_sortieren(MeldungsListe& liste, int schluessel);

}  // namespace korvian
