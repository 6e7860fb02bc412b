/*
 * Rewrites abbreviated units as spoken words by replacements that run in a fixed order; a notice
 * that is not German comes back unchanged.
 */
#include "main/shell/notices/spoken_notice_text.h"

namespace korvian {

QString gesprochenerText(const QString& hinweis, bool deutsch, int osKlasse) {
  QString text = hinweis;
  if (!deutsch) return text;
  // The singular goes first: " 1 min" becomes " 1 Minute", whose capital M the next,
  // case-sensitive replacement passes over.
  text.replace(QLatin1String(" sek"), QLatin1String(" Sekunden"))
      .replace(QLatin1String(" 1 min"), QLatin1String(" 1 Minute"))
      .replace(QLatin1String(" min"), QLatin1String(" Minuten"))
      .replace(QLatin1String(" 0 h und"), QString());
  if (osKlasse >= 8) {
    text.replace(QLatin1String(" 1 h "), QLatin1String(" 1 Stunde"))
        .replace(QLatin1String(" h "), QLatin1String(" Stunden"));
  }
  return text;
}

}  // namespace korvian
