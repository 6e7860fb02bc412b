#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QList>

namespace korvian {

// Loads the picture of a picture map (LoadMapPicture) and keeps the map list in step.
class KartenBildLader {
 public:
  virtual ~KartenBildLader() = default;
  // Loads the picture; sets BildBreite, BildHoehe and BildFaktor of the view. A missing or
  // unreadable file changes nothing.
  virtual void ladeKartenbild(KartenAnsicht& ansicht, const QString& datei) = 0;
  // A record loaded for the first time has learnt its size: it is to be saved and the list
  // read again.
  virtual void groesseGelernt(KartenAnsicht& ansicht, int index) = 0;
};

// The choice of the map record for a point (SelectMap): the most detailed picture that contains
// the point while the view is detailed enough for it, or the world map. Each zoom-out choice
// steps to the next larger candidate; redrawing steps back once the next more detailed
// candidate is larger than 1.2 times the view diagonal.
class KartenWahl {
 public:
  struct Kandidat {
    int index = 0;
    float diagonale = 0;
  };

  explicit KartenWahl(KartenBildLader& lader) : lader_(lader) {}

  // Chooses for the point (degrees) and loads its picture when the record changes. Answers
  // false only in map-management mode with neueKarte false, changing nothing.
  bool SelectMap(KartenAnsicht& ansicht, float kx, float ky, bool neueKarte, bool mapKalib);
  // Loads the picture of the current record (AktKarte, a valid one), or sets the world map's
  // imaginary picture size.
  void ladeKarte(KartenAnsicht& ansicht);

  int Kandidatenposition() const { return position_; }
  const QList<Kandidat>& Kartenkandidaten() const { return kandidaten_; }

 private:
  void stelleZurueck(const KartenAnsicht& ansicht);

  KartenBildLader& lader_;
  int position_ = 0;  // 0 = automatic; else the row of the sorted candidates to take
  QList<Kandidat> kandidaten_;  // rows 1.. of the last choice
};

}  // namespace korvian
