/*
 * Forms the port texts for rows and questions, and reads a port number out of a program's own
 * notation.
 */
#include "main/navlink/program_settings/navi_texts.h"

#include <QRegularExpression>
#include <QStringList>

namespace korvian {
namespace {

QString meldung(const LanguageTexts& texte, int zeile) { return texte.text(zeile, kMessageColumn); }

}  // namespace

// This blank separates the number from the text before it: "Now:" and 5 give "Now: 5". A negative
// number has its sign in that place.
QString mitBlank(int zahl) { return (zahl >= 0 ? QStringLiteral(" ") : QString()) + QString::number(zahl); }

QString portStand(int port, const QString& tempo, const QString& wort, const QString& trenner) {
  QStringList teile{mitBlank(port)};
  for (const QString& teil : {tempo, wort}) {
    if (!teil.isEmpty()) teile.append(teil);
  }
  return teile.join(trenner);
}

int comNummer(const QString& text) {
  static const QRegularExpression kZiffern(QStringLiteral("^\\s*(\\d+)"));
  // The last "COM" counts, so "COM1:COM7" gives 7. Without digits at the start of the rest the
  // capture is empty and toInt gives 0, as it does for a number too large for int.
  const qsizetype com = text.lastIndexOf(QStringLiteral("COM"), -1, Qt::CaseInsensitive);
  return kZiffern.match(com < 0 ? text : text.mid(com + 3)).captured(1).toInt();
}

QString comText(int port) { return QStringLiteral("COM") + QString::number(port); }

QString tmcWort(const LanguageTexts& texte, bool an) { return meldung(texte, an ? 58 : 59); }

QString portFrage(const LanguageTexts& texte, const QString& aktuell, bool splitterFall, const QString& ziel) {
  return meldung(texte, 70) + aktuell + QStringLiteral("\r\n") + meldung(texte, splitterFall ? 71 : 72) + ziel +
         QStringLiteral(".\r\n") + meldung(texte, 73);
}

}  // namespace korvian
