#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace korvian::dao::detail {

// A pattern of the engine's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc]
// one of a set (an unclosed [ stands for itself); letters compare without regard to case;
// everything else stands for itself. Matching never backtracks past a star: the pieces between
// stars are found leftmost, each with a bit-parallel scan, so a match takes time linear in the
// text for pieces of up to 64 characters.
class LikePattern {
 public:
  explicit LikePattern(QStringView pattern);
  bool matches(QStringView value) const;

 private:
  struct CharSet {
    std::vector<std::pair<char16_t, char16_t>> ranges;
    bool negated = false;
    bool contains(char16_t c) const;
  };
  struct Token {
    enum Kind { Literal, AnyChar, Digit, Set } kind;
    char16_t literal = 0;
    CharSet set;
    bool accepts(char16_t c) const;
  };
  // The tokens between two stars, with the bit masks of the scan.
  struct Piece {
    std::vector<Token> tokens;
    QHash<char16_t, quint64> literalMasks;
    quint64 anyMask = 0;
    quint64 digitMask = 0;
    qsizetype size() const { return qsizetype(tokens.size()); }
    void prepareScan();
    bool matchesAt(const QString& text, qsizetype at) const;
    // The first position from `from` where the piece matches inside text[from, end); -1 if none.
    qsizetype find(const QString& text, qsizetype from, qsizetype end) const;
  };

  std::vector<Piece> pieces_;  // one more than the stars
};

// Whether value matches the engine's Like pattern.
bool jetLike(const QString& value, const QString& pattern);

// The text every match starts with (without regard to case): the pattern up to its first
// wildcard; a pattern without wildcards is the whole text.
QString likeLiteralPrefix(QStringView pattern);

}  // namespace korvian::dao::detail
