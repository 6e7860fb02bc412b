/*
 * Translates status numbers to text by their position in a table and passes failures on as a
 * signal: cGDIP::Error looks the text up and emits it with the number and the class name.
 */
#include "common/drawing/gdip.h"

#include <array>

namespace korvian {

QString gdiStatusText(qint32 status) {
  static const std::array<const char*, 21> texts = {
      "Ok",
      "Generic Error",
      "Invalid Parameter",
      "Out Of Memory",
      "Object Busy",
      "Insufficient Buffer",
      "Not Implemented",
      "Win32 Error",
      "Wrong State",
      "Aborted",
      "File Not Found",
      "Value Overflow",
      "Access Denied",
      "Unknown Image Format",
      "FontFamily Not Found",
      "FontStyle Not Found",
      "Not TrueType Font",
      "Unsupported Gdiplus Version",
      "Gdiplus Not Initialized",
      "Property Not Found",
      "Property Not Supported",
  };
  // Status 0 gets the unknown text as well; its table entry keeps index and status equal, so that
  // 2 finds "Invalid Parameter".
  if (status < 1 || status >= static_cast<qint32>(texts.size())) {
    return QStringLiteral("Unknown GDI+ Error");
  }
  return QString::fromLatin1(texts[static_cast<size_t>(status)]);
}

cGDIP::cGDIP(QObject* parent) : QObject(parent) {}

void cGDIP::Error(qint32 lGdiError, const QString& sClassName) {
  emit errorRaised(lGdiError, gdiStatusText(lGdiError), sClassName);
}

}  // namespace korvian
