#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QWidget;

namespace korvian {

// What the dimming window needs of the window services and the instrument window. The program
// joins the real services; tests use a recording fake.
class DimmingHost {
 public:
  virtual ~DimmingHost() = default;

  // The pointer's screen position (QCursor::pos).
  virtual QPoint pointer() const = 0;
  // The screen area (`SystemAPI.BildschirmBereich`) and the instrument window, in pixels.
  virtual QRect screenArea() = 0;
  virtual QRect instrumentWindowArea() = 0;
  // Whether a compositing manager runs (window opacity shows only then).
  virtual bool compositing() const = 0;
  // Keeps a shown overlay out of taskbars and pagers.
  virtual void skipTaskbar(QWidget& window) = 0;
  // `SystemAPI.FensterAlpha` on one of the program's windows (flags of AlphaFlags).
  virtual void FensterAlpha(QWidget& window, qint32 colourKey, int alpha, int flags) = 0;
  // Stores the foreground window in `VordergrundFenster`.
  virtual void rememberForeground() = 0;
  // `SystemAPI.NaviVordergrund`.
  virtual void NaviVordergrund(int steps) = 0;
  // The instrument window's key handling (`GPSWindow.Form_KeyDown`).
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  // The drawing quality of the program (`Grafikmodus`; 10 plain drawing) for the warnings.
  virtual int drawingQuality() const = 0;
};

}  // namespace korvian
