#pragma once

#include "common/drawing/bitmap.h"
#include "common/drawing/gdip.h"
#include "common/drawing/graphics.h"

#include <QImage>
#include <QString>

#include <vector>

namespace korvian::drawtest {

// A failure the drawing session reported.
struct ReportedError {
  qint32 status;
  QString text;
  QString className;
};

// Records every failure a drawing session reports.
class ErrorLog {
 public:
  explicit ErrorLog(cGDIP& gdip) {
    QObject::connect(&gdip, &cGDIP::errorRaised,
                     [this](qint32 status, const QString& text, const QString& className) {
                       errors.push_back({status, text, className});
                     });
  }
  std::vector<ReportedError> errors;
};

// A white 32-bit ARGB bitmap with a graphics drawing into it, reporting to its own session.
class Canvas {
 public:
  explicit Canvas(int width = 100, int height = 100, QRgb background = 0xFFFFFFFFu)
      : log(gdip) {
    bitmap.gdip = &gdip;
    graphics.gdip = &gdip;
    bitmap.CreateFromScan0(width, height, 0, PixelFormat32bppARGB);
    graphics.GetGraphicsContext(bitmap.handle());
    graphics.DrawBox(static_cast<qint32>(background), 0, 0, width, height, true);
  }

  // A copy of the pixels drawn so far.
  QImage image() const { return bitmap.Picture().copy(); }

  cGDIP gdip;
  ErrorLog log;
  cBitmap bitmap;
  cGraphics graphics;
};

}  // namespace korvian::drawtest
