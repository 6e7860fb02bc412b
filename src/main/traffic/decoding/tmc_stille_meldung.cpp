/*
 * Merges a silent message into an existing entry, with SilentMerged remembering between calls
 * whether the old text has already been appended.
 */
#include "main/traffic/decoding/tmc_stille_meldung.h"

#include "main/traffic/messages/meldung.h"

namespace korvian {

namespace {
constexpr int kLaengsterAnhang = 25;
}

void tmcStilleMeldung(bool still, Meldung& eintrag, QString& ereignisText) {
  if (!still) {
    eintrag.SilentMerged = 0;
    return;
  }
  if (eintrag.SilentMerged != 0) {
    // Taking the entry's text whole keeps repeated silent messages from adding a further bracket.
    ereignisText = eintrag.Text;
  } else if (!eintrag.Text.isEmpty()) {
    ereignisText += QStringLiteral(" [") +
                    (eintrag.Text.size() > kLaengsterAnhang ? eintrag.Text.left(kLaengsterAnhang) + QStringLiteral("..]")
                                                            : eintrag.Text + QLatin1Char(']'));
    eintrag.Announced = 0;
  }
  eintrag.SilentMerged = -1;
}

}  // namespace korvian
