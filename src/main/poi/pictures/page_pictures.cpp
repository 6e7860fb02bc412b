/*
 * Paints the JPEG pictures for the intro, wizard and start-menu pages and saves them below the
 * given folder. Two builders make the images: background lays a road over a gradient, and tile
 * paints a rounded plate and then lends its painter to a symbol function. The symbols share one
 * coordinate box and rely on the white pen and empty brush that tile sets first, so the same
 * symbol fits tiles of different sizes. drawPagePictures creates the folders, walks tables that
 * pair file names with symbols, and folds the save results into one flag.
 */
#include "page_pictures.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace korvian::pictures {
namespace {

using Symbol = std::function<void(QPainter&)>;

// JPEG quality on Qt's scale of 0 to 100; a higher value gives larger files with fewer artefacts.
constexpr int kQuality = 88;
// Symbols are drawn in a 100 x 75 box; tiles scale it.
constexpr double kSymbolWidth = 100;
constexpr double kSymbolHeight = 75;

// The page backgrounds: the welcome and wizard pages are light (their buttons are drawn in
// black), the start menu dark under its coloured tiles.
QImage background(int width, int height, QColor top, QColor bottom, QColor roadColour) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  // A new QImage has undefined pixels, so this fill must cover the whole rectangle before the road
  // is blended over it.
  painter.fillRect(image.rect(), gradient);
  // A road in perspective along the bottom.
  painter.setPen(Qt::NoPen);
  // The callers pass a colour with low alpha, so the road only tints the gradient: 25 of 255 is
  // about 10 percent.
  painter.setBrush(roadColour);
  QPainterPath road;
  // The corners are fractions of the size, so the shape follows any format. At 800 x 565 the far
  // edge runs from x 336 to 464 at y 310.75 and the near edge from 40 to 760 at the bottom.
  road.moveTo(width * 0.42, height * 0.55);
  road.lineTo(width * 0.58, height * 0.55);
  road.lineTo(width * 0.95, height);
  road.lineTo(width * 0.05, height);
  road.closeSubpath();
  painter.drawPath(road);
  return image;
}

// A rounded tile in the colour with the symbol drawn in white over it; a start-menu tile keeps
// its lower part free for the caption the page file gives.
QImage tile(int width, int height, QColor colour, const Symbol& symbol, bool captionRoom = false) {
  QImage image(width, height, QImage::Format_RGB32);
  // This colour stays visible in the corners outside the rounded plate; the image has no alpha
  // channel to leave them open.
  image.fill(QColor(30, 30, 40));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, colour.lighter(135));
  gradient.setColorAt(1, colour.darker(130));
  painter.setPen(QPen(colour.lighter(170), 2));
  painter.setBrush(gradient);
  // The inset of 1 is half the pen width of 2, so the outline is not cut off at the image border.
  painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), width / 12.0, width / 12.0);
  // Fraction of the tile the symbol box takes. With caption room, a 160 x 120 tile gets a box of
  // 89.6 x 67.2 starting at y 9.6, which leaves about 43 pixels below it. Otherwise the box is
  // centred, with a tenth of the size free on each side.
  const double share = captionRoom ? 0.56 : 0.8;
  painter.translate(width * (1 - share) / 2, height * (captionRoom ? 0.08 : 0.1));
  // Scaling comes after the translation so that the offset stays in pixels. Both factors are equal
  // only for 4:3 tiles, as all callers use (160 x 120 gives 0.896 twice); another ratio would
  // stretch circles into ellipses.
  painter.scale(width * share / kSymbolWidth, height * share / kSymbolHeight);
  // The width counts in box units and is scaled too: on a 240 x 180 tile the factor 1.92 turns 4
  // into about 7.7 pixels.
  painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  symbol(painter);
  return image;
}

void satellite(QPainter& p) {
  p.drawRect(QRectF(42, 28, 16, 16));
  p.drawRect(QRectF(12, 30, 26, 12));
  p.drawRect(QRectF(62, 30, 26, 12));
  // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 200 to
  // 340 degrees is the lower curve.
  p.drawArc(QRectF(30, 48, 40, 24), 200 * 16, 140 * 16);
}

void mapSheet(QPainter& p) {
  const QPolygonF sheet({{10, 15}, {37, 8}, {63, 15}, {90, 8}, {90, 62}, {63, 69}, {37, 62}, {10, 69}});
  p.drawPolygon(sheet);
  p.drawLine(QPointF(37, 8), QPointF(37, 62));
  p.drawLine(QPointF(63, 15), QPointF(63, 69));
  // The yellow route replaces the white pen, so it must come after the sheet and its folds.
  p.setPen(QPen(QColor(255, 210, 60), 5, Qt::DashLine, Qt::RoundCap));
  p.drawPolyline(QPolygonF({{18, 58}, {35, 40}, {58, 48}, {82, 22}}));
}

void arrow(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({{50, 4}, {78, 70}, {50, 54}, {22, 70}}));
}

void pin(QPainter& p) {
  QPainterPath drop;
  drop.moveTo(50, 72);
  // The two curves mirror each other about x = 50 (control points 20 and 80, 28 and 72); change
  // them in pairs.
  drop.cubicTo(20, 40, 28, 6, 50, 6);
  drop.cubicTo(72, 6, 80, 40, 50, 72);
  p.drawPath(drop);
  p.drawEllipse(QPointF(50, 30), 9, 9);
}

void pinList(QPainter& p) {
  for (int row = 0; row < 3; ++row) {
    const double y = 14 + row * 22;
    p.drawEllipse(QPointF(16, y), 6, 6);
    p.drawLine(QPointF(32, y), QPointF(90, y));
  }
}

void fullScreen(QPainter& p) {
  p.drawRect(QRectF(22, 18, 56, 40));
  // Each entry is a corner and the direction from it to the middle. For {94, 6, -1, 1} the line
  // runs from (94, 6) to (82, 15), and the head's ends lie at (86, 6) and (94, 14).
  for (const auto& [x, y, dx, dy] : {std::array<double, 4>{6, 6, 1, 1}, {94, 6, -1, 1}, {6, 69, 1, -1}, {94, 69, -1, -1}}) {
    p.drawLine(QPointF(x, y), QPointF(x + 12 * dx, y + 9 * dy));
    p.drawPolyline(QPolygonF({{x + 8 * dx, y}, {x, y}, {x, y + 8 * dy}}));
  }
}

void designs(QPainter& p) {
  p.drawRoundedRect(QRectF(8, 10, 52, 38), 6, 6);
  // The partly transparent fill lets the first card's outline show through where the two overlap.
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawRoundedRect(QRectF(40, 28, 52, 38), 6, 6);
}

void gear(QPainter& p) {
  const QPointF centre(50, 38);
  for (int tooth = 0; tooth < 8; ++tooth) {
    // Eight teeth stand 45 degrees apart, each running from the rim at radius 24 out to 34.
    const double angle = tooth * std::numbers::pi / 4;
    p.drawLine(centre + QPointF(24 * std::cos(angle), 24 * std::sin(angle)),
               centre + QPointF(34 * std::cos(angle), 34 * std::sin(angle)));
  }
  p.drawEllipse(centre, 24, 24);
  p.drawEllipse(centre, 9, 9);
}

void bars(QPainter& p) {
  p.drawLine(QPointF(10, 68), QPointF(90, 68));
  p.setBrush(Qt::white);
  const double heights[] = {20, 38, 28, 52};
  // y grows downwards, so a bar's top is the base line minus its height: the last one starts at y
  // 16 and ends at 68.
  for (int bar = 0; bar < 4; ++bar) p.drawRect(QRectF(16 + bar * 19, 68 - heights[bar], 11, heights[bar]));
}

void next(QPainter& p) { p.drawPolyline(QPolygonF({{36, 12}, {64, 38}, {36, 64}})); }
void back(QPainter& p) { p.drawPolyline(QPolygonF({{64, 12}, {36, 38}, {64, 64}})); }

void tick(QPainter& p) {
  p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({{22, 40}, {42, 60}, {78, 16}}));
}

void cross(QPainter& p) {
  p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(28, 12), QPointF(72, 64));
  p.drawLine(QPointF(72, 12), QPointF(28, 64));
}

void car(QPainter& p) {
  p.drawRoundedRect(QRectF(10, 36, 80, 22), 8, 8);
  p.drawPolyline(QPolygonF({{24, 36}, {34, 18}, {66, 18}, {76, 36}}));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(28, 60), 8, 8);
  p.drawEllipse(QPointF(72, 60), 8, 8);
}

void dial(QPainter& p) {
  // The arc passes over the top from 30 degrees below the right side to 30 below the left, leaving
  // the bottom open. Its centre (50, 44) is also the needle's pivot, so move them together.
  p.drawArc(QRectF(14, 8, 72, 72), -30 * 16, 240 * 16);
  p.drawLine(QPointF(50, 44), QPointF(72, 24));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(50, 44), 5, 5);
}

void finger(QPainter& p) {
  p.drawRoundedRect(QRectF(12, 8, 76, 48), 5, 5);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(50, 34, 14, 38), 7, 7);
  // The brush is cleared again so that the ring does not cover the fingertip.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(57, 34), 12, 12);
}

void warning(QPainter& p) {
  p.drawPolygon(QPolygonF({{50, 6}, {88, 70}, {12, 70}}));
  p.drawLine(QPointF(50, 28), QPointF(50, 50));
  // With the round pen of width 4 a single point comes out as a dot.
  p.drawPoint(QPointF(50, 60));
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  return image.save(folder.filePath(name), "JPG", kQuality);
}

}  // namespace

bool drawPagePictures(const QDir& data) {
  bool ok = true;
  const QDir intro(data.filePath(QStringLiteral("Data/Intro")));
  const QDir wizard(data.filePath(QStringLiteral("Data/Wizard")));
  const QDir menu(data.filePath(QStringLiteral("Data/Menu")));
  // Saving an image does not create folders, so this has to run before the first save.
  for (const QDir& folder : {intro, wizard, menu}) QDir().mkpath(folder.path());

  // The save stands left of && so that it runs even after an earlier failure; one bad file does
  // not stop the rest.
  ok = save(background(800, 565, QColor(232, 240, 248), QColor(176, 198, 224), QColor(40, 60, 90, 25)), intro, QStringLiteral("background.jpg")) && ok;
  const std::pair<const char*, Symbol> introPictures[] = {
      {"intro_welcome.jpg", car},       {"intro_receiver.jpg", satellite}, {"intro_instruments.jpg", dial},
      {"intro_touch.jpg", finger},      {"intro_traffic.jpg", warning},    {"intro_map.jpg", mapSheet},
      {"intro_poi.jpg", pin},           {"intro_designs.jpg", designs}};
  for (const auto& [name, symbol] : introPictures) {
    ok = save(tile(240, 180, QColor(40, 110, 170), symbol), intro, QString::fromLatin1(name)) && ok;
  }

  ok = save(background(800, 565, QColor(234, 244, 236), QColor(172, 204, 186), QColor(30, 70, 50, 25)), wizard, QStringLiteral("background.jpg")) && ok;
  ok = save(tile(200, 150, QColor(40, 140, 60), tick), wizard, QStringLiteral("wizard_on.jpg")) && ok;
  ok = save(tile(200, 150, QColor(160, 50, 40), cross), wizard, QStringLiteral("wizard_off.jpg")) && ok;

  ok = save(background(800, 480, QColor(25, 35, 60), QColor(5, 8, 15), QColor(255, 255, 255, 18)), menu, QStringLiteral("background.jpg")) && ok;
  const std::tuple<const char*, QColor, Symbol> menuPictures[] = {
      {"menu_connect.jpg", QColor(40, 110, 170), satellite},
      {"menu_map.jpg", QColor(50, 130, 80), mapSheet},
      {"menu_navigation.jpg", QColor(190, 110, 30), arrow},
      {"menu_navigator.jpg", QColor(30, 140, 150), arrow},
      {"menu_automapa.jpg", QColor(170, 40, 60), arrow},
      {"menu_garmin.jpg", QColor(60, 60, 150), arrow},
      {"menu_poi_mini.jpg", QColor(150, 60, 130), pin},
      {"menu_poi.jpg", QColor(120, 60, 150), pinList},
      {"menu_fullscreen.jpg", QColor(80, 90, 110), fullScreen},
      {"menu_design.jpg", QColor(170, 120, 40), designs},
      {"menu_settings.jpg", QColor(90, 90, 90), gear},
      {"menu_statistics.jpg", QColor(40, 120, 120), bars},
      {"menu_next.jpg", QColor(60, 70, 90), next},
      {"menu_back.jpg", QColor(60, 70, 90), back},
      {"menu_close.jpg", QColor(150, 45, 40), cross}};
  for (const auto& [name, colour, symbol] : menuPictures) {
    // The last argument asks for the caption room that the intro and wizard tiles do without.
    ok = save(tile(160, 120, colour, symbol, true), menu, QString::fromLatin1(name)) && ok;
  }
  return ok;
}

}  // namespace korvian::pictures
