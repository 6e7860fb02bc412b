#pragma once

#include "main/mapwindow/view/karten_ebenen.h"
#include "platform/dao/handles/database.h"

#include <QString>

#include <optional>

namespace korvian {

class OrteDatenbank;

// The places asked for at a symbol scale s with population factor m: the condition after the
// view box (POP bound as the parameter minPop) and the font factor.
struct OrteFilter {
  QString bedingung;
  std::optional<qint64> minPop;
  float schriftFaktor = 1;
};
OrteFilter orteFilter(float s, double m);

// Size class of a place by its population.
int orteGroesse(qint64 pop);

// `ZeichneOrte`: names the populated places of the view that lie outside the drawn vector
// data. At small scales the population bound is halved until places are found (down to 1/16,
// at most 6.6 s).
class OrteEbene final : public KartenEbene {
 public:
  static constexpr qint64 kZeitgrenzeMs = 6600;

  explicit OrteEbene(OrteDatenbank& datenbank) : datenbank_(datenbank) {}
  void laden() override;
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  bool zeichneAus(dao::Database& db, KartenMalKontext& kontext) const;

  OrteDatenbank& datenbank_;
};

}  // namespace korvian
