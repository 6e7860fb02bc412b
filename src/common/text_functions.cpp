/*
 * Strips ampersands or NULs from a copy of a text, and decodes the start of a Windows-1252 buffer.
 */
#include "common/text_functions.h"

#include "common/text_encoding.h"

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

// Does not stop at a NUL as TextAusAnsiZeiger does: "ab\0cd" with length 4 gives four characters.
QString TextAusZeiger(const QByteArray& puffer, qsizetype laenge) {
  if (laenge <= 0) {
    return {};
  }
  return decodeWindows1252(puffer.left(laenge));
}

}  // namespace korvian::SystemAPI
