#pragma once

#include <QPolygonF>
#include <QString>

#include <vector>

namespace korvian {

// What a label of the vector map is: a place's dot or name, a road-number shield, a road's name,
// a POI's icon with its name.
enum class BeschriftungsArt { Ort, Schild, Name, Symbol };

// One label as drawn: its text and the area it covers on the picture, in window pixels.
struct Beschriftung {
  BeschriftungsArt art = BeschriftungsArt::Name;
  QString text;
  QPolygonF flaeche;
};

// The labels of one drawing, so that a later one finds room: each goes only where it covers no
// label drawn before (places are drawn first, then shields and road names, then POIs, so a place
// wins over a road's labels and those over a POI). A shield or road name also keeps away from
// one of the same kind and text: the same road drawn as several ways, or at several levels, is
// named once per stretch.
class BeschriftungsPlatz {
 public:
  // Shields and road names of the same text keep at least `abstandGleicher` pixels between
  // their centres.
  explicit BeschriftungsPlatz(qreal abstandGleicher) : abstandGleicher_(abstandGleicher) {}

  // Whether a label there finds room.
  bool frei(BeschriftungsArt art, const QString& text, const QPolygonF& flaeche) const;
  void belege(BeschriftungsArt art, const QString& text, const QPolygonF& flaeche);
  const std::vector<Beschriftung>& alle() const { return alle_; }

 private:
  qreal abstandGleicher_;
  std::vector<Beschriftung> alle_;
};

}  // namespace korvian
