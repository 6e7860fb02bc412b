#pragma once

// The texts the graphics objects hand to their painter, for one who reads what a painted picture
// shows (the street names on the map, its header and bottom lines): while a watch lives, every
// line of text drawn as text is noted with where it went on its device (text turned into a
// path outline is not).

#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

namespace korvian {

// One line of text as it was drawn.
struct DrawnText {
  QString text;
  QPointF baseline;  // start of its baseline in device pixels
  double angle = 0;  // degrees the line is turned by, clockwise on the screen
  QSize device;      // size of the picture it was drawn on
};

// Notes the texts drawn in any thread while it lives; one watch at a time.
class DrawnTextWatch {
 public:
  DrawnTextWatch();
  ~DrawnTextWatch();
  DrawnTextWatch(const DrawnTextWatch&) = delete;
  DrawnTextWatch& operator=(const DrawnTextWatch&) = delete;

  // The lines drawn so far, oldest first.
  std::vector<DrawnText> texts() const;

 private:
  friend void noteDrawnText(const QPainter& painter, const QString& text, QPointF baseline);
  std::vector<DrawnText> texts_;
};

// Called by the graphics objects for every line they draw at `baseline` (painter coordinates).
void noteDrawnText(const QPainter& painter, const QString& text, QPointF baseline);

}  // namespace korvian
