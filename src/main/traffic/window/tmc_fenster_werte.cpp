/*
 * Carries the sort key, the splitter position and the filter history between the registry and a
 * plain value object. Numbers travel as text, and the history is numbered from Value1 without
 * gaps, because reading ends at the first empty value.
 */
#include "main/traffic/window/tmc_fenster_werte.h"

#include "common/vb/vb_val.h"
#include "platform/settings/registry.h"

#include <cmath>

namespace korvian {
namespace {

const QString kFensterKey = QStringLiteral("Software\\Korvian\\TMCWindow");
const QString kFilterKey = QStringLiteral("Software\\Korvian\\TMCFilter");

QString wertName(int n) { return QStringLiteral("Value%1").arg(n); }

// Rounds down instead of towards zero: "-1.5" becomes -2, where the cast alone would give -1.
int ganzzahl(const QString& text) { return static_cast<int>(std::floor(Val(text))); }

}  // namespace

TmcFensterWerte TmcFensterWerte::lesen(int leftSideStandard) {
  using Registry::HKEY_CURRENT_USER;
  TmcFensterWerte werte;
  werte.sortierung = ganzzahl(Registry::StringLesen(HKEY_CURRENT_USER, kFensterKey, QStringLiteral("Sortierung"), 1));
  werte.leftSide =
      ganzzahl(Registry::StringLesen(HKEY_CURRENT_USER, kFensterKey, QStringLiteral("LeftSide"), leftSideStandard));
  for (int n = 1; n <= kHistorieLaenge; ++n) {
    const QString wert = Registry::StringLesen(HKEY_CURRENT_USER, kFilterKey, wertName(n));
    if (wert.isEmpty()) break;
    werte.historie << wert;
  }
  return werte;
}

void TmcFensterWerte::schreiben() const {
  using Registry::HKEY_CURRENT_USER;
  const Registry::WriteBatch batch;
  Registry::StringSchreiben(HKEY_CURRENT_USER, kFensterKey, QStringLiteral("Sortierung"), QString::number(sortierung));
  Registry::StringSchreiben(HKEY_CURRENT_USER, kFensterKey, QStringLiteral("LeftSide"), QString::number(leftSide));
  for (int n = 1; n <= kHistorieLaenge; ++n) {
    // With four entries Value1 to Value4 are written and Value5 to Value15 deleted. Entries past
    // the fifteenth are not saved.
    if (n <= historie.size()) {
      Registry::StringSchreiben(HKEY_CURRENT_USER, kFilterKey, wertName(n), historie[n - 1]);
    } else {
      // A shorter history (after a reset) must not bring older entries back.
      Registry::WertLoeschen(HKEY_CURRENT_USER, kFilterKey, wertName(n));
    }
  }
}

}  // namespace korvian
