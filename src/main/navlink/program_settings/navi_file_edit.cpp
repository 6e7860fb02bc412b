/*
 * Edits settings files on raw bytes and puts them back whole. A caller reads with dateiInhalt,
 * changes lines with zeilenUmschreiben and stores with dateiErsetzen.
 */
#include "main/navlink/program_settings/navi_file_edit.h"

#include "common/files/atomic_file.h"
#include "common/vb/vb_error.h"

#include <QFile>

namespace korvian {

QByteArray zeilenUmschreiben(const QByteArray& inhalt,
                             const std::function<std::optional<QByteArray>(const QByteArray& zeile)>& ersetzen,
                             bool* geaendert) {
  QByteArray ergebnis;
  ergebnis.reserve(inhalt.size());
  bool irgendeine = false;
  qsizetype anfang = 0;
  while (anfang < inhalt.size()) {
    qsizetype ende = inhalt.indexOf('\n', anfang);
    ende = ende < 0 ? inhalt.size() : ende + 1;
    qsizetype zeilenEnde = ende;
    // For "a=1\r\n" `ende` is 5 and `zeilenEnde` becomes 3: the callback sees "a=1", and the two
    // end bytes are appended unchanged. A last line without an end gets none.
    if (zeilenEnde > anfang && inhalt.at(zeilenEnde - 1) == '\n') --zeilenEnde;
    if (zeilenEnde > anfang && inhalt.at(zeilenEnde - 1) == '\r') --zeilenEnde;
    const QByteArray zeile = inhalt.mid(anfang, zeilenEnde - anfang);
    // A replacement equal to the old line does not count as a change.
    if (const std::optional<QByteArray> neu = ersetzen(zeile); neu && *neu != zeile) {
      ergebnis += *neu;
      irgendeine = true;
    } else {
      ergebnis += zeile;
    }
    ergebnis += inhalt.mid(zeilenEnde, ende - zeilenEnde);
    anfang = ende;
  }
  if (geaendert) *geaendert = irgendeine;
  return ergebnis;
}

QByteArray dateiInhalt(const QString& datei) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) throw VbError(75, datei, f.errorString());
  return f.readAll();
}

void dateiErsetzen(const QString& datei, const QByteArray& neu, const QString& sicherung) {
  // The backup comes first; if it fails, the original has not been touched.
  if (!sicherung.isEmpty() && !writeFileAtomically(sicherung, dateiInhalt(datei))) {
    throw VbError(75, sicherung, QStringLiteral("backup"));
  }
  if (!writeFileAtomically(datei, neu)) throw VbError(75, datei, QStringLiteral("write"));
}

}  // namespace korvian
