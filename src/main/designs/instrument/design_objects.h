#pragma once

#include "main/shell/main_window/control_values.h"

#include <QList>
#include <QString>

#include <functional>

namespace korvian {

class GPSWindow;

// What a design file stores of an object decides which keys its section has.
enum class DesignObjectKind { Form, Label, PictureBox, Tree };

// An object whose look a design stores: the instrument window, its labels and instrument
// boxes, and the traffic window's form, speed label and message tree once that window has
// registered them.
struct DesignObject {
  QString name;
  DesignObjectKind kind;
  std::function<ControlValues()> values;
  std::function<void(const ControlValues&)> apply;
};

// The stored objects in the order of the file: the form `GPSWindow`, its labels and picture
// boxes not tagged "X" in control order, then `TMCInfo`, `TMCGeschwindigkeit`, `TMCAnzeige`.
QList<DesignObject> designObjects(GPSWindow& window);

// The sections of a design file besides the objects'.
inline constexpr char kProgramSection[] = "Programm";
inline constexpr char kTouchMenuSection[] = "Touchmenu";
inline constexpr char kTouchMenuKey[] = "Software\\Korvian\\TouchMenu";

// The settings a design neither writes nor reads: the NMEA log path.
inline constexpr int kLogPathSetting = 45;
// The picture settings 35 to 39 hold only file names in a design.
inline bool isPictureSetting(int number) { return number >= 35 && number <= 39; }

// The twips per pixel this program measures with, on both axes.
inline constexpr int kDesignTwipsPerPixel = 15;

}  // namespace korvian
