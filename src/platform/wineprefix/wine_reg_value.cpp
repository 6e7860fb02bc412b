#include "platform/wineprefix/wine_reg_value.h"

#include <QList>
#include <QtEndian>

#include <cctype>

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

bool istHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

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
  for (int i = 0; i < maxZiffern && pos < zeile.size(); ++i, ++pos) {
    const char c = zeile.at(pos);
    const int ziffer = basis == 16 ? (istHex(c) ? QByteArray(1, c).toInt(nullptr, 16) : -1)
                                   : (c >= '0' && c <= '7' ? c - '0' : -1);
    if (ziffer < 0) break;
    zahl = zahl * basis + ziffer;
  }
  return static_cast<char16_t>(zahl);
}

std::optional<QByteArray> hexBytes(QByteArrayView text) {
  QByteArray bytes;
  for (const QByteArray& teil : text.toByteArray().split(',')) {
    const QByteArray ziffern = teil.trimmed();
    if (ziffern.isEmpty()) continue;
    bool ok = false;
    const uint byte = ziffern.toUInt(&ok, 16);
    if (!ok || byte > 0xFF || ziffern.size() > 2) return std::nullopt;
    bytes.append(static_cast<char>(byte));
  }
  return bytes;
}

// "(n):" after "str" or "hex" at pos: the type number; pos ends after the colon.
std::optional<int> typKlammer(QByteArrayView daten, qsizetype& pos) {
  if (pos < daten.size() && daten.at(pos) == ':') {
    ++pos;
    return std::nullopt;
  }
  const qsizetype schluss = daten.indexOf(QByteArrayView("):"), pos);
  if (pos >= daten.size() || daten.at(pos) != '(' || schluss < 0) return -1;
  bool ok = false;
  const int typ = daten.sliced(pos + 1, schluss - pos - 1).toByteArray().toInt(&ok, 16);
  pos = schluss + 2;
  return ok ? typ : -1;
}

}  // namespace

RegWert RegWert::text(const QString& text, int typ) {
  QByteArray bytes;
  for (const QChar c : text + QChar(0)) {
    char paar[2];
    qToLittleEndian(c.unicode(), paar);
    bytes.append(paar, 2);
  }
  return {typ, bytes};
}

RegWert RegWert::dword(quint32 zahl) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(zahl, bytes.data());
  return {kRegDword, bytes};
}

RegWert RegWert::binaer(const QByteArray& bytes, int typ) { return {typ, bytes}; }

std::optional<QString> RegWert::alsText() const {
  if (!istTextTyp(typ)) return std::nullopt;
  QString text;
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
    const char c = zeile.at(pos++);
    if (c == ende) return text;
    if (c != '\\') {
      text += QChar::fromLatin1(c);
      continue;
    }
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

QByteArray wineTextSchreiben(const QString& text, const char besondere[2]) {
  QByteArray aus;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    const bool hatNaechstes = i + 1 < text.size();
    const char16_t naechstes = hatNaechstes ? text.at(i + 1).unicode() : 0;
    if (c > 127) {
      const bool hexFolgt = hatNaechstes && naechstes < 128 && istHex(static_cast<char>(naechstes));
      aus += hexFolgt ? QByteArray::number(c, 16).rightJustified(4, '0').prepend("\\x")
                      : QByteArray::number(c, 16).prepend("\\x");
    } else if (c < 32) {
      if (const char buchstabe = escapeBuchstabe(c)) {
        aus += '\\';
        aus += buchstabe;
      } else {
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
    if (typ < 0 || pos >= daten.size() || daten.at(pos) != '"') return std::nullopt;
    ++pos;
    const std::optional<QString> text = wineTextLesen(daten, pos, '"');
    return text ? std::optional(RegWert::text(*text, typ)) : std::nullopt;
  }
  if (daten.startsWith("dword:")) {
    bool ok = false;
    const QByteArray ziffern = daten.sliced(6).toByteArray().trimmed();
    const quint32 zahl = ziffern.toUInt(&ok, 16);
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
  const bool terminierterText = istTextTyp(wert.typ) && wert.daten.size() >= 2 &&
                                wert.daten.size() % 2 == 0 && wert.daten.endsWith(QByteArray(2, '\0'));
  if (terminierterText) {
    QString text;
    for (qsizetype i = 0; i + 2 < wert.daten.size(); i += 2) {
      text += QChar(qFromLittleEndian<quint16>(wert.daten.constData() + i));
    }
    const QByteArray kopf = wert.typ == kRegSz ? QByteArray() : "str(" + QByteArray::number(wert.typ, 16) + "):";
    return kopf + '"' + wineTextSchreiben(text, "\"\"") + '"';
  }
  if (const std::optional<quint32> zahl = wert.alsDword()) {
    return "dword:" + QByteArray::number(*zahl, 16).rightJustified(8, '0');
  }
  QByteArray aus = wert.typ == kRegBinary ? QByteArray("hex:") : "hex(" + QByteArray::number(wert.typ, 16) + "):";
  qsizetype zaehler = spalte + aus.size();
  for (qsizetype i = 0; i < wert.daten.size(); ++i) {
    aus += QByteArray::number(static_cast<uchar>(wert.daten.at(i)), 16).rightJustified(2, '0');
    zaehler += 2;
    if (i + 1 < wert.daten.size()) {
      aus += ',';
      if (++zaehler > kHexZeilenBreite) {
        aus += "\\\n  ";
        zaehler = 2;
      }
    }
  }
  return aus;
}

}  // namespace korvian::wine
