#pragma once

#include <QRect>

namespace korvian {

class TemplateEnvironment;

// What the page window needs of the program besides the main window and its menus. The program
// joins the window services, the dimming window and the fix; tests use a recording fake.
class DemoscreenHost {
 public:
  virtual ~DemoscreenHost() = default;

  // The monitor of the main window (`SystemAPI.BildschirmBereich`), in pixels.
  virtual QRect screenArea() = 0;
  // The main window's key handling (`GPSWindow.Form_KeyDown`).
  virtual void Form_KeyDown(int keyCode, int shift) = 0;
  // Kilometres driven today (`GPSFix`).
  virtual double kilometresToday() const = 0;
  // The first touch hint over the instrument window for 3000 ms (German texts).
  virtual void showTouchHint() = 0;
  // The page texts' templates.
  virtual const TemplateEnvironment& templates() const = 0;
};

}  // namespace korvian
