#pragma once

#include <QString>

#include <optional>

namespace korvian {

class WindowControl;

// What a window or control keeps in its per-control key `Software\Korvian\<name>`. The label
// properties are absent for objects that do not have them.
struct ControlValues {
  QString FontName;
  double FontSize = 0;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontStrikethru = false;
  bool FontUnderline = false;
  qint32 ForeColor = 0;
  qint32 BackColor = 0;
  std::optional<int> BackStyle;
  std::optional<bool> AutoSize;
  std::optional<int> Alignment;
  int PosTop = 0;
  int PosLeft = 0;
  int WinWidth = 0;
  int WinHeight = 0;

  bool operator==(const ControlValues&) const = default;
};

// An object of another window that keeps a per-control key (the traffic window and its
// labels): its window registers it with the main window, whose start and save then read and
// write it after the main window's own controls.
class StoredControlObject {
 public:
  virtual ~StoredControlObject() = default;
  virtual QString storedName() const = 0;
  virtual ControlValues storedValues() const = 0;
  virtual void applyStoredValues(const ControlValues& values) = 0;
};

// The key of an object's values.
QString controlValuesKey(const QString& objectName);

// Reads the stored values of an object over its current ones: a value that is missing or cannot
// be converted keeps the current one. "FontSize" accepts either decimal sign.
ControlValues readControlValues(const QString& objectName, const ControlValues& current);

// Writes every value of an object: Booleans "-1"/"0", colours and lengths as decimal numbers,
// the font size with a point.
void writeControlValues(const QString& objectName, const ControlValues& values);

// The values of a label or picture box, and taking them back.
ControlValues controlValuesOf(const WindowControl& control);
void applyControlValues(WindowControl& control, const ControlValues& values);

}  // namespace korvian
