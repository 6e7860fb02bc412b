#pragma once

#include <QByteArray>

namespace korvian::jet {

// The locale a Jet 4 database is created with (";LANGID=0x0409;CP=1252;COUNTRY=0").
struct JetLocale {
  quint16 languageId = 0x0409;
  quint16 codePage = 1252;
};

// Page 0 of a Jet 4 file without password: the format name, version 4, and the RC4-masked
// part with code page, language, creation date (a date serial) and the empty password.
QByteArray jetHeaderPage(const JetLocale& locale, double creationDate);

// The RC4 key and place of the masked part, for readers and tests.
inline constexpr int kMaskedHeaderOffset = 0x18;
inline constexpr int kMaskedHeaderSize = 128;
QByteArray jetHeaderMaskKey();

}  // namespace korvian::jet
