#include "main/poi/import/html_text.h"

#include <QStringView>

namespace korvian {

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The tag starting at `from` ("<"): its lower-case name, whether it closes, and the position
// after its ">"; -1 as end when it is no tag.
struct Tag {
  QString name;
  bool closing = false;
  qsizetype end = -1;
};

Tag tagAt(QStringView text, qsizetype from) {
  Tag tag;
  qsizetype i = from + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameStart = i;
  while (i < text.size() && (isAsciiLetter(text[i]) || text[i].isDigit())) ++i;
  if (i == nameStart || !isAsciiLetter(text[nameStart])) return tag;
  if (i < text.size() && text[i] != u'>' && text[i] != u'/' && !text[i].isSpace()) return tag;
  const qsizetype close = text.indexOf(u'>', i);
  if (close < 0) return tag;
  tag.name = text.sliced(nameStart, i - nameStart).toString().toLower();
  tag.end = close + 1;
  return tag;
}

// A character reference at `from` ("&"): the character(s) and the position after its ";",
// or an empty text when it is none.
QString referenceAt(QStringView text, qsizetype from, qsizetype& end) {
  constexpr qsizetype kLongest = 12;
  const qsizetype semicolon = text.indexOf(u';', from);
  if (semicolon < 0 || semicolon - from > kLongest) return {};
  const QStringView name = text.sliced(from + 1, semicolon - from - 1);
  end = semicolon + 1;
  static const struct {
    const char16_t* name;
    char16_t character;
  } kNamed[] = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '}};
  for (const auto& named : kNamed) {
    if (name == QStringView(named.name)) return QString(QChar(named.character));
  }
  if (name.size() >= 2 && name[0] == u'#') {
    const bool hex = name[1] == u'x' || name[1] == u'X';
    bool ok = false;
    const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    const bool character = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (character) {
      const char32_t c = code;
      return QString::fromUcs4(&c, 1);
    }
  }
  return {};
}

// Elements whose content is no text for the reader.
bool skipsContent(const QString& name) { return name == u"script" || name == u"style"; }

}  // namespace

bool looksLikeHtml(const QString& text) {
  for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
    if (tagAt(text, i).end >= 0) return true;
  }
  return false;
}

QString htmlText(const QString& html) {
  const QStringView text(html);
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'<' && text.sliced(i).startsWith(u"<!--")) {
      const qsizetype end = text.indexOf(u"-->", i + 4);
      i = end < 0 ? text.size() : end + 3;
      continue;
    }
    if (c == u'<') {
      const Tag tag = tagAt(text, i);
      if (tag.end >= 0) {
        i = tag.end;
        if (!tag.closing && skipsContent(tag.name)) {
          const qsizetype close = text.indexOf(QStringLiteral("</") + tag.name, i, Qt::CaseInsensitive);
          const qsizetype closeEnd = close < 0 ? -1 : text.indexOf(u'>', close);
          i = closeEnd < 0 ? text.size() : closeEnd + 1;
        }
        // A tag may break a line or a block; inline ones join words that touch them anyway.
        out += u' ';
        continue;
      }
    }
    if (c == u'&') {
      qsizetype end = 0;
      const QString character = referenceAt(text, i, end);
      if (!character.isEmpty()) {
        out += character;
        i = end;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out.simplified();
}

}  // namespace korvian
