/*
 * Draws the background and instrument pictures of the designs and saves them as files. Each kind
 * of picture has a function that returns a drawing, a callable that holds its own copy of the
 * colours and paints to whatever size it is given. The save step makes a bitmap of the wanted
 * size, runs the drawing on it and writes the file. The entry function goes through the designs
 * and gathers the results into one success flag, carrying on after a failure.
 */
#include "design_pictures.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/graphics.h"
#include "common/drawing/pixel_formats.h"

#include <QDir>

#include <cmath>
#include <functional>
#include <numbers>

namespace korvian::pictures {
namespace {

// A Windows colour value: red in the low byte.
constexpr qint32 rgb(int red, int green, int blue) { return red | green << 8 | blue << 16; }

constexpr qint32 mix(qint32 a, qint32 b, double t) {
  const auto channel = [&](int shift) {
    const int from = a >> shift & 0xFF;
    const int to = b >> shift & 0xFF;
    return static_cast<int>(from + (to - from) * t + 0.5) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// The colours of one look.
struct Look {
  qint32 top;      // background gradient
  qint32 bottom;
  qint32 panel;    // the faces of the instruments
  qint32 edge;     // rings and frames
  qint32 accent;   // the coloured ring of the dial and the north of the rose
  qint32 grid;     // lines of the sky plot and the altitude grid
};

constexpr Look kDay{rgb(18, 30, 52), rgb(4, 8, 16), rgb(10, 14, 24), rgb(110, 130, 160), rgb(0, 150, 220),
                    rgb(70, 90, 120)};
constexpr Look kNight{rgb(14, 6, 6), rgb(2, 0, 0), rgb(8, 4, 4), rgb(90, 40, 30), rgb(150, 30, 20),
                      rgb(70, 30, 25)};

using Drawing = std::function<void(cGraphics&, int width, int height)>;

// The bitmap and graphics calls report success as 0, which is turned into true here. The inner
// block ends the graphics object before the bitmap is saved, so no drawing context is still open
// on it.
bool save(const QString& file, int width, int height, const Drawing& draw) {
  cBitmap bitmap;
  if (bitmap.CreateFromScan0(width, height, 0, PixelFormat32bppARGB) != 0) return false;
  {
    cGraphics graphics;
    if (graphics.GetGraphicsContext(bitmap.handle()) != 0) return false;
    graphics.SetQuality(7);
    draw(graphics, width, height);
    graphics.Dispose();
  }
  return bitmap.SaveToFile(file, 0) == 0;
}

// A vertical gradient, one row at a time.
void gradient(cGraphics& g, int left, int top, int width, int height, qint32 from, qint32 to) {
  // Dividing by height - 1 gives the last row exactly the colour `to`: of 600 rows, row 0 has t =
  // 0 and row 599 has t = 1. A single row takes `from`, which avoids a division by zero.
  for (int y = 0; y < height; ++y) g.DrawBox(mix(from, to, height > 1 ? double(y) / (height - 1) : 0), left, top + y, width, 1);
}

// A framed panel with rounded look: a darker inner box inside a thin frame.
void panel(cGraphics& g, const Look& look, int left, int top, int width, int height) {
  g.DrawBox(look.edge, left, top, width, height);
  // One pixel of the edge colour stays visible on each side: a panel of 268 by 420 gets an inner
  // box of 266 by 418.
  g.DrawBox(mix(look.panel, look.top, 0.5), left + 1, top + 1, width - 2, height - 2);
}

// The window's background with the panels under the instruments (the design's layout in
// pixels: left, top, width, height).
Drawing background(const Look& look, std::initializer_list<std::array<int, 4>> panels) {
  // The array behind an initializer_list ends with the caller's expression, but the drawing runs
  // later, so the cells are copied into a vector that the lambda keeps.
  const std::vector<std::array<int, 4>> cells(panels);
  return [look, cells](cGraphics& g, int width, int height) {
    gradient(g, 0, 0, width, height, look.top, look.bottom);
    for (const auto& cell : cells) panel(g, look, cell[0], cell[1], cell[2], cell[3]);
  };
}

Drawing dial(const Look& look) {
  return [look](cGraphics& g, int width, int height) {
    g.DrawBox(look.panel, 0, 0, width, height);
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const float size = static_cast<float>(std::min(width, height));
    // The circle calls take a diameter, not a radius. The order counts from here on: the disc
    // comes first, the rings go over it, and the small hub covers the middle.
    g.DrawSolidCircle(cx, cy, size - 2, mix(look.panel, look.top, 0.6));
    g.DrawCircle(cx, cy, 3, size - 4, look.edge);
    g.DrawCircle(cx, cy, 2, size * 0.56f, look.accent);
    g.DrawSolidCircle(cx, cy, size * 0.2f, look.panel);
    g.DrawCircle(cx, cy, 1, size * 0.2f, look.edge);
  };
}

Drawing rose(const Look& look) {
  return [look](cGraphics& g, int width, int height) {
    g.DrawBox(look.panel, 0, 0, width, height);
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const float size = static_cast<float>(std::min(width, height)) - 4;
    g.DrawSolidCircle(cx, cy, size, mix(look.panel, look.top, 0.6));
    g.DrawCircle(cx, cy, 2, size, look.edge);
    // 72 ticks stand 5 degrees apart. Every ninth one, at each 45 degrees, is the longest and is 3
    // wide; of the others the even ones are longer than the odd ones.
    for (int tick = 0; tick < 72; ++tick) {
      const double angle = tick * std::numbers::pi / 36;
      const double inner = size / 2 * (tick % 9 == 0 ? 0.78 : tick % 2 == 0 ? 0.86 : 0.9);
      const double outer = size / 2 * 0.95;
      // With y growing downwards, tick 0 points right and the angle runs clockwise, so tick 54, at
      // 270 degrees, points up and gets the accent colour.
      g.DrawLineI(tick == 54 ? look.accent : look.edge, tick % 9 == 0 ? 3 : 1,
                  static_cast<qint32>(std::lround(cx + inner * std::cos(angle))),
                  static_cast<qint32>(std::lround(cy + inner * std::sin(angle))),
                  static_cast<qint32>(std::lround(cx + outer * std::cos(angle))),
                  static_cast<qint32>(std::lround(cy + outer * std::sin(angle))));
    }
    g.DrawCircle(cx, cy, 1, size * 0.5f, look.grid);
  };
}

Drawing skyPlot(const Look& look) {
  return [look](cGraphics& g, int width, int height) {
    g.DrawBox(look.panel, 0, 0, width, height);
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const float size = static_cast<float>(std::min(width, height)) - 6;
    // Three rings at full, two thirds and one third of the diameter. In a picture of 248 by 160
    // the size is 154, so the outer ring has a radius of 77 and the cross below runs from x = 47
    // to 201.
    for (const float part : {1.0f, 2.0f / 3, 1.0f / 3}) g.DrawCircle(cx, cy, 1, size * part, look.grid);
    g.DrawLineI(look.grid, 1, static_cast<qint32>(cx - size / 2), static_cast<qint32>(cy),
                static_cast<qint32>(cx + size / 2), static_cast<qint32>(cy));
    g.DrawLineI(look.grid, 1, static_cast<qint32>(cx), static_cast<qint32>(cy - size / 2),
                static_cast<qint32>(cx), static_cast<qint32>(cy + size / 2));
  };
}

Drawing altitudeGrid(const Look& look) {
  return [look](cGraphics& g, int width, int height) {
    gradient(g, 0, 0, width, height, mix(look.panel, look.top, 0.7), look.panel);
    // The steps are whole-number divisions, so the width must be at least 10 and the height at
    // least 4, or a step of 0 would never end the loop. At 520 by 92 the lines stand at x = 52 to
    // 468 and y = 23, 46 and 69.
    for (int x = width / 10; x < width; x += width / 10) g.DrawLineI(look.grid, 1, x, 0, x, height);
    for (int y = height / 4; y < height; y += height / 4) g.DrawLineI(look.grid, 1, 0, y, width, y);
    g.DrawBox(look.edge, 0, height - 1, width, 1);
  };
}

struct DesignPictures {
  const char* name;
  const Look* look;
  int width;
  int height;
  // Left empty for the wide designs, which share one background; drawAll therefore gets the
  // background as its own argument, since calling an empty std::function throws.
  Drawing background;
};

}  // namespace

bool drawDesignPictures(const QDir& data) {
  // The background panels lie under the instruments of each design's layout.
  const DesignPictures designs[] = {
      {"Korvian", &kDay, 800, 600, background(kDay, {{4, 36, 268, 420}, {276, 36, 256, 256}, {536, 36, 260, 256},
                                                     {536, 296, 260, 164}, {4, 464, 528, 100}, {536, 464, 260, 100}})},
      {"KorvianNacht", &kNight, 800, 600,
       background(kNight, {{4, 36, 268, 420}, {276, 36, 256, 256}, {536, 36, 260, 256}, {536, 296, 260, 164},
                           {4, 464, 528, 100}, {536, 464, 260, 100}})},
  };
  const DesignPictures wide[] = {
      {"Windows10", &kDay, 800, 480, {}},
      {"Windows8", &kDay, 800, 480, {}},
      {"WideKorvian", &kDay, 800, 480, {}},
  };
  const auto wideBackground = background(kDay, {{4, 4, 236, 300}, {244, 4, 300, 300}, {548, 4, 248, 248},
                                                {548, 256, 248, 144}, {4, 308, 540, 92}, {548, 404, 248, 72}});
  bool ok = true;
  const auto drawAll = [&](const DesignPictures& design, const Drawing& back) {
    const QString folder = data.filePath(QStringLiteral("Data/Design/") + QLatin1String(design.name));
    // The result is not checked here; a folder that could not be made shows up as failed saves
    // below.
    QDir().mkpath(folder);
    const Look& look = *design.look;
    // save stands before && ok on purpose: the other way round, the first failure would keep all
    // later pictures from being drawn.
    ok = save(folder + QStringLiteral("/Hintergrund.png"), design.width, design.height, back) && ok;
    ok = save(folder + QStringLiteral("/Tacho.png"), 248, 248, dial(look)) && ok;
    ok = save(folder + QStringLiteral("/Kompass.png"), 248, 248, rose(look)) && ok;
    ok = save(folder + QStringLiteral("/Sats.png"), 248, 160, skyPlot(look)) && ok;
    ok = save(folder + QStringLiteral("/Hoehe.png"), 520, 92, altitudeGrid(look)) && ok;
  };
  for (const DesignPictures& design : designs) drawAll(design, design.background);
  for (const DesignPictures& design : wide) drawAll(design, wideBackground);
  return ok;
}

}  // namespace korvian::pictures
