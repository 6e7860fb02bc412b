/*
 * Decides whether a stored message is due for announcement, builds its notice text and, for a
 * complete message, sends out speech and sound. Announced in the entry carries the state between
 * calls: 1 makes later calls return an empty text. An incomplete message with spoken notices on
 * leaves it at 0, so its completed form can still be spoken.
 */
#include "main/traffic/decoding/tmc_ansage.h"

#include "common/files/file_functions.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldung.h"
#include "main/traffic/messages/meldung_entfernung.h"
#include "platform/sound/sound_player.h"

namespace korvian {

namespace {

constexpr int kRadiusWert = 244;
constexpr int kMeilenCheck = 204;
constexpr int kSprachhinweiseCheck = 225;
constexpr double kMeilenJeKm = 0.621;
constexpr int kHinweisSekunden = 120;

QString gesprochenerText(const TmcAnsageUmgebung& u, int nummer) { return u.vorlagen.texts().text(nummer, kSpokenColumn); }

// " AS " and " - " replaced until none is left, a pass changes nothing, or the budget runs out.
QString sprechbar(QString text, const TmcAnsageUmgebung& u) {
  const QString anschlussstelle = QLatin1Char(' ') + gesprochenerText(u, 30) + QLatin1Char(' ');
  const QString as = QStringLiteral(" AS ");
  const QString strich = QStringLiteral(" - ");
  // One pass may not be enough: in " AS AS " the first match uses up the shared space, and only
  // the next pass finds the second.
  while ((text.contains(as) || text.contains(strich)) && !u.ersetzenAbgelaufen()) {
    const QString vorher = text;
    text.replace(as, anschlussstelle).replace(strich, QStringLiteral(" . "));
    if (text == vorher) break;
  }
  return text;
}

}  // namespace

QString tmcAnsage(Meldung& m, const QString& gesprochen, bool vollstaendig, const TmcAnsageUmgebung& u) {
  // A radius of 50 admits 33 km, one of 20 does not.
  if (m.Announced != 0 || !(m.Distance < Val(u.einstellungen.EinstWerte[1].value(kRadiusWert)))) return {};
  const bool meilen = u.einstellungen.EinstCheck.value(kMeilenCheck);
  // 10 km give 6.21 miles, shown as 6.
  const QString entfernung = QString::number(meilen ? CLng(m.Distance * kMeilenJeKm) : CLng(m.Distance)) +
                             QLatin1Char(' ') + gesprochenerText(u, meilen ? 18 : 19);
  const QString ergebnis = m.Title + QStringLiteral(" (") + entfernung + QLatin1Char(')');
  if (!u.einstellungen.EinstCheck.value(kSprachhinweiseCheck)) {
    m.Announced = 1;
    return ergebnis;
  }
  if (!vollstaendig) return ergebnis;
  m.Announced = 1;
  QString text = sprechbar(gesprochen, u);
  // entfernung was formed before this refresh, so notice and speech name the same number.
  TMC_Meld_aktualisieren(m, u.fix);
  text += QLatin1Char(' ') +
          SystemAPI::TextVorlage(u.vorlagen, gesprochenerText(u, m.CourseAngle > 24 ? 27 : 26), entfernung);
  u.hinweis(text, text.contains(QLatin1String("Achtung")) ? 205 : 105, false, kHinweisSekunden);
  const QString sound = u.soundDatei();
  if (!sound.isEmpty() && DateiExistiert(sound)) {
    u.ton.play(sound);
  }
  return ergebnis;
}

}  // namespace korvian
