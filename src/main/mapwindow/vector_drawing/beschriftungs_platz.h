#pragma once

#include <QPolygonF>
#include <QString>

#include <vector>

namespace korvian {

// What a label of the vector map is.
enum class BeschriftungsArt { Ort, Schild, Name };

// One label as drawn: its text and the area it covers on the picture, in window pixels.
struct Beschriftung {
  BeschriftungsArt art = BeschriftungsArt::Name;
  QString text;
  QPolygonF flaeche;
};

// The labels of one drawing, so that a later one finds room: a road-number shield or a road's
// name goes only where it covers no label drawn before, and not near a label of the same kind
// and text (the same road drawn as several ways, or at several levels, is named once per
// stretch). Place names are drawn first and always: they win over shields and road names.
class BeschriftungsPlatz {
 public:
  // Labels of the same kind and text keep at least `abstandGleicher` pixels between their
  // centres.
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
