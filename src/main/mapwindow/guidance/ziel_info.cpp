/*
 * Builds the line shown for a destination by filling one text template with distance, travel time
 * and arrival clock. RoutenInfoText takes the remaining distance and time from the guidance state
 * and hands them to ZielInfoText. ExternInfoText has no given duration, so it lets
 * Navigation::Ankunftszeit work one out from the day's values that tagesleistung reads from the
 * settings.
 */
#include "main/mapwindow/guidance/ziel_info.h"

#include "common/vb/vb_format.h"
#include "main/mapwindow/guidance/ziel_texte.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/program_values/navigation_state.h"
#include "main/shell/program_values/route_state.h"
#include "main/shell/settings/settings_arrays.h"

#include <QDateTime>

#include <cmath>

namespace korvian {
namespace {

constexpr int kTagesKm = 20;
constexpr int kTagesFahrzeit = 19;
constexpr int kZielVorlage = 139;
constexpr int kVorlagenSpalte = 2;

QString vorlage(const TemplateEnvironment& vorlagen) {
  return vorlagen.texts().text(kZielVorlage, kVorlagenSpalte);
}

QString kmText(double km) { return Format(km, QStringLiteral("0.0")) + QStringLiteral(" km"); }

// A stored time of day: a time, a date and time, a date serial or a time text.
QTime alsUhrzeit(const QVariant& wert) {
  switch (wert.metaType().id()) {
    case QMetaType::QTime: return wert.toTime();
    case QMetaType::QDateTime: return wert.toDateTime().time();
    case QMetaType::Double:
    case QMetaType::Float: {
      const double tag = wert.toDouble();
      const double anteil = tag - std::floor(tag);
      // Only the fraction of the serial counts: 1.0625 leaves 0.0625, which is 5400 seconds or
      // 1:30. The modulo turns a fraction that rounds up to 86400 into midnight, as QTime has no
      // 24:00.
      return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround(anteil * 86400.0) % 86400 * 1000));
    }
    default: {
      // An empty slot also ends here: neither format matches and the caller gets an invalid QTime.
      const QString text = wert.toString().trimmed();
      for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime zeit = QTime::fromString(text, QLatin1String(format));
        if (zeit.isValid()) return zeit;
      }
      return {};
    }
  }
}

}  // namespace

Navigation::Tagesleistung tagesleistung(const SettingsArrays& settings) {
  // value() returns an invalid variant when the list is too short, which gives an invalid time and
  // empty kilometres.
  return {alsUhrzeit(settings.EinstSWerte.value(kTagesFahrzeit)), settings.EinstSWerte.value(kTagesKm).toString()};
}

QString ZielInfoText(const TemplateEnvironment& vorlagen, double km, std::chrono::minutes dauer,
                     const QTime& jetzt) {
  return SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen), kmText(km), fahrzeitText(dauer), ankunftsUhr(jetzt, dauer));
}

QString RoutenInfoText(const TemplateEnvironment& vorlagen, const NaviStatusRec& navi, const QTime& jetzt) {
  if ((navi.Fuehrung < 1 || navi.Fuehrung > 3) && !neueRouteGefragt(navi)) return {};
  // RestZeit is a fraction of a day, so 0.0520833 becomes 75 minutes; rounding keeps a slightly
  // low value from losing a minute.
  const std::chrono::minutes dauer{std::lround(navi.RestZeit * 24 * 60)};
  return ZielInfoText(vorlagen, navi.RestKm, dauer, jetzt);
}

QString ExternInfoText(const TemplateEnvironment& vorlagen, double km, const Navigation::Tagesleistung& tag) {
  if (tag.kilometer.isEmpty()) return SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen), kmText(km), QStringLiteral("?"));
  const std::optional<Navigation::Ankunft> ankunft = Navigation::Ankunftszeit(km, {}, {}, tag);
  QString zeit = QStringLiteral("?");
  if (ankunft) {
    const double stunden = static_cast<double>(ankunft->dauer.count()) / 60;
    // Exactly 60 minutes still reads "60 min"; 61 minutes are the first to switch, to "1.0 h".
    zeit = stunden > 1 ? Format(stunden, QStringLiteral("0.0")) + QStringLiteral(" h")
                       : QString::number(ankunft->dauer.count()) + QStringLiteral(" min");
  }
  return SystemAPI::TextVorlage(vorlagen, vorlage(vorlagen), kmText(km), zeit);
}

}  // namespace korvian
