/*
 * Moves the look and position of a window or control between memory and one registry key per
 * object name. Reading starts from a copy of the current values and replaces only what the
 * registry holds in usable form, so a partly filled key is no problem. Writing stores the fields
 * as text in forms that reading accepts. Optional label properties that are empty in the record
 * are neither read, written nor applied. For a control, controlValuesOf yields the record to pass
 * in as current, and applyControlValues puts the result back.
 */
#include "main/shell/main_window/control_values.h"

#include "common/text/number_text.h"
#include "main/shell/main_window/control_font_colours.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

#include <climits>
#include <cmath>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// Tells a missing value from one stored as empty text: the marker is passed as the default, and
// getting it back means that nothing was stored.
std::optional<QString> storedText(const QString& key, const QString& name) {
  static const QString kMissing = QStringLiteral("\x01missing");
  const QString text = Registry::StringLesen(HKEY_CURRENT_USER, key, name, kMissing);
  if (text == kMissing) return std::nullopt;
  return text;
}

void readWhole(const QString& key, const QString& name, int& value) {
  const std::optional<QString> text = storedText(key, name);
  if (!text) return;
  bool ok = false;
  const double number = text->trimmed().toDouble(&ok);
  // The range test comes before the conversion, because a number such as 3000000000 does not fit
  // an int; NaN fails it too. Fractions are rounded, halves away from zero: "2.5" becomes 3.
  if (ok && number >= INT_MIN && number <= INT_MAX) value = static_cast<int>(std::lround(number));
}

// A property the object may lack: read only where it has one.
void readWhole(const QString& key, const QString& name, std::optional<int>& value) {
  if (value) readWhole(key, name, *value);
}

void readFlag(const QString& key, const QString& name, bool& value) {
  const std::optional<QString> text = storedText(key, name);
  if (!text) return;
  const QString trimmed = text->trimmed();
  bool ok = false;
  const double number = trimmed.toDouble(&ok);
  // A number counts as true unless it is 0, so "-1" and "1" both switch the flag on. The words are
  // tried only when the text is no number; other text leaves the flag alone.
  if (ok) {
    value = number != 0;
  } else if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    value = true;
  } else if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    value = false;
  }
}

QString flagText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

}  // namespace

QString controlValuesKey(const QString& objectName) { return kProgramKey + '\\' + objectName; }

ControlValues readControlValues(const QString& objectName, const ControlValues& current) {
  const QString key = controlValuesKey(objectName);
  ControlValues values = current;
  if (const std::optional<QString> name = storedText(key, "FontName"); name && !name->isEmpty()) {
    values.FontName = *name;
  }
  if (const std::optional<QString> size = storedText(key, "FontSize")) {
    const double points = SystemAPI::ZahlAusText(*size);
    // Zero or less is no usable font size, so the current one stays.
    if (points > 0) values.FontSize = points;
  }
  readFlag(key, "FontBold", values.FontBold);
  readFlag(key, "FontItalic", values.FontItalic);
  readFlag(key, "FontStrikethru", values.FontStrikethru);
  readFlag(key, "FontUnderline", values.FontUnderline);
  readWhole(key, "ForeColor", values.ForeColor);
  readWhole(key, "BackColor", values.BackColor);
  readWhole(key, "BackStyle", values.BackStyle);
  readWhole(key, "Alignment", values.Alignment);
  // readFlag needs a plain bool, so the optional is unpacked into a local and put back.
  if (values.AutoSize) {
    bool autoSize = *values.AutoSize;
    readFlag(key, "AutoSize", autoSize);
    values.AutoSize = autoSize;
  }
  readWhole(key, "PosTop", values.PosTop);
  readWhole(key, "PosLeft", values.PosLeft);
  readWhole(key, "WinWidth", values.WinWidth);
  readWhole(key, "WinHeight", values.WinHeight);
  return values;
}

void writeControlValues(const QString& objectName, const ControlValues& values) {
  const QString key = controlValuesKey(objectName);
  const auto write = [&key](const char* name, const QString& text) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, key, QString::fromLatin1(name), text);
  };
  write("FontName", values.FontName);
  // QString::number ignores the locale and gives at most six significant digits: 8.25 is stored as
  // "8.25".
  write("FontSize", QString::number(values.FontSize));
  write("FontBold", flagText(values.FontBold));
  write("FontItalic", flagText(values.FontItalic));
  write("FontStrikethru", flagText(values.FontStrikethru));
  write("FontUnderline", flagText(values.FontUnderline));
  write("ForeColor", QString::number(values.ForeColor));
  write("BackColor", QString::number(values.BackColor));
  if (values.BackStyle) write("BackStyle", QString::number(*values.BackStyle));
  if (values.AutoSize) write("AutoSize", flagText(*values.AutoSize));
  if (values.Alignment) write("Alignment", QString::number(*values.Alignment));
  write("PosTop", QString::number(values.PosTop));
  write("PosLeft", QString::number(values.PosLeft));
  write("WinWidth", QString::number(values.WinWidth));
  write("WinHeight", QString::number(values.WinHeight));
}

ControlValues controlValuesOf(const WindowControl& control) {
  ControlValues values;
  readFontAndColours(control, values);
  // Only labels fill the optionals; for other kinds they stay empty, which keeps those names out
  // of the key.
  if (control.isLabel()) {
    values.BackStyle = control.BackStyle();
    values.AutoSize = control.AutoSize();
    values.Alignment = control.Alignment();
  }
  values.PosTop = control.Top();
  values.PosLeft = control.Left();
  values.WinWidth = control.Width();
  values.WinHeight = control.Height();
  return values;
}

void applyControlValues(WindowControl& control, const ControlValues& values) {
  applyFontAndColours(control, values);
  if (values.BackStyle) control.setBackStyle(*values.BackStyle);
  if (values.Alignment) control.setAlignment(*values.Alignment);
  control.Move(values.PosLeft, values.PosTop, values.WinWidth, values.WinHeight);
  // Follows Move, as in createControls, so the stored size is set while the control still has its
  // former AutoSize.
  if (values.AutoSize) control.setAutoSize(*values.AutoSize);
}

}  // namespace korvian
