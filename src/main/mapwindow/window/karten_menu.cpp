/*
 * Prepares texts for the map window's menu, print page and place lookup: a web address fit to
 * open, a clipboard text, a coordinate line and the name of a nearby place. The functions share no
 * state and work on what the caller passes in. Positions arrive in 1/100000 degree and are divided
 * down just before formatting, so 4713950 becomes 47.1395.
 */
#include "main/mapwindow/window/karten_menu.h"

#include "common/text/number_text.h"
#include "common/vb/vb_format.h"
#include "main/mapwindow/search/orte_suche.h"

#include <QLocale>
#include <QUrl>

namespace korvian {
namespace {

constexpr double kGrad = 100000;

}  // namespace

QString oeffenbareAdresse(const QString& adresse) {
  QString text = adresse.trimmed();
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) text.prepend(QLatin1String("http://"));
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString schema = url.scheme().toLower();
  if (schema != QLatin1String("http") && schema != QLatin1String("https")) return {};
  return text;
}

QString kopierText(const KartenInfo& info, const QString& breiteText, const QString& laengeText) {
  const QLocale system = QLocale::system();
  return info.text + QStringLiteral("\r\n") + breiteText + QStringLiteral(": ") +
         Format(info.position.lat / kGrad, QString(), system) + QStringLiteral(" / ") + laengeText +
         QStringLiteral(": ") + Format(info.position.lon / kGrad, QString(), system);
}

QString druckKoordinaten(const KoordPaar& punkt, const QString& breiteText, const QString& laengeText) {
  const QLocale system = QLocale::system();
  return breiteText + QStringLiteral(" : ") + Format(punkt.lat / kGrad, QStringLiteral("0.00"), system) +
         QStringLiteral(" - ") + laengeText + QStringLiteral(" : ") +
         Format(punkt.lon / kGrad, QStringLiteral("0.00"), system);
}

std::optional<QString> naechsterOrt(OrteDatenbank& orte, const KoordPaar& punkt, double maxKm) {
  const OrteTabelle tabelle = SucheOrte(orte, punkt.lon, punkt.lat, 1);
  // Row 0 starts with the hit count and row 1 holds the place, name first and distance second, so
  // both rows must be there before they are read.
  if (tabelle.size() < 2 || tabelle[0][0].toInt() < 1) return std::nullopt;
  if (SystemAPI::ZahlAusText(tabelle[1][1]) > maxKm) return std::nullopt;
  return tabelle[1][0];
}

}  // namespace korvian
