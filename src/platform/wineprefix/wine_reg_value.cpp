/*
 * Converts single registry values between the text after "=" in a Wine registry file and a type
 * number with raw bytes. Reading picks the form by its prefix, decodes escapes or hex digits and
 * answers nullopt for malformed input. Writing goes the other way and picks the quoted or dword
 * form only if it can carry the bytes without loss, else hex. The text escaping is usable on its
 * own, with the closing or special characters given by the caller.
 */
#include "platform/wineprefix/wine_reg_value.h"

#include <QList>
#include <QtEndian>


namespace korvian::wine {
namespace {

constexpr int kRegSz = 1;
constexpr int kRegExpandSz = 2;
constexpr int kRegBinary = 3;
constexpr int kRegDword = 4;
constexpr int kRegMultiSz = 7;
// Past this column Wine continues hex data on the next line.
constexpr qsizetype kHexZeilenBreite = 76;

bool istTextTyp(int typ) { return typ == kRegSz || typ == kRegExpandSz || typ == kRegMultiSz; }

int hexZiffer(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Answers 0 where no letter exists; the writer then falls back to octal, as for character 1.
char escapeBuchstabe(char16_t c) {
  switch (c) {
    case 7: return 'a';
    case 8: return 'b';
    case 9: return 't';
    case 10: return 'n';
    case 11: return 'v';
    case 12: return 'f';
    case 13: return 'r';
    case 27: return 'e';
    default: return 0;
  }
}

// The way back from `escapeBuchstabe`. The default case also serves `\"` and `\\`; the cast keeps
// bytes above 127 from turning negative.
char16_t escapeZeichen(char c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'e': return 27;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return static_cast<unsigned char>(c);
  }
}

// Reads up to maxZiffern digits of the base at pos; pos ends after them.
char16_t ziffernLesen(QByteArrayView zeile, qsizetype& pos, int basis, int maxZiffern) {
  uint zahl = 0;
  // The digit limit decides where an escape ends: `\0015` in octal stops after 001 and leaves "5"
  // as plain text. Without a single digit the result is 0 and pos stays put.
  for (int i = 0; i < maxZiffern && pos < zeile.size(); ++i, ++pos) {
    const char c = zeile.at(pos);
    const int ziffer = basis == 16 ? hexZiffer(c) : (c >= '0' && c <= '7' ? c - '0' : -1);
    if (ziffer < 0) break;
    zahl = zahl * basis + ziffer;
  }
  return static_cast<char16_t>(zahl);
}

// Bytes of one or two hex digits between commas; blanks around them and empty parts are skipped.
std::optional<QByteArray> hexBytes(QByteArrayView text) {
  QByteArray bytes;
  // A byte takes three characters with its comma: "01,ff,10" has 8, and 8 / 3 + 1 = 3 bytes.
  bytes.reserve(text.size() / 3 + 1);
  qsizetype pos = 0;
  for (;;) {
    const qsizetype komma = text.indexOf(',', pos);
    // After a trailing comma pos equals the size, and the slice is empty rather than out of range.
    const QByteArrayView ziffern = text.sliced(pos, (komma < 0 ? text.size() : komma) - pos).trimmed();
    if (!ziffern.isEmpty()) {
      // "100" is refused, not cut down to one byte.
      if (ziffern.size() > 2) return std::nullopt;
      int byte = 0;
      for (const char c : ziffern) {
        const int ziffer = hexZiffer(c);
        if (ziffer < 0) return std::nullopt;
        byte = byte * 16 + ziffer;
      }
      bytes.append(static_cast<char>(byte));
    }
    if (komma < 0) return bytes;
    pos = komma + 1;
  }
}

// "(n):" after "str" or "hex" at pos: the type number; pos ends after the colon.
std::optional<int> typKlammer(QByteArrayView daten, qsizetype& pos) {
  // Three outcomes: nullopt for a bare ":", where the caller puts in its default type; -1 for a
  // malformed bracket; else the number.
  if (pos < daten.size() && daten.at(pos) == ':') {
    ++pos;
    return std::nullopt;
  }
  const qsizetype schluss = daten.indexOf(QByteArrayView("):"), pos);
  if (pos >= daten.size() || daten.at(pos) != '(' || schluss < 0) return -1;
  bool ok = false;
  // The number is hex: "(100000)" means 0x100000, while "(zz)" ends as -1.
  const int typ = daten.sliced(pos + 1, schluss - pos - 1).toByteArray().toInt(&ok, 16);
  pos = schluss + 2;
  return ok ? typ : -1;
}

}  // namespace

RegWert RegWert::text(const QString& text, int typ) {
  QByteArray bytes((text.size() + 1) * 2, '\0');  // UTF-16LE with the closing zero
  // Only the characters are copied; the last two bytes keep the zero fill and end the text. "ab"
  // becomes 61 00 62 00 00 00.
  qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
  return {typ, bytes};
}

RegWert RegWert::dword(quint32 zahl) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(zahl, bytes.data());
  return {kRegDword, bytes};
}

// Takes the bytes as they are: a text type given here gets no closing zero.
RegWert RegWert::binaer(const QByteArray& bytes, int typ) { return {typ, bytes}; }

std::optional<QString> RegWert::alsText() const {
  if (!istTextTyp(typ)) return std::nullopt;
  QString text;
  // Stops before an odd last byte. Data without a closing zero gives all its characters, a
  // multi-string only its first part.
  for (qsizetype i = 0; i + 1 < daten.size(); i += 2) {
    const char16_t c = qFromLittleEndian<quint16>(daten.constData() + i);
    if (c == 0) break;
    text += QChar(c);
  }
  return text;
}

std::optional<quint32> RegWert::alsDword() const {
  if (typ != kRegDword || daten.size() != 4) return std::nullopt;
  return qFromLittleEndian<quint32>(daten.constData());
}

std::optional<QString> wineTextLesen(QByteArrayView zeile, qsizetype& pos, char ende) {
  QString text;
  while (pos < zeile.size()) {
    // Plain characters up to the end or the next escape are taken at once.
    qsizetype lauf = pos;
    while (lauf < zeile.size() && zeile.at(lauf) != ende && zeile.at(lauf) != '\\') ++lauf;
    // Each file byte above 127 stands for the Latin-1 character of the same number.
    text.append(QLatin1StringView(zeile.sliced(pos, lauf - pos)));
    pos = lauf;
    if (pos >= zeile.size()) break;
    // pos moves past the character in either case: past the closing one when the text is done,
    // else past the backslash, onto the escape's first character.
    if (zeile.at(pos++) == ende) return text;
    // A backslash as the last character leaves the escape open.
    if (pos >= zeile.size()) return std::nullopt;
    const char art = zeile.at(pos);
    if (art == 'x') {
      ++pos;
      text += QChar(ziffernLesen(zeile, pos, 16, 4));
    } else if (art >= '0' && art <= '7') {
      text += QChar(ziffernLesen(zeile, pos, 8, 3));
    } else {
      ++pos;
      text += QChar(escapeZeichen(art));
    }
  }
  return std::nullopt;
}

// A caller with just one special character passes it twice, as `wineWertSchreiben` does with the
// quote.
QByteArray wineTextSchreiben(const QString& text, const char besondere[2]) {
  QByteArray aus;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    const bool hatNaechstes = i + 1 < text.size();
    const char16_t naechstes = hatNaechstes ? text.at(i + 1).unicode() : 0;
    if (c > 127) {
      // The reader takes up to four hex digits, so a short escape would swallow a following one.
      // "üg" becomes `\xfcg`, but "üa" becomes `\x00fca`.
      const bool hexFolgt = hatNaechstes && naechstes < 128 && hexZiffer(static_cast<char>(naechstes)) >= 0;
      aus += hexFolgt ? QByteArray::number(c, 16).rightJustified(4, '0').prepend("\\x")
                      : QByteArray::number(c, 16).prepend("\\x");
    } else if (c < 32) {
      if (const char buchstabe = escapeBuchstabe(c)) {
        aus += '\\';
        aus += buchstabe;
      } else {
        // The same care for octal, which reads at most three digits: character 1 before "5" is
        // written `\0015`, before "9" just `\1`.
        const bool oktalFolgt = hatNaechstes && naechstes >= '0' && naechstes <= '7';
        QByteArray oktal = QByteArray::number(c, 8);
        aus += '\\' + (oktalFolgt ? oktal.rightJustified(3, '0') : oktal);
      }
    } else {
      const char zeichen = static_cast<char>(c);
      if (zeichen == '\\' || zeichen == besondere[0] || zeichen == besondere[1]) aus += '\\';
      aus += zeichen;
    }
  }
  return aus;
}

std::optional<RegWert> wineWertLesen(QByteArrayView daten) {
  qsizetype pos = 0;
  if (daten.startsWith('"')) {
    pos = 1;
    const std::optional<QString> text = wineTextLesen(daten, pos, '"');
    return text ? std::optional(RegWert::text(*text)) : std::nullopt;
  }
  if (daten.startsWith("str")) {
    pos = 3;
    const int typ = typKlammer(daten, pos).value_or(kRegSz);
    // pos must stand on the opening quote here; the step after it is needed because
    // `wineTextLesen` starts behind it.
    if (typ < 0 || pos >= daten.size() || daten.at(pos) != '"') return std::nullopt;
    ++pos;
    const std::optional<QString> text = wineTextLesen(daten, pos, '"');
    return text ? std::optional(RegWert::text(*text, typ)) : std::nullopt;
  }
  if (daten.startsWith("dword:")) {
    bool ok = false;
    const QByteArray ziffern = daten.sliced(6).toByteArray().trimmed();
    const quint32 zahl = ziffern.toUInt(&ok, 16);
    // The length limit also refuses nine digits that start with zeros.
    return ok && ziffern.size() <= 8 ? std::optional(RegWert::dword(zahl)) : std::nullopt;
  }
  if (daten.startsWith("hex")) {
    pos = 3;
    const int typ = typKlammer(daten, pos).value_or(kRegBinary);
    if (typ < 0) return std::nullopt;
    const std::optional<QByteArray> bytes = hexBytes(daten.sliced(pos));
    return bytes ? std::optional(RegWert::binaer(*bytes, typ)) : std::nullopt;
  }
  return std::nullopt;
}

QByteArray wineWertSchreiben(const RegWert& wert, qsizetype spalte) {
  // The quoted form implies the closing zero, so text data lacking it, or of odd length, goes out
  // as hex and reads back unchanged.
  const bool terminierterText = istTextTyp(wert.typ) && wert.daten.size() >= 2 &&
                                wert.daten.size() % 2 == 0 && wert.daten.endsWith(QByteArray(2, '\0'));
  if (terminierterText) {
    QString text;
    // Leaves out the last character, the closing zero, which `RegWert::text` adds again on
    // reading. Zeros further in stay and are written as octal.
    for (qsizetype i = 0; i + 2 < wert.daten.size(); i += 2) {
      text += QChar(qFromLittleEndian<quint16>(wert.daten.constData() + i));
    }
    const QByteArray kopf = wert.typ == kRegSz ? QByteArray() : "str(" + QByteArray::number(wert.typ, 16) + "):";
    return kopf + '"' + wineTextSchreiben(text, "\"\"") + '"';
  }
  // A DWORD type with other than four bytes fails here and is written as "hex(4):".
  if (const std::optional<quint32> zahl = wert.alsDword()) {
    return "dword:" + QByteArray::number(*zahl, 16).rightJustified(8, '0');
  }
  QByteArray aus = wert.typ == kRegBinary ? QByteArray("hex:") : "hex(" + QByteArray::number(wert.typ, 16) + "):";
  // Counts the column including the name. After `"SymbolicLinkValue"=` (20) and "hex(6):" (7) it
  // starts at 27; the 17th byte brings it to 27 + 17 * 3 = 78, past 76, and the line breaks.
  qsizetype zaehler = spalte + aus.size();
  for (qsizetype i = 0; i < wert.daten.size(); ++i) {
    aus += QByteArray::number(static_cast<uchar>(wert.daten.at(i)), 16).rightJustified(2, '0');
    zaehler += 2;
    // No comma follows the last byte, so the data can't end in a continuation with nothing after
    // it.
    if (i + 1 < wert.daten.size()) {
      aus += ',';
      if (++zaehler > kHexZeilenBreite) {
        aus += "\\\n  ";
        // The two blanks of the new line count towards its width.
        zaehler = 2;
      }
    }
  }
  return aus;
}

}  // namespace korvian::wine
