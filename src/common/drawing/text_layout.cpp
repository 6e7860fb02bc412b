/*
 * Breaks text into lines and gives each a baseline position in a rectangle. layoutText splits the
 * text into paragraphs, lets Qt wrap them, drops the lines that start below the rectangle, and
 * passes the rest to placeLines. placeLaidText skips the breaking and sends lines measured earlier
 * through the same placeLines, so both ways share one positioning arithmetic. Positions are
 * computed last because vertical alignment needs the final number of lines.
 */
#include "common/drawing/text_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace korvian {
namespace {

struct RawLine {
  QString text;
  qreal width = 0;
};

// Lines of one paragraph; `wrapWidth` 0 means no wrapping.
std::vector<RawLine> breakParagraph(const QString& paragraph, const QFont& font,
                                    QPaintDevice* device, qreal wrapWidth) {
  // A blank paragraph still yields one line of width 0, so that it takes up a line's height in the
  // block.
  if (paragraph.isEmpty()) {
    return {RawLine{}};
  }
  QTextLayout layout(paragraph, font, device);
  QTextOption option;
  // A word wider than the rectangle is split inside the word instead of running over the edge.
  option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                   : QTextOption::NoWrap);
  layout.setTextOption(option);
  std::vector<RawLine> lines;
  layout.beginLayout();
  // The width given to a line decides where the next one starts, so it must be set before the next
  // createLine. An invalid line means the paragraph is used up.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // A little slack so that a box measured from this text wraps it the same way again.
    line.setLineWidth(wrapWidth > 0 ? wrapWidth + 0.5 : 1e7);
    QString text = paragraph.mid(line.textStart(), line.textLength());
    lines.push_back({std::move(text), line.naturalTextWidth()});
  }
  layout.endLayout();
  return lines;
}

// With start 10, room 100 and used 40, Near gives 10, Center 40 and Far 70. With room 0 the same
// text gives 10, -10 and -30, which is how a point serves as an anchor.
qreal alignedStart(qreal start, qreal room, qreal used, TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return start + (room - used) / 2;
    case TextAlign::Far:
      return start + room - used;
    case TextAlign::Near:
      break;
  }
  return start;
}

// The lines placed in the layout rectangle.
LaidText placeLines(const std::vector<RawLine>& lines, qreal lineSpacing, qreal ascent,
                    const QRectF& layout, TextAlign align, TextAlign lineAlign) {
  LaidText result;
  result.lineSpacing = lineSpacing;
  result.ascent = ascent;
  const qreal wrapWidth = std::max<qreal>(layout.width(), 0);
  const qreal blockHeight = static_cast<qreal>(lines.size()) * lineSpacing;
  const qreal top = alignedStart(layout.top(), std::max<qreal>(layout.height(), 0), blockHeight,
                                 lineAlign);
  for (size_t i = 0; i < lines.size(); ++i) {
    const qreal lineTop = top + static_cast<qreal>(i) * lineSpacing;
    const qreal left = alignedStart(layout.left(), wrapWidth, lines[i].width, align);
    // A line of width 0 still has the height of lineSpacing, so blank lines count in the bounds.
    result.bounds |= QRectF(left, lineTop, lines[i].width, lineSpacing);
    // A line of nothing but white space loses its text but keeps its width and place.
    result.lines.push_back({lines[i].text.trimmed().isEmpty() ? QString() : lines[i].text,
                            QPointF(left, lineTop + ascent), lines[i].width});
  }
  return result;
}

}  // namespace

LaidText placeLaidText(const LaidText& laid, const QRectF& layout, TextAlign align,
                       TextAlign lineAlign) {
  std::vector<RawLine> lines;
  lines.reserve(laid.lines.size());
  for (const LaidLine& line : laid.lines) {
    lines.push_back({line.text, line.width});
  }
  LaidText result = placeLines(lines, laid.lineSpacing, laid.ascent, layout, align, lineAlign);
  result.characters = laid.characters;
  return result;
}

LaidText layoutText(const QString& text, const QFont& font, const QPaintDevice* device,
                    const QRectF& layout, TextAlign align, TextAlign lineAlign) {
  auto* paintDevice = const_cast<QPaintDevice*>(device);
  const QFontMetricsF metrics(font, paintDevice);
  const qreal lineSpacing = metrics.lineSpacing();
  const qreal wrapWidth = std::max<qreal>(layout.width(), 0);

  int characters = 0;
  std::vector<RawLine> lines;
  QString plain = text;
  // Turns "\r\n" into "\n" before the split, so no carriage return is measured or counted.
  plain.remove(u'\r');
  const QStringList paragraphs = plain.split(u'\n');
  for (qsizetype p = 0; p < paragraphs.size(); ++p) {
    for (RawLine& line : breakParagraph(paragraphs[p], font, paintDevice, wrapWidth)) {
      // A line is kept when its top lies above the lower edge, even if its foot sticks out: with
      // spacing 15 and height 20, the lines at 0 and 15 stay and the one at 30 goes.
      const bool fits = layout.height() <= 0 ||
                        static_cast<qreal>(lines.size()) * lineSpacing < layout.height();
      if (!fits) {
        break;
      }
      characters += static_cast<int>(line.text.size());
      lines.push_back(std::move(line));
    }
    if (p + 1 < paragraphs.size()) {
      ++characters;  // the line break
    }
  }
  LaidText result = placeLines(lines, lineSpacing, metrics.ascent(), layout, align, lineAlign);
  result.characters = characters;
  return result;
}

}  // namespace korvian
