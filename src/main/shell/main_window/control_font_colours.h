#pragma once

#include "main/shell/main_window/window_control.h"

namespace korvian {

// The font and colours of a control, copied between the control and a record of stored values
// that names them as the control does (FontName .. BackColor).
template <class Values>
void readFontAndColours(const WindowControl& control, Values& values) {
  values.FontName = control.FontName();
  values.FontSize = control.FontSize();
  values.FontBold = control.FontBold();
  values.FontItalic = control.FontItalic();
  values.FontStrikethru = control.FontStrikethru();
  values.FontUnderline = control.FontUnderline();
  values.ForeColor = control.ForeColor();
  values.BackColor = control.BackColor();
}

template <class Values>
void applyFontAndColours(WindowControl& control, const Values& values) {
  control.setFontName(values.FontName);
  control.setFontSize(values.FontSize);
  control.setFontBold(values.FontBold);
  control.setFontItalic(values.FontItalic);
  control.setFontStrikethru(values.FontStrikethru);
  control.setFontUnderline(values.FontUnderline);
  control.setForeColor(values.ForeColor);
  control.setBackColor(values.BackColor);
}

}  // namespace korvian
