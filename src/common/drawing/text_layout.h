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
  qreal lineSpacing = 0;
  qreal ascent = 0;
};

LaidText layoutText(const QString& text, const QFont& font, const QPaintDevice* device,
                    const QRectF& layout, TextAlign align, TextAlign lineAlign);

// The lines of a text laid out without a width, placed in another layout rectangle as layoutText
// places the same text there: in one of width 0, or in one at least as wide as each line (its
// bounds), no line wraps, and every line fits the height of its bounds.
LaidText placeLaidText(const LaidText& laid, const QRectF& layout, TextAlign align,
                       TextAlign lineAlign);

}  // namespace korvian
