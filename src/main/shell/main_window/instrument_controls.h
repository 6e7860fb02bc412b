#pragma once

#include "main/shell/main_window/window_control.h"

#include <span>

namespace korvian {

// Design values of a control of the main window (lengths in twips, colours as Windows values).
struct ControlDesign {
  const char* name;
  WindowControl::Kind kind;
  int left;
  int top;
  int width;
  int height;
  double fontSize = 10;
  bool bold = false;
  qint32 foreColor = 0xFFFFFF;
  bool autoSize = false;
  int alignment = WindowControl::kLeftJustify;
  const char* tag = "";
  bool visible = true;
};

// The labels, instrument boxes and hidden boxes of the main window in tab order, laid out for
// an inner area of 800 x 600 pixels (12000 x 9000 twips).
std::span<const ControlDesign> instrumentControlDesigns();

// The inner size of the main window's design (the area below the menu bar), in twips.
inline constexpr int kDesignInnerWidth = 12000;
inline constexpr int kDesignInnerHeight = 9000;

}  // namespace korvian
