/*
 * Turns the visible map area into what a download of it needs: a size check, the request address
 * and a file name. Coordinates arrive as hundred-thousandths of a degree and are divided only when
 * written as text. The address is built with a fixed number format, while the name follows a
 * locale, so the two must not share their formatting.
 */
#include "main/mapwindow/downloads/box_download.h"

#include "common/vb/vb_format.h"
#include "download/secure_address.h"
#include "platform/settings/registry.h"

#include <cmath>

namespace korvian {
namespace {

constexpr double kHunderttausendstel = 100000;
constexpr double kGroessteSpanne = 50000;  // 0.5 degree

// QString::number ignores the default locale, so 741000 gives "7.41" even under German; a decimal
// comma would add a false separator to the bbox list.
QString gradText(double wert) { return QString::number(wert / kHunderttausendstel, 'g', 10); }

}  // namespace

QString xapiServer() {
  const QString wert = Registry::StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                                             QString::fromLatin1(kXapiServerWert))
                           .trimmed();
  // Trailing slashes go because xapiAdresse() appends a path that starts with one.
  QString server = isSecureWebAddress(wert) ? wert : QString::fromLatin1(kXapiServerVorgabe);
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server;
}

// The limit itself is already too large: a span of 49000 passes, one of 50000 doesn't.
bool boxZuGross(const SichtBoxRec& box) {
  return !(std::abs(box.rechtsUnten.lon - box.linksOben.lon) < kGroessteSpanne &&
           std::abs(box.linksOben.lat - box.rechtsUnten.lat) < kGroessteSpanne);
}

QString xapiAdresse(const QString& server, const SichtBoxRec& box) {
  return server + QStringLiteral("/api/xapi_meta?*[bbox=") + gradText(box.linksOben.lon) + QLatin1Char(',') +
         gradText(box.rechtsUnten.lat) + QLatin1Char(',') + gradText(box.rechtsUnten.lon) + QLatin1Char(',') +
         gradText(box.linksOben.lat) + QLatin1Char(']');
}

QString boxName(const SichtBoxRec& box, const QLocale& locale) {
  const QString muster = QStringLiteral("00.0");
  return QStringLiteral("Box ") + Format(box.linksOben.lon / kHunderttausendstel, muster, locale) + QLatin1Char('_') +
         Format(box.linksOben.lat / kHunderttausendstel, muster, locale) + QStringLiteral(".dwl");
}

}  // namespace korvian
