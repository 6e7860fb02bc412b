/*
 * Moves the map window's lasting values between memory and two stores. Window place and search
 * history go straight to the registry under HKEY_CURRENT_USER, while zoom and symbol size are kept
 * as text in list 1 of the settings handed in by the caller. Lengths are held as twips and
 * converted on the way in and out, so callers deal in pixels. The load functions cope with values
 * that were never stored, so a first start needs no preparation.
 */
#include "main/mapwindow/window/fenster_werte.h"

#include "common/text/number_text.h"
#include "common/vb/vb_rounding.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/settings/registry.h"

namespace korvian {
namespace {

const QString kFensterSchluessel = QStringLiteral("Software\\Korvian\\Zielfenster");
const QString kSuchSchluessel = QStringLiteral("Software\\Korvian\\Navigation\\LastSearch");
constexpr int kZoomSetting = 25;
constexpr int kSymbolSetting = 156;

// A stored length in twips as pixels; the default when missing or no number.
int pixelWert(const QString& name, int standardPixel) {
  const QString text = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterSchluessel, name);
  if (text.trimmed().isEmpty()) return standardPixel;
  // A stored "12000" comes back as 800 pixels, at 15 twips per pixel.
  return qRound(twipsToPixels(SystemAPI::ZahlAusText(text)));
}

void schreibePixel(const QString& name, int pixel) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFensterSchluessel, name,
                            QString::number(static_cast<qint64>(pixelsToTwips(pixel))));
}

// Hands out a reference, so assigning to the result changes the setting itself. The list is first
// filled with empty strings up to the number: an empty list needs 157 entries before 156 can be
// used. A later call may grow the list again, so the reference is for immediate use.
QString& setting(SettingsArrays& settings, int nummer) {
  QStringList& werte = settings.EinstWerte[1];
  while (werte.size() <= nummer) werte.append(QString());
  return werte[nummer];
}

}  // namespace

QRect ladeFensterPlatz(const QRect& jetzt) {
  // Each of the four values falls back by itself, so a partly stored place is completed from
  // `jetzt`.
  return {pixelWert(QStringLiteral("PosLeft"), jetzt.left()), pixelWert(QStringLiteral("PosTop"), jetzt.top()),
          pixelWert(QStringLiteral("WinWidth"), jetzt.width()),
          pixelWert(QStringLiteral("WinHeight"), jetzt.height())};
}

void speichereFensterPlatz(const QRect& platz) {
  Registry::WriteBatch batch;
  schreibePixel(QStringLiteral("PosTop"), platz.top());
  schreibePixel(QStringLiteral("PosLeft"), platz.left());
  schreibePixel(QStringLiteral("WinWidth"), platz.width());
  schreibePixel(QStringLiteral("WinHeight"), platz.height());
}

Suchverlauf ladeSuchverlauf() {
  Suchverlauf v;
  // The fallback -1 is the same "none" that a new Suchverlauf starts with.
  v.State = static_cast<int>(SystemAPI::ZahlAusText(
      Registry::StringLesen(Registry::HKEY_CURRENT_USER, kSuchSchluessel, QStringLiteral("State"), -1)));
  // Appends on every pass, stored or not, so both lists end up with exactly ten entries.
  for (int n = 0; n < kSuchverlaufEintraege; ++n) {
    v.Search.append(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kSuchSchluessel,
                                          QStringLiteral("Search") + QString::number(n)));
    v.SearchStr.append(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kSuchSchluessel,
                                             QStringLiteral("SearchStr") + QString::number(n)));
  }
  return v;
}

void speichereSuchverlauf(const Suchverlauf& v) {
  Registry::WriteBatch batch;
  for (int n = 0; n < kSuchverlaufEintraege; ++n) {
    // value(n) gives an empty string past the end of a short list, so saving three entries also
    // blanks Search3 to Search9 left from an earlier run.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kSuchSchluessel,
                              QStringLiteral("Search") + QString::number(n), v.Search.value(n));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kSuchSchluessel,
                              QStringLiteral("SearchStr") + QString::number(n), v.SearchStr.value(n));
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kSuchSchluessel, QStringLiteral("State"),
                            QString::number(v.State));
}

StartZoom ladeStartZoom(const SettingsArrays& settings) {
  const double gespeichert = SystemAPI::ZahlAusText(settings.EinstWerte[1].value(kZoomSetting));
  StartZoom z;
  // Looked up twice so that value and level fit each other: a stored 20 gives the value 1000 and
  // from that level 15, a stored 0 gives the value 0 and level 1.
  z.ZoomWert = SelectZoom(gespeichert, false);
  z.ZoomStufe = static_cast<int>(SelectZoom(z.ZoomWert, true));
  return z;
}

int ladeSymbolGroesse(SettingsArrays& settings) {
  QString& wert = setting(settings, kSymbolSetting);
  // `wert` refers into the settings, so the default is stored there as well.
  if (wert.trimmed().isEmpty()) wert = QStringLiteral("3");
  return static_cast<int>(SystemAPI::ZahlAusText(wert));
}

void speichereZoomUndSymbol(SettingsArrays& settings, int zoomStufe, int symbolGroesse) {
  setting(settings, kZoomSetting) = QString::number(zoomStufe);
  setting(settings, kSymbolSetting) = QString::number(symbolGroesse);
}

}  // namespace korvian
