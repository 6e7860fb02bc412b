/*
 * Reads a design file and applies it to the instrument window, the stored objects of the traffic
 * window, the settings and the touch menu's font. DesignLaden reads the file through DesignReader,
 * lets readObject lay the stored keys over the current values of each design object, and turns old
 * formats into today's by the file's version. A missing key mostly leaves the present value in
 * place. The layout flag stays set while sizes change, and only a design too large for the screen
 * is laid out here, with its own size as the base.
 */
#include "common/files/ini_damage.h"
#include "common/files/ini_file.h"
#include "common/files/path_functions.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_files.h"
#include "main/designs/instrument/design_host.h"
#include "main/designs/instrument/design_objects.h"
#include "main/designs/instrument/instrument_layout.h"
#include "main/shell/main_window/gps_window.h"
#include "platform/settings/registry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace korvian {
namespace {

// Files before this version hold lengths in twips and are read with factor 1; later ones hold
// pixels.
constexpr double kFirstPixelVersion = 2.47;
// Older files carry settings up to 199, from this version on only up to 99.
constexpr double kFirstShortSettingsVersion = 2.7;
constexpr double kLastShiftedSpeedLabelVersion = 2.95;
constexpr int kShiftedSpeedLabelLeft = 90;
// In twips, 4 pixels of 15; used when a file does not name its border.
constexpr int kDefaultBorderWidth = 60;
// Handed to INILesen as the default, so that a missing key can be told from a key with an empty
// value.
const QString kMissing = QStringLiteral("\x01");

// Numbers of a file beyond this are taken as this.
constexpr double kLargest = 1e9;

// A whole number of a stored value, kept inside the range of an int.
int wholeNumber(double value) { return static_cast<int>(std::clamp<double>(std::trunc(value), INT_MIN, INT_MAX)); }

// One design file read key by key.
class DesignReader {
 public:
  explicit DesignReader(QString path) : path_(std::move(path)) {}

  // Gives nullopt only for a missing key; an empty value comes back as an empty text.
  std::optional<QString> text(const QString& section, const QString& key) const {
    const QString value = SystemAPI::INILesen(path_, section, key, kMissing);
    if (value == kMissing) return std::nullopt;
    return value;
  }
  // The default stands in for a missing key or a number that is not finite. Text that does not
  // begin with a number is not missing: Val makes it 0.
  double number(const QString& section, const QString& key, double defaultValue) const {
    const std::optional<QString> value = text(section, key);
    if (!value) return defaultValue;
    const double number = Val(*value);
    return std::isfinite(number) ? std::clamp(number, -kLargest, kLargest) : defaultValue;
  }

 private:
  QString path_;
};

// Where a design's lengths turn into twips: pixels of the saving screen, or twips in old files.
struct Scale {
  double x = 1;
  double y = 1;
};

// Starts from the object's present values, so each key absent from the file keeps what the window
// shows now. BackStyle, AutoSize and Alignment are read only if the object has them.
ControlValues readObject(const DesignReader& file, const DesignObject& object, const Scale& scale) {
  const QString& section = object.name;
  ControlValues v = object.values();
  const auto number = [&](const char* key, double current) {
    return file.number(section, QLatin1String(key), current);
  };
  const auto flag = [&](const char* key, bool current) { return number(key, current ? 1 : 0) != 0; };
  const auto whole = [&](const char* key, qint32 current) { return wholeNumber(number(key, current)); };
  // Does not go through number(), because the present value is already in twips and must not be
  // scaled: a missing key with 1500 and factor 15 would become 22500.
  const auto length = [&](const char* key, int current, double factor) {
    const std::optional<QString> stored = file.text(section, QLatin1String(key));
    if (!stored) return current;
    const double twips = Val(*stored) * factor;
    // The bound of 1e8 keeps the result within an int and leaves room for the sums made with it
    // later.
    return std::isfinite(twips) ? static_cast<int>(std::clamp<double>(std::round(twips), -1e8, 1e8)) : current;
  };
  v.FontName = file.text(section, QStringLiteral("FontName")).value_or(v.FontName);
  // A size of 0, a negative one or one from 1000 on is dropped, and the present size stays.
  if (const double size = number("FontSize", v.FontSize); size > 0 && size < 1000) v.FontSize = size;
  v.FontBold = flag("FontBold", v.FontBold);
  v.FontItalic = flag("FontItalic", v.FontItalic);
  if (object.kind != DesignObjectKind::Tree) {
    v.FontStrikethru = flag("FontStrikethru", v.FontStrikethru);
    v.FontUnderline = flag("FontUnderline", v.FontUnderline);
    v.ForeColor = whole("ForeColor", v.ForeColor);
  }
  if (v.BackStyle) v.BackStyle = whole("BackStyle", *v.BackStyle);
  v.BackColor = whole("BackColor", v.BackColor);
  if (v.AutoSize) v.AutoSize = flag("AutoSize", *v.AutoSize);
  if (v.Alignment) v.Alignment = whole("Alignment", *v.Alignment);
  // The position of the window itself is not taken from a design; DesignLaden keeps the current
  // one.
  if (object.kind != DesignObjectKind::Form) {
    v.PosTop = length("PosTop", v.PosTop, scale.y);
    v.PosLeft = length("PosLeft", v.PosLeft, scale.x);
  }
  v.WinWidth = length("WinWidth", v.WinWidth, scale.x);
  v.WinHeight = length("WinHeight", v.WinHeight, scale.y);
  return v;
}

// `values`: the value settings, whose pictures keep only their names and whose log path stays.
void readTexts(const DesignReader& file, const char* section, QStringList& row, int limit, bool values) {
  // Bounded by the row as well as by the format; an empty row gives -1 and the loop does not run.
  const int last = std::min<int>(limit, static_cast<int>(row.size()) - 1);
  for (int number = 0; number <= last; ++number) {
    if (values && number == kLogPathSetting) continue;
    const std::optional<QString> value = file.text(QLatin1String(section), QString::number(number));
    const bool picture = values && isPictureSetting(number);
    if (!value) {
      // A picture without a key means the design has none, so the old name must go; other settings
      // keep their value.
      if (picture) row[number].clear();
      continue;
    }
    // Only the name is kept, as in ..\x.jpg giving x.jpg, since the pictures lie in the design's
    // own folder.
    row[number] = picture ? NurDateiname(*value) : *value;
  }
}

// Only the exact texts 1 and 0 count; a missing key or other text leaves the flag as it is.
void readFlags(const DesignReader& file, const char* section, QList<bool>& flags, int limit) {
  const int last = std::min<int>(limit, static_cast<int>(flags.size()) - 1);
  for (int number = 0; number <= last; ++number) {
    const std::optional<QString> value = file.text(QLatin1String(section), QString::number(number));
    if (value == QLatin1String("1")) flags[number] = true;
    if (value == QLatin1String("0")) flags[number] = false;
  }
}

// Other numbers keep the current state, among them the -1 that the caller uses for a missing key.
Qt::WindowState stateOf(int number, Qt::WindowState current) {
  switch (number) {
    case 0: return Qt::WindowNoState;
    case 1: return Qt::WindowMinimized;
    case 2: return Qt::WindowMaximized;
    default: return current;
  }
}

// The previous design kept while an alternative one is active becomes obsolete.
void deleteKeptDesign(const QString& programFolder) {
  const QDir kept(programFolder + QStringLiteral("/Data/Design/Aktuell"));
  // Subfolders are not listed and so remain; a missing folder gives an empty list.
  for (const QString& name : kept.entryList(QDir::Files | QDir::Hidden)) QFile::remove(kept.filePath(name));
  QFile::remove(programFolder + QStringLiteral("/Design/Aktuell.kvd"));
}

// Compares resolved paths, so a link or a detour through .. still counts as the same file. A
// missing file has an empty canonical path, and without the check for that, two missing files
// would be taken for equal.
bool isKeptDesign(const QString& file, const QString& programFolder) {
  const QString kept = QFileInfo(programFolder + QStringLiteral("/Design/Aktuell.kvd")).canonicalFilePath();
  const QString loaded = QFileInfo(file).canonicalFilePath();
  return !kept.isEmpty() && kept.compare(loaded, Qt::CaseInsensitive) == 0;
}

}  // namespace

void DesignFiles::DesignLaden(const QString& Dateiname) {
  ProgramValues& values = window_.values();
  checkIniFile(Dateiname);
  const DesignReader file(Dateiname);
  const QString program = QLatin1String(kProgramSection);
  const Qt::WindowState current = window_.isMinimized()   ? Qt::WindowMinimized
                                  : window_.isMaximized() ? Qt::WindowMaximized
                                                          : Qt::WindowNoState;
  window_.setWindowState(stateOf(wholeNumber(file.number(program, QStringLiteral("WindowState"), -1)), current));

  // Defaults to this window's own value, which makes the title correction below cancel out for
  // files without the key.
  const double captionHeight = file.number(program, QStringLiteral("OrgCapHeight"), values.KopfHoehe);
  const double borderWidth = file.number(program, QStringLiteral("BorderWidth"), kDefaultBorderWidth);
  const double twipsX = file.number(program, QStringLiteral("TwipsPixelX"), kDesignTwipsPerPixel);
  const double twipsY = file.number(program, QStringLiteral("TwipsPixelY"), kDesignTwipsPerPixel);
  // The difference for one side of the frame, so it counts twice in width and height. With no
  // frame here and 60 stored, the window becomes 120 twips narrower.
  const double frameCorrection = values.RahmenBreite - borderWidth;

  const QString touchKey = QLatin1String(kTouchMenuKey);
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, touchKey, QStringLiteral("FontName"),
                            file.text(QLatin1String(kTouchMenuSection), QStringLiteral("FontName")).value_or("Arial"));
  Registry::StringSchreiben(
      Registry::HKEY_CURRENT_USER, touchKey, QStringLiteral("FontBold"),
      QString::number(wholeNumber(file.number(QLatin1String(kTouchMenuSection), QStringLiteral("FontBold"), 1))));
  const QString touchMenu = values.ProgrammPfad + QStringLiteral("/Touchmenu.ini");
  if (QFileInfo::exists(touchMenu)) INISchreiben(touchMenu, QStringLiteral("Touchscreen"), QStringLiteral("INIActive"), "0");

  // A file without a version counts as 0 and is read by the oldest rules: twips, settings up to
  // 199 and the fixed place of the speed label.
  const double version = file.number(program, QStringLiteral("Version"), 0);
  const int settingsLimit = version < kFirstShortSettingsVersion ? 199 : 99;
  SettingsArrays& settings = values.settings;
  readTexts(file, "Werte", settings.EinstWerte[1], settingsLimit, true);
  readTexts(file, "Farben", settings.EinstFarben[1], settingsLimit, false);
  readFlags(file, "Check", settings.EinstCheck, settingsLimit);
  readFlags(file, "Options", settings.EinstOptions, settingsLimit);

  // The former value is put back later instead of false, as a caller may have set the flag itself.
  const bool wasBusy = layout_.LayoutBusy;
  layout_.LayoutBusy = true;  // the window's own size change lays nothing out meanwhile
  window_.setUpdatesEnabled(false);
  const Scale scale = version >= kFirstPixelVersion ? Scale{twipsX, twipsY} : Scale{};
  double requestedWidth = 0;
  double requestedHeight = 0;
  for (const DesignObject& object : designObjects(window_)) {
    ControlValues v = readObject(file, object, scale);
    if (object.name == window_.objectName()) {
      const ControlValues now = object.values();
      // The wanted size is kept unclamped, since the check after the loop compares it with what
      // the window really got.
      requestedWidth = v.WinWidth + 2 * frameCorrection;
      requestedHeight = v.WinHeight - captionHeight + values.KopfHoehe + 2 * frameCorrection;
      // Without any monitor the window keeps the design's size: never shrink it to nothing.
      const QRect screen = host_.BildschirmBereich();
      const QSize limit = screen.isEmpty() ? QSize(INT_MAX, INT_MAX) : screen.size();
      v.PosLeft = now.PosLeft;
      v.PosTop = now.PosTop;
      v.WinWidth = static_cast<int>(std::clamp<double>(requestedWidth, 0, limit.width()));
      v.WinHeight = static_cast<int>(std::clamp<double>(requestedHeight, 0, limit.height()));
    }
    object.apply(v);
  }
  // Must follow the loop, which has just applied the position stored in the file.
  if (version <= kLastShiftedSpeedLabelVersion) {
    for (StoredControlObject* object : window_.storedObjects()) {
      if (object->storedName() != QLatin1String("TMCGeschwindigkeit")) continue;
      ControlValues v = object->storedValues();
      v.PosLeft = kShiftedSpeedLabelLeft;
      object->applyStoredValues(v);
    }
  }
  // Comes after all stored values are applied, so the rebuilt window uses the new ones.
  host_.rebuildTrafficWindow();
  window_.setUpdatesEnabled(true);
  // Resize events have to arrive while LayoutBusy is still set; otherwise they would start a
  // layout with half the design in place.
  QApplication::processEvents();
  layout_.LayoutBusy = wasBusy;

  const QRect screen = host_.BildschirmBereich();
  // True when the window came out smaller than the design by more than one frame width, as with a
  // 24000 twips design on a 12000 twips screen.
  if (!screen.isEmpty() && (requestedWidth > window_.WinWidth() + values.RahmenBreite ||
                            requestedHeight > window_.WinHeight() + values.RahmenBreite)) {
    // The ratios belong to the former base size and would place the controls wrongly under the new
    // one.
    values.LayoutRatios.clear();
    layout_.LayoutBusy = true;
    window_.MoveWindow(screen.left(), screen.top(), screen.width(), screen.height());
    QApplication::processEvents();
    layout_.LayoutBusy = wasBusy;
    // The base is the client size the design was made for, not the present one. From the two,
    // OrdneControls gets its factor, for example 12000 / 24000 = 0.5.
    values.LayoutBaseWidth = requestedWidth - 2 * values.RahmenBreite;
    values.LayoutBaseHeight = requestedHeight - values.KopfHoehe - 2 * values.RahmenBreite;
    layout_.OrdneControls();
  }

  // The kept design is what the program returns to from an alternative or night design, so it may
  // go only when neither is active and it is not the file just loaded.
  if (!values.AltDesignActive && !values.NightDesignActive && !isKeptDesign(Dateiname, values.ProgrammPfad)) {
    deleteKeptDesign(values.ProgrammPfad);
  }
}

}  // namespace korvian
