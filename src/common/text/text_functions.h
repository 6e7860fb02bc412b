#pragma once

#include <QByteArray>
#include <QString>

namespace korvian {

// A text as a message repeats it: whole up to kExcerptChars characters, else its start and how
// long it was, so that no message grows with what a caller sent.
inline constexpr qsizetype kExcerptChars = 200;
QString textExcerpt(const QString& text);

}  // namespace korvian

namespace korvian::SystemAPI {

// The text without any "&" (menu accelerator marks).
QString OhneAmpersand(const QString& text);

// The text without NUL characters, order kept.
QString OhneNullzeichen(const QString& text);

// The zero-terminated ANSI (Windows-1252) text at the start of a byte buffer; the whole
// buffer when it holds no NUL.
QString TextAusAnsiZeiger(const QByteArray& puffer);

// The ANSI (Windows-1252) text of the first laenge bytes of a byte buffer; "" for a length of 0
// or below, at most the whole buffer.
QString TextAusZeiger(const QByteArray& puffer, qsizetype laenge);

}  // namespace korvian::SystemAPI
