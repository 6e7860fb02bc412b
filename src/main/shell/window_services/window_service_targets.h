#pragma once

#include "main/shell/languages/language_file.h"

#include <QPixmap>

#include <functional>

class QTimer;
class QWidget;

namespace korvian {

struct ProgramValues;

// What the window services reach of the program's own windows. The main window fills it (see
// targetsOf); the traffic window, the touch bar, the tray picture and the key handler plug in
// as they are built. An empty entry makes its step do nothing.
struct WindowServiceTargets {
  QWidget* mainWindow = nullptr;     // GPSWindow
  QWidget* trafficWindow = nullptr;  // TMCInfo
  // Settings, metrics (RahmenBreite, KopfHoehe, CaptionHoehe), GrafikModus, NaviTyp.
  ProgramValues* values = nullptr;
  // GPSWindow.Form_KeyDown(KeyCode, Shift).
  std::function<void(int keyCode, int shift)> keyDown;
  // Shows or hides an item of the main window's menus.
  std::function<void(MenuArray array, int index, bool visible)> setMenuVisible;
  // The picture of TrayBild, and GPSWindow.TrayBild_MouseMove(Button, Shift, X, Y).
  std::function<QPixmap()> trayPicture;
  std::function<void(int button, int shift, int x, int y)> trayMouseMove;
  // Loads the touch control bar with the given start mode, or unloads it (false).
  std::function<void(bool load, int startMode)> touchBar;
  // Maustimer: hides the pointer when it runs out.
  QTimer* pointerTimer = nullptr;
};

}  // namespace korvian
