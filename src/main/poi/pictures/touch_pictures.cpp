/*
 * Paints the touch bar's buttons and saves each one as a PNG. button draws the dark face and
 * passes its painter, with a 20 x 20 box at the centre of the face, to a symbol function. The
 * symbols place everything relative to that box, so they work on both button widths, and they
 * count on the state button leaves: no pen and the light brush. drawTouchPictures runs a table of
 * names, widths and symbols through it.
 */
#include "touch_pictures.h"

#include "picture_canvas.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>

namespace korvian::pictures {
namespace {

// 780 x 600 twips (the play button 705 x 600) at 15 twips per pixel.
constexpr int kButtonWidth = 52;
constexpr int kPlayWidth = 47;
constexpr int kButtonHeight = 40;
const QColor kButton(58, 62, 70);
const QColor kSymbol(235, 238, 242);

using Symbol = std::function<void(QPainter&, const QRectF&)>;

QImage button(int width, const Symbol& symbol) {
  QImage image(width, kButtonHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(110, 116, 128), 1.5));
  painter.setBrush(kButton);
  // The inset keeps the 1.5 wide outline inside the image. For width 52 the face spans 1.5 to
  // 50.5, its centre is at 26, and the symbol box runs from 16 to 36.
  const QRectF face(1.5, 1.5, width - 3, kButtonHeight - 3);
  painter.drawRoundedRect(face, 7, 7);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSymbol);
  const double side = 20;
  symbol(painter, QRectF(face.center().x() - side / 2, face.center().y() - side / 2, side, side));
  return image;
}

// Four arrows from the centre: the handle that moves the bar.
void dragHandle(QPainter& painter, const QRectF& box) {
  const QPointF c = box.center();
  const double r = box.width() / 2;
  painter.setPen(QPen(kSymbol, 2.5, Qt::SolidLine, Qt::RoundCap));
  // The shafts stop 3 short of the box edge so that their round caps end beneath the arrowheads.
  painter.drawLine(QPointF(c.x() - r + 3, c.y()), QPointF(c.x() + r - 3, c.y()));
  painter.drawLine(QPointF(c.x(), c.y() - r + 3), QPointF(c.x(), c.y() + r - 3));
  painter.setPen(Qt::NoPen);
  for (int turn = 0; turn < 4; ++turn) {
    // Saving and restoring makes each turn start from the unrotated painter; otherwise the angles
    // and translations would add up. The arrowhead's corners are relative to the centre.
    painter.save();
    painter.translate(c);
    painter.rotate(90.0 * turn);
    painter.drawPath(polygon({{r, 0}, {r - 6, -5}, {r - 6, 5}}));
    painter.restore();
  }
}

// Three menu rows with a downward chevron: opens the menu.
void openMenu(QPainter& painter, const QRectF& box) {
  // The rows start 1, 6 and 11 below the top and are 3 high, so the last ends at 14, just above
  // the chevron at 15.
  for (int row = 0; row < 3; ++row) painter.drawRoundedRect(QRectF(box.left(), box.top() + 1 + 5 * row, box.width(), 3), 1, 1);
  painter.drawPath(polygon({{box.left() + 4, box.top() + 15}, {box.right() - 4, box.top() + 15}, {box.center().x(), box.bottom() + 1}}));
}

// An upward chevron over a bar: back to the bar.
void collapse(QPainter& painter, const QRectF& box) {
  painter.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), 3), 1, 1);
  painter.drawPath(polygon({{box.left() + 2, box.bottom() - 2}, {box.center().x(), box.top() + 6}, {box.right() - 2, box.bottom() - 2}}));
}

void stop(QPainter& painter, const QRectF& box) { painter.drawRect(box.adjusted(2, 2, -2, -2)); }

void pause(QPainter& painter, const QRectF& box) {
  // Within the box the bars cover 3 to 8 and 12 to 17, leaving equal margins on both sides.
  painter.drawRect(QRectF(box.left() + 3, box.top() + 1, 5, box.height() - 2));
  painter.drawRect(QRectF(box.right() - 8, box.top() + 1, 5, box.height() - 2));
}

void play(QPainter& painter, const QRectF& box) {
  painter.drawPath(polygon({{box.left() + 3, box.top()}, {box.right(), box.center().y()}, {box.left() + 3, box.bottom()}}));
}

void next(QPainter& painter, const QRectF& box) {
  // The tip stops at 14 of 20, one short of the bar that starts at 15.
  painter.drawPath(polygon({{box.left(), box.top() + 1}, {box.right() - 6, box.center().y()}, {box.left(), box.bottom() - 1}}));
  painter.drawRect(QRectF(box.right() - 5, box.top() + 1, 4, box.height() - 2));
}

}  // namespace

bool drawTouchPictures(const QDir& data) {
  const QString folder = data.filePath(QStringLiteral("Data/Touch"));
  QDir().mkpath(folder);
  const struct {
    const char* name;
    int width;
    Symbol symbol;
  } buttons[] = {{"Move", kButtonWidth, dragHandle}, {"Maxm", kButtonWidth, openMenu}, {"Minim", kButtonWidth, collapse},
                 {"Stop", kButtonWidth, stop},       {"Pause", kButtonWidth, pause},  {"Play", kPlayWidth, play},
                 {"Next", kButtonWidth, next}};
  bool ok = true;
  for (const auto& entry : buttons) {
    // The folder must exist by now. The save comes before && ok, so the remaining buttons are
    // still written after a failure.
    ok = button(entry.width, entry.symbol).save(folder + QLatin1Char('/') + QLatin1String(entry.name) + QStringLiteral(".png"), "PNG") && ok;
  }
  return ok;
}

}  // namespace korvian::pictures
