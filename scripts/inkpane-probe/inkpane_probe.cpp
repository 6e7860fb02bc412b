// An outside program on the installed drawing library: fills a square with a hatch pattern in a
// bitmap and checks a pixel of each colour. Exit 0 and "inkpane probe: ok" when it drew.
#include "drawing/inkpane.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  korvian::inkpane::cGDIP gdip;
  korvian::inkpane::cBitmap bitmap;
  bitmap.CreateFromScan0(32, 32, 0, korvian::PixelFormat32bppARGB);
  korvian::inkpane::cGraphics graphics;
  graphics.gdip = &gdip;
  graphics.GetGraphicsContext(bitmap.handle());
  const std::vector<korvian::PointF> square = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  constexpr qint32 kRed = 0x0000FF;   // colours as 0xBBGGRR
  constexpr qint32 kBlue = 0xFF0000;
  constexpr qint32 kCrossHatch = 4;
  if (graphics.DrawMusterPolygon(kRed, kBlue, 1, kCrossHatch, square, 4) != korvian::GdiOk) {
    std::fprintf(stderr, "inkpane probe: the polygon was refused\n");
    return 1;
  }
  const QImage drawn = bitmap.Picture().copy();
  const bool red = drawn.pixel(8, 4) == 0xFFFF0000u;
  const bool blue = drawn.pixel(5, 5) == 0xFF0000FFu;
  if (!red || !blue) {
    std::fprintf(stderr, "inkpane probe: unexpected pixels %08x %08x\n", drawn.pixel(8, 4), drawn.pixel(5, 5));
    return 1;
  }
  std::printf("inkpane probe: ok\n");
  return 0;
}
