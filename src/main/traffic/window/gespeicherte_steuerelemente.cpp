/*
 * Adapters that let a label or box, the traffic window and its message tree be saved and restored
 * through the same stored-control interface. Each one holds a reference to its widget, which must
 * outlive it, and uses the widget's object name as its stored name. Reading fills a
 * `ControlValues` from the widget's present state, and applying writes such values back. The
 * window and tree handle only the fields that concern them.
 */
#include "main/traffic/window/gespeicherte_steuerelemente.h"

#include "main/shell/main_window/window_control.h"

#include "common/drawing/colour.h"
#include "common/vb/vb_rounding.h"

#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace korvian {

QString GespeichertesSteuerelement::storedName() const { return control_.objectName(); }
ControlValues GespeichertesSteuerelement::storedValues() const { return controlValuesOf(control_); }
void GespeichertesSteuerelement::applyStoredValues(const ControlValues& values) {
  applyControlValues(control_, values);
}

QString GespeichertesFenster::storedName() const { return fenster_.objectName(); }

ControlValues GespeichertesFenster::storedValues() const {
  ControlValues values;
  const QFont font = fenster_.font();
  values.FontName = font.family();
  // Qt answers -1 here for a font sized in pixels; the `> 0` test when applying then leaves the
  // size alone.
  values.FontSize = font.pointSizeF();
  values.FontBold = font.bold();
  values.FontItalic = font.italic();
  values.FontStrikethru = font.strikeOut();
  values.FontUnderline = font.underline();
  values.ForeColor = windowsColourOf(fenster_.palette().color(QPalette::WindowText));
  values.BackColor = windowsColourOf(fenster_.palette().color(QPalette::Window));
  // The frame geometry includes title bar and borders, so the stored place and size are those of
  // the outer window.
  const QRect aussen = fenster_.frameGeometry();
  values.PosLeft = aussen.x() * kTwipsPerPixel;
  values.PosTop = aussen.y() * kTwipsPerPixel;
  values.WinWidth = aussen.width() * kTwipsPerPixel;
  values.WinHeight = aussen.height() * kTwipsPerPixel;
  return values;
}

void GespeichertesFenster::applyStoredValues(const ControlValues& values) {
  QFont font = fenster_.font();
  // An empty name or a size of 0 or less keeps the present font's value, while the four style
  // flags are taken over in any case.
  if (!values.FontName.isEmpty()) font.setFamily(values.FontName);
  if (values.FontSize > 0) font.setPointSizeF(values.FontSize);
  font.setBold(values.FontBold);
  font.setItalic(values.FontItalic);
  font.setStrikeOut(values.FontStrikethru);
  font.setUnderline(values.FontUnderline);
  fenster_.setFont(font);
  QPalette farben = fenster_.palette();
  farben.setColor(QPalette::WindowText, colourOf(values.ForeColor, false));
  farben.setColor(QPalette::Window, colourOf(values.BackColor, false));
  fenster_.setPalette(farben);
  // Rounds to the nearest pixel instead of cutting off, so a fraction does not shift the window.
  const auto pixel = [](int twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); };
  fenster_.move(pixel(values.PosLeft), pixel(values.PosTop));
  // Without a usable size the window has still been moved; only the resize is left out.
  if (values.WinWidth <= 0 || values.WinHeight <= 0) return;
  // `resize` takes the inner size but the stored one is the outer, so the frame is taken off: 300
  // stored pixels with a frame adding 10 give an inner width of 290. At least 1 pixel remains.
  const QRect aussen = fenster_.frameGeometry();
  const int rahmenBreite = aussen.width() - fenster_.width();
  const int rahmenHoehe = aussen.height() - fenster_.height();
  fenster_.resize(std::max(1, pixel(values.WinWidth) - rahmenBreite), std::max(1, pixel(values.WinHeight) - rahmenHoehe));
}

QString GespeicherterBaum::storedName() const { return tree_.objectName(); }

ControlValues GespeicherterBaum::storedValues() const {
  ControlValues values;
  const QFont font = tree_.font();
  values.FontName = font.family();
  values.FontSize = font.pointSizeF();
  values.FontBold = font.bold();
  values.FontItalic = font.italic();
  // The node colour is fetched and set through the two callbacks given to the constructor, which
  // must therefore both be callable.
  values.BackColor = farbe_();
  return values;
}

void GespeicherterBaum::applyStoredValues(const ControlValues& values) {
  QFont font = tree_.font();
  if (!values.FontName.isEmpty()) font.setFamily(values.FontName);
  if (values.FontSize > 0) font.setPointSizeF(values.FontSize);
  font.setBold(values.FontBold);
  font.setItalic(values.FontItalic);
  tree_.setFont(font);
  farbeSetzen_(values.BackColor);
}

}  // namespace korvian
