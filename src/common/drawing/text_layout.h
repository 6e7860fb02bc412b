#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPaintDevice;

namespace korvian {

enum class TextAlign { Near = 0, Center = 1, Far = 2 };

// A text laid out in a layout rectangle: wrapped at word boundaries when the rectangle has a
// width, lines beyond its height (when it has one) left out, aligned horizontally per line and
// vertically as a block. A rectangle of width and height 0 is a point: near text starts there,
// centred text is centred on it, far text ends there.
struct LaidLine {
  QString text;
  QPointF baseline;  // left end of the line's baseline
  qreal width = 0;
};

struct LaidText {
  std::vector<LaidLine> lines;
  QRectF bounds;       // what the lines occupy
  int characters = 0;  // characters of the text that the lines hold
};

LaidText layoutText(const QString& text, const QFont& font, const QPaintDevice* device,
                    const QRectF& layout, TextAlign align, TextAlign lineAlign);

}  // namespace korvian
