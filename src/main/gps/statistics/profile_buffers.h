#pragma once

#include <vector>

namespace korvian {

// How the write position of a profile advances per fix (options 0 to 2).
enum class ProfilModus { Streckenbezogen = 0, Zeitbezogen = 1, Dynamisch = 2 };

// One running profile: a cell per twip of the box width, written at a position that advances
// with each fix and wraps at the right edge, overwriting the oldest values.
class ProfilPuffer {
 public:
  // Both sweeps start again at the left (double click on the box, new connection).
  void zuruecksetzen();

  // How far the position advances for one fix; `faktor` 0 or less counts as 1. Never more
  // than the box width, so a wild speed cannot grow the buffer beyond one sweep.
  static int schritt(ProfilModus modus, double tempo, double faktor, int boxBreite);

  // Writes a value: the position advances by `vorruecken` cells, the cells in between take a
  // ramp towards the new value, and at the right edge the position wraps. `startzelle`: a
  // write from position 0 also sets cell 0, where the ramp starts.
  void schreiben(double wert, int vorruecken, bool startzelle, int boxBreite);

  // Cell k (0 before it was written).
  int zelle(int k) const;
  int position() const { return position_; }
  int breite() const { return breite_; }

  // The largest value of cells 1..breite, at least 0, and the smallest, searched from 10000.
  int hoechster() const;
  int niedrigster() const;

 private:
  int& zelleZumSchreiben(int k);

  std::vector<int> zellen_;
  int position_ = 0;
  int breite_ = 0;
};

// Twips per unit of a profile for its range `spanne` in a box of `hoehe` twips with a label of
// `labelHoehe` twips above it; the altitude scale goes down to a quarter twip per metre.
double hoehenSkala(double spanne, double hoehe, double labelHoehe);
double tempoSkala(double spanne, double hoehe, double labelHoehe);

// The highest, lowest and mean altitude of the connection, for the label and the templates.
struct Hoehenwerte {
  int HoeheMax = 0;
  int HoeheMin = 10000;  // above 9999: no altitude yet
  double HoeheMittel = 0;
  int HoehenAnzahl = 0;  // samples in the mean, at most five per twip of box width

  void mitteln(double hoehe, int boxBreite);
  void uebernehmen(const ProfilPuffer& puffer);
};

// The state of both profiles for the program's run.
struct Profilzustand {
  ProfilPuffer hoehen;
  ProfilPuffer tempo;
  Hoehenwerte werte;
  int HoehenLabelOben = 0;  // top of the altitude maximum label, in twips

  // The new samples of one call: none while a display refresh runs without the loop. The
  // altitude only advances while the loop runs, the speed whatever it does.
  void aufnehmen(double hoehe, double geschwindigkeit, bool gpsAktiv, int anzeigeAuftrag, ProfilModus modus,
                 double faktor, int boxBreite);
  // Both sweeps start again at the left.
  void zuruecksetzen();
};

}  // namespace korvian
