/*
 * Builds the three lines of a navigation target as bytes and writes them to a file in a given
 * folder.
 */
#include "main/traffic/window/rcwin_ziel.h"

#include "common/text/text_encoding.h"
#include "common/vb/vb_format.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace korvian {

QByteArray RcWinZielInhalt(const QString& titel, double lat, double lon) {
  // CR LF stands first, so the pair becomes one space and not two.
  static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
  QString name = titel;
  name.replace(umbruch, QStringLiteral(" "));
  // CStr may give a decimal comma; 8,5 becomes 8.5.
  const auto zahl = [](double wert) { return CStr(wert).replace(QLatin1Char(','), QLatin1Char('.')); };
  // Longitude is written first, although the parameters start with latitude.
  const QString text = QStringLiteral("Name:") + name + QStringLiteral("\r\nLaenge:") + zahl(lon) +
                       QStringLiteral("\r\nBreite:") + zahl(lat) + QStringLiteral("\r\n");
  return encodeWindows1252(text);
}

bool RcWinZielSchreiben(const QString& ordner, const QString& titel, double lat, double lon) {
  if (!QDir(ordner).exists()) return false;
  QFile datei(QDir(ordner).filePath(QStringLiteral("target.3na")));
  if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray inhalt = RcWinZielInhalt(titel, lat, lon);
  // A write that stores fewer bytes counts as a failure.
  return datei.write(inhalt) == inhalt.size();
}

}  // namespace korvian
