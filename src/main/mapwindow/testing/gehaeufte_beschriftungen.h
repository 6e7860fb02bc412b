#pragma once

// What a map's labels show as piled up: labels that cover one another, and labels of one kind and
// text nearer than `abstand` pixels (the same road named or numbered again within its stretch).
// Place names among themselves are not compared: each place is named where it lies.

#include "main/mapwindow/vector_drawing/beschriftungs_platz.h"

#include <QLineF>
#include <QStringList>

#include <string>
#include <vector>

namespace korvian::testing {

inline std::string gehaeufteBeschriftungen(const std::vector<Beschriftung>& alle, double abstand) {
  QStringList paare;
  for (size_t i = 0; i < alle.size(); ++i) {
    for (size_t j = i + 1; j < alle.size(); ++j) {
      const Beschriftung& a = alle[i];
      const Beschriftung& b = alle[j];
      if (a.art == BeschriftungsArt::Ort && b.art == BeschriftungsArt::Ort) continue;
      const QLineF zwischen(a.flaeche.boundingRect().center(), b.flaeche.boundingRect().center());
      if (a.flaeche.intersects(b.flaeche)) {
        paare << a.text + QStringLiteral(" over ") + b.text;
      } else if (a.art == b.art && a.text == b.text && zwischen.length() < abstand) {
        paare << a.text + QStringLiteral(" near ") + b.text;
      }
    }
  }
  return paare.join(QStringLiteral(", ")).toStdString();
}

}  // namespace korvian::testing
