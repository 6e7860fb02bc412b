#include "main/shell/main_window/window_values.h"

#include "common/files/ini_damage.h"
#include "common/files/ini_file.h"
#include "common/files/path_functions.h"
#include "common/run/debug_log.h"
#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

#include <QCoreApplication>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

constexpr int kVisibleTwips = 500;
const QString kDefaultLinkUrl = QStringLiteral(
    "http://maps.example.org/maps/map.adp?latlongtype=decimal&latitude=#1&longitude=#2&zoom=8");

QString programValue(const QString& name, const QString& defaultValue) {
  return Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, name, defaultValue);
}

void writeProgramValue(const QString& name, const QString& text) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, name, text);
}

// The controls that keep a per-control key: labels and picture boxes not tagged "X".
QList<WindowControl*> storedControls(const GPSWindow& window) {
  QList<WindowControl*> result;
  for (WindowControl* control : window.controls()) {
    const bool box = control->kind() == WindowControl::Kind::PictureBox;
    if (control->isLabel() || (box && control->Tag() != QLatin1String("X"))) result.append(control);
  }
  return result;
}

// A whole number of the text, or the default when it is none.
int wholeNumber(const QString& text, int defaultValue) {
  bool ok = false;
  const double number = text.trimmed().toDouble(&ok);
  return ok && std::abs(number) < 1e9 ? static_cast<int>(std::lround(number)) : defaultValue;
}

std::optional<double> timeOfDay(const QString& text) {
  for (const char* format : {"H:mm", "H:mm:ss"}) {
    const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
    if (time.isValid()) return time.msecsSinceStartOfDay() / 86400000.0;
  }
  return std::nullopt;
}

void readWindow(GPSWindow& window) {
  ProgramValues& values = window.values();
  const int storedCaption =
      wholeNumber(programValue("OrgCapHeight", QString::number(values.KopfHoehe)), values.KopfHoehe);
  const int storedBorder = wholeNumber(programValue("BorderWidth", "60"), 60);
  const int frameChange = values.RahmenBreite - storedBorder;

  switch (wholeNumber(programValue("WindowState", "0"), 0)) {
    case 0: {
      ControlValues stored = readControlValues(window.objectName(), window.windowValues());
      const int width = wholeNumber(
          Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey(window.objectName()), "WinWidth"), 0);
      const int height = wholeNumber(
          Registry::StringLesen(HKEY_CURRENT_USER, controlValuesKey(window.objectName()), "WinHeight"), 0);
      // A size of 0 (saved by an older version on a too small screen) keeps the present size.
      const ControlValues present = window.windowValues();
      stored.WinWidth = width > 0 ? width + 2 * frameChange : present.WinWidth;
      stored.WinHeight = height > 0 ? height + 2 * frameChange + (values.KopfHoehe - storedCaption) : present.WinHeight;
      window.applyWindowValues(stored);
      break;
    }
    case 1: window.setWindowState(Qt::WindowMinimized); break;
    case 2: window.setWindowState(Qt::WindowMaximized); break;
    default: break;
  }
  for (WindowControl* control : storedControls(window)) {
    applyControlValues(*control, readControlValues(control->objectName(), controlValuesOf(*control)));
    QCoreApplication::processEvents();
  }
  for (StoredControlObject* object : window.storedObjects()) {
    object->applyStoredValues(readControlValues(object->storedName(), object->storedValues()));
  }
}

void readNightAndDay(const QString& iniPath, ProgramValues& values) {
  if (SystemAPI::INILesen(iniPath, "Night", "1").isEmpty()) return;
  const struct {
    const char* section;
    int column;
    const char* defaultTime;
  } kinds[] = {{"Night", 1, "20:00"}, {"Day", 2, "8:00"}};
  for (const auto& kind : kinds) {
    for (int month = 1; month <= 12; ++month) {
      QString text = SystemAPI::INILesen(iniPath, kind.section, QString::number(month));
      if (text.trimmed().isEmpty()) text = QLatin1String(kind.defaultTime);
      if (const std::optional<double> time = timeOfDay(text)) {
        values.Schaltzeiten[month][kind.column] = *time;
      }
    }
  }
}

void readNavigationPrograms(ProgramValues& values) {
  const auto folderOf = [](const QString& path) {
    return path == QLatin1String("X") ? path : SystemAPI::NurPfad(path);
  };
  values.NavigonPfad = folderOf(programValue("NavigonPfad", "X"));
  values.MapFactorPfad = folderOf(programValue("MapFactorPfad", "X"));
  values.NavigationEXE = programValue("NavigationEXE", QString());
  values.NavigationID = wholeNumber(programValue("NavigationID", "X"), values.NavigationID);
}

void readPositionLink(const QString& iniPath, ProgramValues& values) {
  SystemAPI::PositionsLink& link = values.positionsLink;
  link.intervall = wholeNumber(SystemAPI::INILesen(iniPath, "GPS_URL", "Interval", 5), 5);
  link.werte = wholeNumber(SystemAPI::INILesen(iniPath, "GPS_URL", "Values", 1), 1);
  QString file = SystemAPI::INILesen(iniPath, "GPS_URL", "File", QStringLiteral("#1\\koordlnk.txt"));
  link.datei = file.replace(QLatin1String("#1"), values.ProgrammPfad).replace('\\', '/');
  link.url = SystemAPI::INILesen(iniPath, "GPS_URL", "URL", kDefaultLinkUrl);
}

void readAudioPrograms(const QString& iniPath, ProgramValues& values) {
  const char* keys[] = {"Title", "KeyPause", "KeyPlay"};
  for (int n = 1; n <= 5; ++n) {
    for (int row = 1; row <= 3; ++row) {
      values.AudioProgramme[row][n] =
          SystemAPI::INILesen(iniPath, "Audio_Programs", QLatin1String(keys[row - 1]) + QString::number(n));
    }
  }
}

// A window saved off the screen comes back so that at least 500 twips of it show; one larger
// than the screen shrinks to it; none starts above the screen's top or left of its left edge.
void keepOnScreen(GPSWindow& window, const QRect& screenTwips) {
  if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  int left = window.WinLeft();
  int top = window.WinTop();
  int width = window.WinWidth();
  int height = window.WinHeight();
  if (screenTwips.width() > 0) width = std::min(width, screenTwips.width());
  if (screenTwips.height() > 0) height = std::min(height, screenTwips.height());
  const int screenRight = screenTwips.left() + screenTwips.width();
  const int screenBottom = screenTwips.top() + screenTwips.height();
  if (left + kVisibleTwips > screenRight || left + width < kVisibleTwips) left = screenRight - width;
  if (top + kVisibleTwips > screenBottom || top + height < kVisibleTwips) top = screenBottom - height;
  window.MoveWindow(std::max(left, screenTwips.left()), std::max(top, screenTwips.top()), width, height);
}

}  // namespace

void RegEinlesen(GPSWindow& window, const QRect& screenTwips) {
  ProgramValues& values = window.values();
  const DebugLog& log = programDebugLog();
  log.checkpoint(0, QStringLiteral(" / Code R1 /") + programValue("Version", "2.4"));
  readWindow(window);
  log.checkpoint(0, QStringLiteral(" / Code R2"));
  const QString iniPath = values.ProgrammPfad + '/' + values.ProgrammName + QStringLiteral(".ini");
  checkIniFile(iniPath);
  readNightAndDay(iniPath, values);
  log.checkpoint(0, QStringLiteral(" / Code R3"));
  readNavigationPrograms(values);
  readPositionLink(iniPath, values);
  readAudioPrograms(iniPath, values);
  keepOnScreen(window, screenTwips);
  log.checkpoint(0, QStringLiteral(" / Code R4"));
}

void writeWindowValues(GPSWindow& window, double lastLatitude, double lastLongitude) {
  const ProgramValues& values = window.values();
  ControlValues own = window.windowValues();
  // A window whose inner height changed since the last layout keeps the size of that layout.
  if (values.LayoutBaseHeight > 0 && window.ScaleHeight() != std::lround(values.LayoutBaseHeight)) {
    own.WinWidth = static_cast<int>(std::lround(values.LayoutBaseWidth));
    own.WinHeight = static_cast<int>(std::lround(values.LayoutBaseHeight));
  }
  // A window shrunk to nothing keeps the size saved before: a size of 0 would start it unseen.
  if (own.WinWidth > 0 && own.WinHeight > 0) writeControlValues(window.objectName(), own);
  for (const WindowControl* control : storedControls(window)) {
    writeControlValues(control->objectName(), controlValuesOf(*control));
  }
  for (const StoredControlObject* object : window.storedObjects()) {
    writeControlValues(object->storedName(), object->storedValues());
  }
  const Qt::WindowStates state = window.windowState();
  const int stateNumber = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  writeProgramValue("WindowState", QString::number(stateNumber));
  writeProgramValue("OrgCapHeight", QString::number(values.KopfHoehe));
  writeProgramValue("BorderWidth", QString::number(values.RahmenBreite));
  writeProgramValue("DezBreite", CStr(lastLatitude));
  writeProgramValue("DezLaenge", CStr(lastLongitude));
}

void deleteWindowValues(GPSWindow& window) {
  Registry::SchluesselLoeschen(HKEY_CURRENT_USER, controlValuesKey(window.objectName()));
  for (const WindowControl* control : storedControls(window)) {
    Registry::SchluesselLoeschen(HKEY_CURRENT_USER, controlValuesKey(control->objectName()));
  }
  for (const StoredControlObject* object : window.storedObjects()) {
    Registry::SchluesselLoeschen(HKEY_CURRENT_USER, controlValuesKey(object->storedName()));
  }
}

}  // namespace korvian
