/*
 * Keeps one destination per button as three consecutive texts in EinstWerte[1]: latitude,
 * longitude, name. A click on a set button returns them; on an unset one it asks, and a yes stores
 * the GPS position, which the next click then returns. loeschen() writes the values that gesetzt()
 * reads as unset.
 */
#include "main/navlink/hosting_window/navi_ziel_knoepfe.h"

#include "main/shell/languages/language_texts.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/settings_arrays.h"

namespace korvian {
namespace {

constexpr int kFrageText = 128;

// The first of the three value settings (latitude, longitude, name).
int ersteEinstellung(ZielKnopf knopf) { return knopf == ZielKnopf::Home ? 110 : 114; }

QString knopfName(ZielKnopf knopf) {
  return knopf == ZielKnopf::Home ? QStringLiteral("Home") : QStringLiteral("Favorit");
}

bool unbesetzt(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QLatin1String("0");
}

// Pads the list with empty texts up to the index, so writing to a short list works: with 100
// entries, index 110 grows it to 111. The reference holds until the list is next resized.
QString& wert(SettingsArrays& s, int nummer) {
  QStringList& werte = s.EinstWerte[1];
  while (werte.size() <= nummer) werte.append(QString());
  return werte[nummer];
}

// Reading does not pad: beyond the end value() gives an empty text, which unbesetzt() counts as
// unset.
QString lesen(const SettingsArrays& s, int nummer) { return s.EinstWerte[1].value(nummer); }

}  // namespace

NaviZielKnoepfe::NaviZielKnoepfe(SettingsArrays& einstellungen, const LanguageTexts& texte,
                                 WindowPrompts& fragen, std::function<Position()> gpsPosition)
    : einstellungen_(einstellungen), texte_(texte), fragen_(fragen), gpsPosition_(std::move(gpsPosition)) {}

bool NaviZielKnoepfe::gesetzt(ZielKnopf knopf) const {
  const int n = ersteEinstellung(knopf);
  return !(unbesetzt(lesen(einstellungen_, n)) && unbesetzt(lesen(einstellungen_, n + 1)));
}

std::optional<GespeichertesZiel> NaviZielKnoepfe::klick(ZielKnopf knopf) {
  const int n = ersteEinstellung(knopf);
  if (gesetzt(knopf)) return GespeichertesZiel{lesen(einstellungen_, n + 2), lesen(einstellungen_, n), lesen(einstellungen_, n + 1)};
  const QString frage = SystemAPI::Zeilenumbrueche(texte_.text(kFrageText, kMessageColumn));
  if (fragen_.askYesNo(QStringLiteral("Set ") + knopfName(knopf), frage)) {
    const Position hier = gpsPosition_();
    // Twelve significant digits keep 48.123456 whole, where the default six would give 48.1235.
    wert(einstellungen_, n) = QString::number(hier.breite, 'g', 12);
    wert(einstellungen_, n + 1) = QString::number(hier.laenge, 'g', 12);
    wert(einstellungen_, n + 2) = knopfName(knopf);
  }
  return std::nullopt;
}

void NaviZielKnoepfe::loeschen(ZielKnopf knopf) {
  const int n = ersteEinstellung(knopf);
  wert(einstellungen_, n) = QStringLiteral("0");
  wert(einstellungen_, n + 1) = QStringLiteral("0");
  wert(einstellungen_, n + 2).clear();
}

}  // namespace korvian
