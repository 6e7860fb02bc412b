/*
 * Shortens long texts for messages and builds cleaned or decoded texts for callers. The two Ohne
 * functions edit a copy, so the caller's text stays as it was; the two buffer functions cut the
 * bytes first and leave the conversion to decodeWindows1252.
 */
#include "common/text/text_functions.h"

#include "common/text/text_encoding.h"

namespace korvian {

QString textExcerpt(const QString& text) {
  if (text.size() <= kExcerptChars) return text;
  // Counts UTF-16 units; a pair starting at index 199 is dropped whole, leaving 199.
  qsizetype kept = kExcerptChars;
  if (text[kept - 1].isHighSurrogate()) --kept;  // no half of a character
  return QStringLiteral("%1... (%2 characters)").arg(text.left(kept)).arg(text.size());
}

}  // namespace korvian

namespace korvian::SystemAPI {

QString OhneAmpersand(const QString& text) {
  return QString(text).remove(QLatin1Char('&'));
}

QString OhneNullzeichen(const QString& text) {
  return QString(text).remove(QChar(u'\0'));
}

QString TextAusAnsiZeiger(const QByteArray& puffer) {
  const qsizetype ende = puffer.indexOf('\0');
  return decodeWindows1252(ende < 0 ? puffer : puffer.left(ende));
}

QString TextAusZeiger(const QByteArray& puffer, qsizetype laenge) {
  if (laenge <= 0) {
    return {};
  }
  return decodeWindows1252(puffer.left(laenge));
}

}  // namespace korvian::SystemAPI
