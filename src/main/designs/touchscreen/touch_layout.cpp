/*
 * Reads the touch layout file into plain values and checks each text before it is used. A value
 * passes from the INI reader through a converter that may return nothing, and take overwrites its
 * target only on success, so whatever the target held before serves as the default. The number
 * parser underlies the colour, size, position and Boolean converters. Nothing is kept between
 * calls, so the file is read anew each time.
 */
#include "main/designs/touchscreen/touch_layout.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"

#include <QDir>

#include <cmath>
#include <cstdint>

namespace korvian {
namespace {

constexpr int kDefaultTransparency = 220;
// Passed as the INI default, so that getting it back means the key was not found; a value
// consisting of just this character would count as missing too.
const QString kMissing = QStringLiteral("\x01");

// A value of the section, or nothing when the key is missing.
std::optional<QString> read(const QString& file, const QString& section, const char* key) {
  const QString text = SystemAPI::INILesen(file, section, QLatin1String(key), kMissing);
  if (text == kMissing) return std::nullopt;
  return text;
}

template <class Value, class Convert>
void take(const QString& file, const QString& section, const char* key, Value& value, Convert convert) {
  const std::optional<QString> text = read(file, section, key);
  if (!text) return;
  // Tests whether a value is present, not whether it is true: a converted False is still stored.
  if (const auto converted = convert(*text)) value = static_cast<Value>(*converted);
}

std::optional<qint32> colourOf(const QString& text) {
  const std::optional<double> number = touchNumber(text);
  // Accepts signed and unsigned 32-bit notation. The step through 64 bits lets 4294967295 wrap to
  // -1, where a direct cast from double would be out of range.
  if (!number || *number < INT32_MIN || *number > 4294967295.0) return std::nullopt;
  return static_cast<qint32>(static_cast<qint64>(std::llround(*number)));
}

std::optional<int> pixelsToTwipsOf(const QString& text) {
  const std::optional<double> number = touchNumber(text);
  // The bound keeps the later conversion to twips well inside an int: 100 pixels become 1500.
  if (!number || std::abs(*number) > 1e6) return std::nullopt;
  return static_cast<int>(std::lround(pixelsToTwips(*number)));
}

std::optional<double> fontSizeOf(const QString& text) {
  const std::optional<double> number = touchNumber(text);
  if (!number || *number <= 0 || *number > 2048) return std::nullopt;
  return number;
}

std::optional<QString> textOf(const QString& text) { return text; }

}  // namespace

QString touchLayoutFile(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Touchmenu.ini"));
}

std::optional<double> touchNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1Char('&'))) {
    // Val reads "&H…" and "&O…"; a text that does not hold such a number is no number.
    const QString digits = trimmed.mid(2).remove(QLatin1Char('&'));
    // Tells whether the digits parsed, in base 8 as well as in base 16.
    bool hex = false;
    digits.toLongLong(&hex, trimmed.size() > 1 && trimmed[1].toUpper() == QLatin1Char('O') ? 8 : 16);
    if (!hex) return std::nullopt;
    return Val(trimmed);
  }
  bool ok = false;
  const double number = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

int touchTransparency(const QString& text) {
  const std::optional<double> number = touchNumber(text);
  if (!number) return kDefaultTransparency;
  // Rounded before the range check: 255.4 still counts as 255, while 255.5 becomes 256 and gives
  // the default.
  const double rounded = std::nearbyint(*number);
  return rounded >= 0 && rounded <= 255 ? static_cast<int>(rounded) : kDefaultTransparency;
}

std::optional<bool> touchBoolean(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // The two words are tried first, then a number: "&H0" is off, "0.5" is on.
  const std::optional<double> number = touchNumber(trimmed);
  if (!number) return std::nullopt;
  return *number != 0;
}

TouchGeneral readTouchGeneral(const QString& file) {
  const QString section = QLatin1String(kTouchLayoutSection);
  TouchGeneral general;
  general.transparency = touchTransparency(SystemAPI::INILesen(file, section, QStringLiteral("Transparency"), 220));
  take(file, section, "Fontsize", general.fontSize, fontSizeOf);
  // No rows would divide the menu by zero.
  take(file, section, "Entrys", general.rows, [](const QString& text) -> std::optional<int> {
    const std::optional<double> number = touchNumber(text);
    // The lower bound applies to the rounded value, so 0.6 counts as one row and 0.4 is refused;
    // the upper bound applies to the number as written.
    if (!number || std::nearbyint(*number) < 1 || *number > 100) return std::nullopt;
    return static_cast<int>(std::nearbyint(*number));
  });
  // An exact text comparison: "True" or "01" leaves the layout off.
  general.layout = SystemAPI::INILesen(file, section, QStringLiteral("INIActive"), QStringLiteral("0")) ==
                   QLatin1String("1");
  return general;
}

TouchObjectValues readTouchObject(const QString& file, const QString& section, TouchObjectValues current) {
  TouchObjectValues& v = current;
  take(file, section, "FontName", v.FontName, textOf);
  take(file, section, "FontSize", v.FontSize, fontSizeOf);
  take(file, section, "FontBold", v.FontBold, touchBoolean);
  take(file, section, "FontItalic", v.FontItalic, touchBoolean);
  take(file, section, "FontStrikethru", v.FontStrikethru, touchBoolean);
  take(file, section, "FontUnderline", v.FontUnderline, touchBoolean);
  take(file, section, "ForeColor", v.ForeColor, colourOf);
  v.BackStyle = 1;  // the object is opaque while its back colour is read
  take(file, section, "BackColor", v.BackColor, colourOf);
  // From here 0 is the fallback, whatever the caller passed in: a missing BackStyle, or one other
  // than 0 or 1, ends as transparent.
  v.BackStyle = 0;
  take(file, section, "BackStyle", v.BackStyle, [](const QString& text) -> std::optional<int> {
    const std::optional<double> number = touchNumber(text);
    if (!number || (*number != 0 && *number != 1)) return std::nullopt;
    return static_cast<int>(*number);
  });
  take(file, section, "AutoSize", v.AutoSize, touchBoolean);
  take(file, section, "Visible", v.Visible, touchBoolean);
  // Assigned without take, so a missing key clears the tool tip the caller passed in.
  v.ToolTipText = SystemAPI::INILesen(file, section, QStringLiteral("ToolTipText"), QString());
  take(file, section, "PosTop", v.Top, pixelsToTwipsOf);
  take(file, section, "PosLeft", v.Left, pixelsToTwipsOf);
  // Sizes below zero are refused and keep the current width, while PosTop and PosLeft may be
  // negative.
  take(file, section, "WinWidth", v.Width, [](const QString& text) -> std::optional<int> {
    const std::optional<int> twips = pixelsToTwipsOf(text);
    return twips && *twips >= 0 ? twips : std::nullopt;
  });
  take(file, section, "WinHeight", v.Height, [](const QString& text) -> std::optional<int> {
    const std::optional<int> twips = pixelsToTwipsOf(text);
    return twips && *twips >= 0 ? twips : std::nullopt;
  });
  return current;
}

QString touchPicture(const QString& file, const QString& section, const QString& programFolder) {
  QString picture = SystemAPI::INILesen(file, section, QStringLiteral("Picture"), QStringLiteral("X"));
  if (picture.isEmpty() || picture == QLatin1String("X")) return {};
  // The folder goes in before the separators are changed, so its own backslashes are turned as
  // well: "#1\Data\a.png" with "C:\K" gives "C:/K/Data/a.png".
  picture.replace(QLatin1String("#1"), programFolder);
  return QDir::cleanPath(picture.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

}  // namespace korvian
