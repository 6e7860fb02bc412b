/*
 * Reads and replaces values in settings text by splitting each line at its first "=". Both
 * functions find the key through zeilenSchluessel, so they agree on which lines count.
 */
#include "main/navlink/program_settings/key_value_lines.h"

#include "common/text/text_encoding.h"
#include "main/navlink/program_settings/navi_file_edit.h"

namespace korvian {
namespace {

// The key of a "key=value" line, trimmed; nothing for other lines.
std::optional<QString> zeilenSchluessel(const QString& zeile) {
  const qsizetype gleich = zeile.indexOf(u'=');
  // Covers a line without "=" (-1) and one that begins with it (0), since neither has a key.
  if (gleich <= 0) return std::nullopt;
  return zeile.left(gleich).trimmed();
}

}  // namespace

std::optional<QString> schluesselWert(const QByteArray& inhalt, const QString& schluessel) {
  for (const QString& roh : decodeText(inhalt).split(u'\n')) {
    const QString zeile = roh.endsWith(u'\r') ? roh.chopped(1) : roh;
    const std::optional<QString> name = zeilenSchluessel(zeile);
    if (name && name->compare(schluessel.trimmed(), Qt::CaseInsensitive) == 0) {
      // Later "=" signs belong to the value: "a=b=c" gives "b=c".
      return zeile.mid(zeile.indexOf(u'=') + 1).trimmed();
    }
  }
  return std::nullopt;
}

QByteArray schluesselWerteErsetzen(const QByteArray& inhalt, const QHash<QString, QString>& werte) {
  // Decided once for the whole file, so a replaced line is written back in the encoding its
  // neighbours use.
  const bool utf8 = isValidUtf8(inhalt);
  return zeilenUmschreiben(inhalt, [&](const QByteArray& roh) -> std::optional<QByteArray> {
    const QString zeile = utf8 ? QString::fromUtf8(roh) : decodeWindows1252(roh);
    const std::optional<QString> name = zeilenSchluessel(zeile);
    if (!name) return std::nullopt;
    for (auto wert = werte.cbegin(); wert != werte.cend(); ++wert) {
      // The given keys are not trimmed here, so they must come without blanks around them.
      if (name->compare(wert.key(), Qt::CaseInsensitive) != 0) continue;
      const QString neu = zeile.left(zeile.indexOf(u'=')).trimmed() + u'=' + wert.value();
      return utf8 ? neu.toUtf8() : encodeWindows1252(neu);
    }
    return std::nullopt;
  });
}

}  // namespace korvian
