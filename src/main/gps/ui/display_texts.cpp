/*
 * Turns the state of the GPS evaluation into the finished strings of the display block's labels.
 * Each function looks up its wording by row number in the language texts and joins it with numbers
 * formatted for the default locale. Nothing is stored here: the caller passes in the fix, the
 * evaluation state or the satellite table and gets a new string. The satellite line and the
 * reception line rest on shared rules, the first on genutzteSatelliten, the second on
 * empfangsbewertung from the gauges.
 */
#include "main/gps/ui/display_texts.h"

#include "common/vb/vb_format.h"
#include "main/gps/ui/gauges.h"
#include "main/shell/languages/text_templates.h"

#include <algorithm>
#include <cmath>

namespace korvian::Anzeigetexte {
namespace {

QString text(const TemplateEnvironment& vorlagen, int zeile) { return vorlagen.texts().text(zeile, kTextColumn); }

QString zahl(double wert, const char* muster) { return Format(wert, QString::fromLatin1(muster), QLocale()); }

constexpr int kPufferProzent = 50;  // characters per percent of the receive buffer

}  // namespace

QString kilometer(const TemplateEnvironment& vorlagen, const GpsFix& fix, const AnzeigetextEinstellungen& e) {
  // The miles setting picks the unit word and nothing else; the distances must already be in that
  // unit.
  return zahl(fix.Tageskm, "0.000") + QStringLiteral(" / ") + zahl(fix.Gesamtkm, "0.0") + QLatin1Char(' ') +
         text(vorlagen, e.meilen ? 38 : 39);
}

int genutzteSatelliten(const GpsAuswertungsZustand& zustand, const SatTabelle& tabelle) {
  // Once a satellite is marked as used, the marks replace the fix's count. A marked satellite that
  // is not in view is left out, so the result cannot exceed those in view.
  if (tabelle.genutzt() > 0) {
    const auto& eintraege = tabelle.eintraege();
    return static_cast<int>(
        std::count_if(eintraege.begin(), eintraege.end(), [](const Satellit& s) { return s.sichtbar && s.genutzt; }));
  }
  // The count is kept as sent, so an empty or unreadable field becomes 0. With 21 from the fix and
  // 5 in view the result is 5.
  const int ausDemFix = std::max(0, zustand.SatsGenutzt.toString().toInt());
  return zustand.GSVEmpfangen ? std::min(ausDemFix, zustand.SatsSichtbar) : ausDemFix;
}

QString satelliten(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const SatTabelle& tabelle) {
  const int genutzt = genutzteSatelliten(zustand, tabelle);
  // Before any GSV only the used ones are known to be in view.
  const int sichtbar = zustand.GSVEmpfangen ? zustand.SatsSichtbar : genutzt;
  return SystemAPI::TextVorlage(vorlagen, text(vorlagen, 40), QString::number(zustand.SatsAnzeige),
                                QString::number(sichtbar), QString::number(genutzt));
}

QString puffer(const TemplateEnvironment& vorlagen, qsizetype pufferLaenge) {
  // 1100 characters / 50 gives 22%. The value is not capped, so more than 5000 characters show as
  // over 100%.
  return text(vorlagen, 42) + QString::number(std::lround(static_cast<double>(pufferLaenge) / kPufferProzent)) +
         QLatin1Char('%');
}

QString empfang(const TemplateEnvironment& vorlagen, double hdop) {
  // No blanks are added here; the templates bring their own.
  return text(vorlagen, 43) + QLocale().toString(hdop) + text(vorlagen, empfangsbewertung(hdop).text);
}

QString hoehe(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const AnzeigetextEinstellungen& e) {
  QString inhalt = text(vorlagen, 50) + zahl(zustand.HoeheRoh, "0.0") + QLatin1Char(' ') +
                   zustand.HoeheEinheit.toString().toLower();
  if (e.geoid) {
    inhalt += QStringLiteral(" (GeoID ") + zahl(zustand.GeoidAbstand, "0.0") + QLatin1Char(' ') +
              zustand.GeoidEinheit.toString().toLower() + QLatin1Char(')');
  }
  return inhalt;
}

QString dgps(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, const Satellitensysteme& systeme) {
  if (zustand.FixQualitaet == 2) {
    QString inhalt = SystemAPI::TextVorlage(vorlagen, text(vorlagen, 51), zustand.DGPSAlter.toString());
    // A station that is empty or 0 is left off; otherwise its text is appended as received, so
    // "0120" keeps its leading zero.
    if (zustand.DGPSStation.toString().toInt() > 0) inhalt += text(vorlagen, 53) + zustand.DGPSStation.toString();
    return inhalt;
  }
  if (!systeme.SystemGPS && !systeme.SystemGalileo && !systeme.SystemGLONASS && !systeme.SystemBeiDou) {
    return text(vorlagen, 55);
  }
  QString inhalt = QStringLiteral("System: ");
  if (systeme.SystemGPS) inhalt += QStringLiteral("GPS ");
  if (systeme.SystemGalileo) inhalt += QStringLiteral("Galileo ");
  if (systeme.SystemGLONASS) inhalt += QStringLiteral("GLONASS ");
  if (systeme.SystemBeiDou) inhalt += QStringLiteral("BeiDou ");
  return inhalt;
}

QString status(const TemplateEnvironment& vorlagen, const GpsAuswertungsZustand& zustand, bool standortDienst) {
  switch (zustand.FixQualitaet) {
    case 1:
      // Text 30 needs all three signs together: the location service as source, a count of "2" and
      // an HDOP above 500.
      return standortDienst && zustand.SatsGenutzt == QByteArrayView("2") && zustand.HDOP > 500 ? text(vorlagen, 30)
                                                                                                : text(vorlagen, 41);
    case 2:
      return text(vorlagen, 31);
    default:
      return text(vorlagen, 32);
  }
}

}  // namespace korvian::Anzeigetexte
