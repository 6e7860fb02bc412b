#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace korvian::wine {

// One value as Wine keeps it: a type number and the data bytes (text as UTF-16LE with its
// terminating zero, a DWORD as four little-endian bytes).
struct RegWert {
  int typ = 0;
  QByteArray daten;

  static RegWert text(const QString& text, int typ = 1);
  static RegWert dword(quint32 zahl);
  static RegWert binaer(const QByteArray& bytes, int typ = 3);

  // The text up to the first zero of a text-typed value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ).
  std::optional<QString> alsText() const;
  std::optional<quint32> alsDword() const;

  bool operator==(const RegWert&) const = default;
};

// Reads the quoted text that starts after the opening character at pos and ends at the
// unescaped closing character; pos ends after it. Wine's escapes: \a \b \e \f \n \r \t \v,
// \x with up to four hex digits, up to three octal digits, any other character as itself.
std::optional<QString> wineTextLesen(QByteArrayView zeile, qsizetype& pos, char ende);

// The text escaped as Wine writes it: non-ASCII as \x (four digits before a hex digit),
// control characters by letter or octal, backslash and the two given characters with "\".
QByteArray wineTextSchreiben(const QString& text, const char besondere[2]);

// The data part of a value line (after "="), continued lines already joined; nullopt when
// it is not one of Wine's forms.
std::optional<RegWert> wineWertLesen(QByteArrayView daten);

// The data part as Wine writes it: texts quoted ("str(n):" for other text types), "dword:",
// else "hex:"/"hex(n):" bytes, continued with "\" and two blanks past column 76. `spalte` is
// the column the data starts at (after `"name"=`).
QByteArray wineWertSchreiben(const RegWert& wert, qsizetype spalte);

}  // namespace korvian::wine
