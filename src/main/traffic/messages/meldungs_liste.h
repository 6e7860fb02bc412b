#pragma once

#include "main/traffic/messages/meldung.h"

#include <array>
#include <functional>

namespace korvian {

// `MeldungsListe`: the one table of traffic messages, nearby POIs and way points, with the rules
// every writer shares. Index 0 is the sorting's working space, entries live at 1..MeldungsAnzahl
// without gaps, index 200 is the blank record and is never written.
class MeldungsListe {
 public:
  static constexpr int kLeer = 200;            // index of the blank record
  static constexpr int kVerkehrGrenze = 180;   // traffic messages append below this count
  static constexpr int kEintragGrenze = 199;   // POIs and way points append below this count

  // Where a traffic message goes: its entry and whether that entry is new (blank).
  struct Platz {
    int index = 0;
    bool neu = false;
  };

  int MeldungsAnzahl() const { return anzahl_; }

  // Entries 0..200; index 200 only for reading. Out of range raises VbError 9.
  const Meldung& operator[](int index) const;
  Meldung& operator[](int index);
  const Meldung& leer() const { return eintraege_[kLeer]; }

  // The entry of a traffic message keyed by location, direction and update class. Every entry in
  // use is searched first; the first match is given back as it is. Without a match a blank entry
  // is appended while fewer than 180 are in use, else the last entry in use is cleared and taken
  // over. Nothing changes before the match is known.
  Platz verkehrsmeldungEintragen(double location, int direction, int updateClass);

  // A blank entry for a POI or way point: appended while fewer than 199 are in use, else the
  // last entry in use, cleared.
  int eintragAnhaengen();

  // Removes entry index (1..MeldungsAnzahl) by moving the last entry into its place. When the
  // table becomes empty the hook set by the traffic window runs (`Liste_Clear`).
  void entfernen(int index);

  // Swaps two entries (the sorting works through index 0).
  void tauschen(int a, int b);

  void setListeLeeren(std::function<void()> listeClear) { listeClear_ = std::move(listeClear); }

 private:
  int anhaengen();
  static void pruefen(int index, int niedrigster, int hoechster);

  std::array<Meldung, kLeer + 1> eintraege_{};
  int anzahl_ = 0;
  std::function<void()> listeClear_;
};

}  // namespace korvian
