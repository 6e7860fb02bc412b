#include "main/shell/window_services/title_pattern.h"

namespace korvian {
namespace {

// One position of the pattern that stands for exactly one character, or a star.
struct Token {
  qsizetype next = 0;  // where the following token starts
  bool star = false;
  bool (*accepts)(QStringView list, QChar c) = nullptr;
  QStringView list;  // the literal character, or the list between the brackets
};

bool literalAccepts(QStringView list, QChar c) { return list.front() == c; }
bool anyAccepts(QStringView, QChar) { return true; }
bool digitAccepts(QStringView, QChar c) { return c >= u'0' && c <= u'9'; }

bool listHolds(QStringView list, QChar c) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i + 2 < list.size() && list[i + 1] == u'-') {
      if (c >= list[i] && c <= list[i + 2]) return true;
      i += 2;
    } else if (list[i] == c) {
      return true;
    }
  }
  return false;
}
bool listAccepts(QStringView list, QChar c) { return listHolds(list, c); }
bool negatedListAccepts(QStringView list, QChar c) { return !listHolds(list, c); }

Token tokenAt(QStringView pattern, qsizetype at) {
  const QChar c = pattern[at];
  if (c == u'*') return {at + 1, true, nullptr, {}};
  if (c == u'?') return {at + 1, false, anyAccepts, {}};
  if (c == u'#') return {at + 1, false, digitAccepts, {}};
  if (c == u'[') {
    const qsizetype close = pattern.indexOf(u']', at + 1);
    if (close > at) {
      const bool negated = close > at + 1 && pattern[at + 1] == u'!';
      const qsizetype first = at + (negated ? 2 : 1);
      return {close + 1, false, negated ? negatedListAccepts : listAccepts,
              pattern.sliced(first, close - first)};
    }
  }
  return {at + 1, false, literalAccepts, pattern.sliced(at, 1)};
}

}  // namespace

bool titleMatches(QStringView title, QStringView pattern) {
  // Every token but the star takes one character, so retrying from the last star is enough.
  qsizetype t = 0;
  qsizetype p = 0;
  qsizetype starPattern = -1;
  qsizetype starTitle = 0;
  while (t < title.size()) {
    if (p < pattern.size()) {
      const Token token = tokenAt(pattern, p);
      if (token.star) {
        starPattern = token.next;
        starTitle = t;
        p = token.next;
        continue;
      }
      if (token.accepts(token.list, title[t])) {
        p = token.next;
        ++t;
        continue;
      }
    }
    if (starPattern < 0) return false;
    p = starPattern;
    t = ++starTitle;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace korvian
