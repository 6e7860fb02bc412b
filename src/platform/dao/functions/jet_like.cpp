/*
 * Compiles a Like pattern into pieces separated by stars, each a row of tokens that take exactly
 * one character. Because a piece has a fixed length, matches can pin the first and last to the
 * ends of the text and look for the others in between from left to right. Pattern and text are
 * both case-folded, which is what makes matching ignore case.
 */
#include "platform/dao/functions/jet_like.h"

namespace korvian::dao::detail {
namespace {

// One bit per token in a quint64; longer pieces are searched by plain comparison.
constexpr qsizetype kScanWidth = 64;

bool isWildcard(QChar c) {
  return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[');
}

// Accepts decimal digits of other scripts as well as 0 to 9.
bool isDigit(char16_t c) { return QChar(c).isDigit(); }

}  // namespace

bool LikePattern::CharSet::contains(char16_t c) const {
  bool found = false;
  for (const auto& [low, high] : ranges) found = found || (c >= low && c <= high);
  return found != negated;
}

bool LikePattern::Token::accepts(char16_t c) const {
  switch (kind) {
    case Literal: return c == literal;
    case AnyChar: return true;
    case Digit: return isDigit(c);
    case Set: return set.contains(c);
  }
  return false;
}

LikePattern::LikePattern(QStringView pattern) {
  const QString folded = pattern.toString().toCaseFolded();
  pieces_.emplace_back();
  for (qsizetype p = 0; p < folded.size();) {
    const char16_t c = folded[p].unicode();
    if (c == u'*') {
      while (p < folded.size() && folded[p] == QLatin1Char('*')) ++p;
      // A run of stars counts as one: "a**b" gives the pieces "a" and "b", and "*" gives two empty
      // ones.
      pieces_.emplace_back();
      continue;
    }
    Token token{Token::Literal, c, {}};
    ++p;
    if (c == u'?') {
      token.kind = Token::AnyChar;
    } else if (c == u'#') {
      token.kind = Token::Digit;
    } else if (c == u'[') {
      qsizetype q = p;
      CharSet set;
      if (q < folded.size() && folded[q] == QLatin1Char('!')) {
        set.negated = true;
        ++q;
      }
      // A ] right after the opening stands for itself.
      for (bool first = true; q < folded.size() && (folded[q] != QLatin1Char(']') || first); first = false) {
        const char16_t low = folded[q].unicode();
        // In "[a-c]" the hyphen makes a range; in "[a-]" the ] follows it, so a and - are taken
        // singly.
        if (q + 2 < folded.size() && folded[q + 1] == QLatin1Char('-') && folded[q + 2] != QLatin1Char(']')) {
          set.ranges.emplace_back(low, folded[q + 2].unicode());
          q += 3;
        } else {
          set.ranges.emplace_back(low, low);
          ++q;
        }
      }
      // When the pattern ends first, as in "[ab", p still points behind the [ and the rest is read
      // as ordinary tokens.
      if (q < folded.size()) {  // closed; else the [ stands for itself
        token = Token{Token::Set, 0, std::move(set)};
        p = q + 1;
      }
    }
    pieces_.back().tokens.push_back(std::move(token));
  }
  for (Piece& piece : pieces_) piece.prepareScan();
}

void LikePattern::Piece::prepareScan() {
  if (size() > kScanWidth) return;
  for (qsizetype i = 0; i < size(); ++i) {
    const quint64 bit = quint64(1) << i;
    const Token& token = tokens[size_t(i)];
    // A repeated character collects several bits: in "abca" the a has bits 0 and 3, mask 9.
    if (token.kind == Token::Literal) literalMasks[token.literal] |= bit;
    if (token.kind == Token::AnyChar) anyMask |= bit;
    if (token.kind == Token::Digit) digitMask |= bit;
  }
}

bool LikePattern::Piece::matchesAt(const QString& text, qsizetype at) const {
  for (qsizetype i = 0; i < size(); ++i) {
    if (!tokens[size_t(i)].accepts(text[at + i].unicode())) return false;
  }
  return true;
}

qsizetype LikePattern::Piece::find(const QString& text, qsizetype from, qsizetype end) const {
  if (size() > kScanWidth) {
    for (qsizetype at = from; at + size() <= end; ++at) {
      if (matchesAt(text, at)) return at;
    }
    return -1;
  }
  // Shift-And: bit i of state is set when the first i+1 tokens match the text ending here.
  const quint64 last = quint64(1) << (size() - 1);
  // Example: "ab" in "aab" has mask 1 for a, 2 for b, and last is 2. The state goes 1, 1, 2, so
  // the hit ends at index 2 and 2 - 2 + 1 = 1 is returned.
  quint64 state = 0;
  for (qsizetype at = from; at < end; ++at) {
    const char16_t c = text[at].unicode();
    quint64 mask = anyMask | literalMasks.value(c) | (isDigit(c) ? digitMask : 0);
    for (qsizetype i = 0; i < size(); ++i) {
      // Sets have no precomputed mask and are tested against each character here.
      const Token& token = tokens[size_t(i)];
      if (token.kind == Token::Set && token.set.contains(c)) mask |= quint64(1) << i;
    }
    state = ((state << 1) | 1) & mask;
    if (state & last) return at - size() + 1;
  }
  return -1;
}

bool LikePattern::matches(QStringView value) const {
  const QString text = value.toString().toCaseFolded();
  const Piece& head = pieces_.front();
  // Without a star the lengths must agree, which also keeps matchesAt, which checks no bounds,
  // inside the text.
  if (pieces_.size() == 1) return text.size() == head.size() && head.matchesAt(text, 0);
  const Piece& tail = pieces_.back();
  // Keeps the ends from overlapping: "ab*ba" needs four characters and must not match "aba".
  if (head.size() + tail.size() > text.size()) return false;
  if (!head.matchesAt(text, 0) || !tail.matchesAt(text, text.size() - tail.size())) return false;
  qsizetype at = head.size();
  const qsizetype end = text.size() - tail.size();
  for (size_t i = 1; i + 1 < pieces_.size(); ++i) {
    // find shifts by size() - 1 and so needs at least one token.
    if (pieces_[i].size() == 0) continue;
    const qsizetype found = pieces_[i].find(text, at, end);
    if (found < 0) return false;
    // Taking the leftmost hit leaves the most room for the pieces after it, so no earlier choice
    // has to be revisited.
    at = found + pieces_[i].size();
  }
  return true;
}

bool jetLike(const QString& value, const QString& pattern) { return LikePattern(pattern).matches(value); }

// For "Nr*5" this gives "Nr", and without a wildcard the whole pattern. The case stays as written,
// and a bracketed literal ends the prefix too: "A[*]B" gives "A".
QString likeLiteralPrefix(QStringView pattern) {
  qsizetype end = 0;
  while (end < pattern.size() && !isWildcard(pattern[end])) ++end;
  return pattern.left(end).toString();
}

}  // namespace korvian::dao::detail
