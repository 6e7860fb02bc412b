#pragma once

#include "main/shell/gps_values/measurement_texts.h"

#include <optional>
#include <vector>

namespace korvian {

class Clock;

// `Anzeigen.Steigung`: when the road becomes level after a slope, reports the steepest climb or
// descent of the stretch before it from the last 100 altitude samples, one per metre travelled.
class Steigungsmessung {
 public:
  static constexpr int kProben = 100;

  Steigungsmessung(const Clock& clock, const MessTexte& texte) : clock_(clock), texte_(texte) {}

  // One fix: the unsmoothed altitude in m (none when the sentence had none) and the day's
  // odometer (km, or miles with the miles setting, which is converted to km here).
  void Steigung(std::optional<double> hoehe, double tageskm, const MessEinstellungen& einstellungen,
                MessErgebnis& ergebnis);

  int anzahl() const { return static_cast<int>(proben_.size()); }

 private:
  struct Probe {
    double hoehe;  // m
    double km;
  };
  struct Gefaelle {
    double prozent = 0;
    double meter = 0;
  };

  // The gradient between two columns (1-based), none where the altitude change is not shorter
  // than the road.
  std::optional<Gefaelle> zwischen(int j, int k) const;

  const Clock& clock_;
  const MessTexte& texte_;
  std::vector<Probe> proben_;
};

}  // namespace korvian
