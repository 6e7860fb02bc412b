#pragma once

#include "common/drawing/bitmap.h"
#include "common/drawing/gdip.h"
#include "common/drawing/label_look.h"

#include <QImage>
#include <QObject>

#include <functional>

namespace korvian {

class GPSWindow;
class WindowControl;
class cGraphics;

// What DrawLabel draws of a label: caption, place in pixels, font size and look.
LabelLook lookOf(const WindowControl& label);

// Draws the instrument window's background picture and its labels anti-aliased into one picture
// that the window then shows behind its controls (`GDIInit`, `GDIZeichnen`). A drawing failure
// fails the run; the third failed run in a row switches the drawing off (`Eventgdip_Error`).
class WindowDrawing : public QObject {
 public:
  explicit WindowDrawing(GPSWindow& window);

  bool GDIBereit() const { return ready_; }
  // Prepares the background bitmap from the window's picture (or an empty one of the client size).
  void GDIInit();
  // Draws background and labels onto the window; a nested call returns at once.
  void GDIZeichnen();
  // Switches the drawing off and says so.
  void Eventgdip_Error(qint32 lGdiError, const QString& sErrorDesc, const QString& sClassName);

  // The picture of the last drawing.
  const QImage& drawnPicture() const { return drawn_; }
  // Test seam: while it returns true, a drawing run's bitmap cannot be made.
  void setBitmapFailure(std::function<bool()> fails) { bitmapFails_ = std::move(fails); }

 private:
  bool drawOnce();
  bool prepareBackground();
  void drawLabels(cGraphics& graphics);
  void countFailure(const QString& report);

  GPSWindow& window_;
  cGDIP gdip_;
  bool ready_ = false;
  bool pixelUnits_ = false;  // a run is in progress
  bool runFailed_ = false;
  int failedRuns_ = 0;
  QImage background_;
  // The background stretched over the client once per client size.
  cBitmap stretched_;
  QSize stretchedSize_;
  QImage drawn_;
  std::function<bool()> bitmapFails_;
};

}  // namespace korvian
