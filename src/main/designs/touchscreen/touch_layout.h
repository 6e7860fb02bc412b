#pragma once

#include <QString>

#include <optional>

namespace korvian {

// The touch layout file `Touchmenu.ini` of the program folder: the general values of section
// "Touchscreen" and, while its `INIActive` is "1", one layout section per object of the touch
// form (the form itself under "Touchscreen", each label and picture box under its name).
inline constexpr char kTouchLayoutSection[] = "Touchscreen";

QString touchLayoutFile(const QString& programFolder);

// `Transparency`: a whole number 0..255; anything else gives 220, so a bad value can never
// leave an invisible form.
int touchTransparency(const QString& text);
// A registry or layout Boolean: any non-zero number ("-1" or "1") and "True" are on; a text
// that is no Boolean gives nothing.
std::optional<bool> touchBoolean(const QString& text);
// A number of the file (decimal, or "&H…" hexadecimal); nothing for a text that is no number.
std::optional<double> touchNumber(const QString& text);

// The general values of section "Touchscreen".
struct TouchGeneral {
  int transparency = 220;
  double fontSize = 20;  // menu buttons; used only with the layout on
  int rows = 12;         // button rows per column
  bool layout = false;   // `INIActive` "1"
};
TouchGeneral readTouchGeneral(const QString& file);

// The look and place of one object of the touch form (places in twips, colours as Windows
// colour values).
struct TouchObjectValues {
  QString FontName;
  double FontSize = 0;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontStrikethru = false;
  bool FontUnderline = false;
  qint32 ForeColor = 0;
  qint32 BackColor = 0;
  int BackStyle = 1;
  bool AutoSize = false;
  bool Visible = true;
  QString ToolTipText;
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
};

// The object's section read over its current values in the file's order: a key that is missing
// keeps the current value, except that `BackStyle` defaults to 0 (transparent) and
// `ToolTipText` to empty; a value of the wrong kind keeps the current value too. Places are
// pixels of the file, turned into twips.
TouchObjectValues readTouchObject(const QString& file, const QString& section, TouchObjectValues current);

// The object's `Picture`: the template with "#1" as the program folder, as a path; empty when
// the key is missing or "X".
QString touchPicture(const QString& file, const QString& section, const QString& programFolder);

}  // namespace korvian
