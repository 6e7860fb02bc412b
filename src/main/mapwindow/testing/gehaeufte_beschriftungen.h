#pragma once

// What a map's labels show as piled up: labels that cover one another (but a place's dot and its
// own name), and shields or road names of one text nearer than `abstand` pixels (the same road
// named or numbered again within its stretch).

#include "main/mapwindow/vector_drawing/beschriftungs_platz.h"

#include <QLineF>
#include <QStringList>

#include <string>
#include <vector>

namespace korvian::testing {

inline QString beschriftungsName(const Beschriftung& b) {
  return b.art == BeschriftungsArt::Symbol ? QStringLiteral("POI '%1'").arg(b.text) : b.text;
}

inline std::string gehaeufteBeschriftungen(const std::vector<Beschriftung>& alle, double abstand) {
  QStringList paare;
  for (size_t i = 0; i < alle.size(); ++i) {
    for (size_t j = i + 1; j < alle.size(); ++j) {
      const Beschriftung& a = alle[i];
      const Beschriftung& b = alle[j];
      const bool gleicherText = a.art == b.art && a.text == b.text;
      if (gleicherText && a.art == BeschriftungsArt::Ort) continue;
      const QLineF zwischen(a.flaeche.boundingRect().center(), b.flaeche.boundingRect().center());
      if (a.flaeche.intersects(b.flaeche)) {
        paare << beschriftungsName(a) + QStringLiteral(" over ") + beschriftungsName(b);
      } else if (gleicherText && (a.art == BeschriftungsArt::Schild || a.art == BeschriftungsArt::Name) &&
                 zwischen.length() < abstand) {
        paare << a.text + QStringLiteral(" near ") + b.text;
      }
    }
  }
  return paare.join(QStringLiteral(", ")).toStdString();
}

}  // namespace korvian::testing
