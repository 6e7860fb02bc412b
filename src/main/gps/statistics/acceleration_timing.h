#pragma once

#include "main/shell/gps_values/measurement_texts.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace korvian {

class Clock;
class StatistikWerte;

// `Anzeigen.Beschleunigung`: times accelerations from standstill and between steady speeds from
// the last 180 speed samples, one per fix second, and keeps the best times as records.
class Beschleunigungsmessung {
 public:
  static constexpr int kProben = 180;

  Beschleunigungsmessung(const Clock& clock, StatistikWerte& rekorde, const MessTexte& texte)
      : clock_(clock), rekorde_(rekorde), texte_(texte) {}

  // One fix: the unsmoothed speed in km/h (none when the sentence had none), the fix time of
  // day in days, and whether the connection's first fix lies far enough back for records.
  // `jetzt` dates a new record.
  void Beschleunigung(std::optional<double> tempo, double zeit, bool stabil,
                      const MessEinstellungen& einstellungen, const QDateTime& jetzt,
                      MessErgebnis& ergebnis);

  int anzahl() const { return static_cast<int>(proben_.size()); }

 private:
  struct Probe {
    double tempo;    // km/h
    double sekunde;  // of the day
  };

  const Clock& clock_;
  StatistikWerte& rekorde_;
  const MessTexte& texte_;
  std::vector<Probe> proben_;
};

}  // namespace korvian
