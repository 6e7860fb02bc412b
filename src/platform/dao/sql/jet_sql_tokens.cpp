/*
 * Turns single tokens of the engine's SQL into SQLite text and finds the bounds of operands in a
 * token list. The searches work on positions, leave the tokens as they are and return exclusive
 * ends. A failed search gives a value that cannot be a real result: 0 for an end, last + 1 for a
 * start, the token count for a previous token. Callers have to test for it before they index.
 */
#include "platform/dao/sql/jet_sql_tokens.h"

#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/stored_date.h"

namespace korvian::dao::detail {
namespace {

// The text of a #..# literal as stored date text.
QString dateLiteral(const QString& text) {
  if (const std::optional<QDateTime> value = dateFromText(text)) return storedDateText(*value);
  raiseJet(errSqlSyntax, QLatin1Char('#') + text + QLatin1Char('#'));
}

}  // namespace

QString quotedString(const QString& text) {
  // Doubling keeps a quote from ending the literal: it's becomes 'it''s'.
  QString escaped = text;
  escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Quoted, String and Date tokens hold their text without delimiters, so these are put back in
// SQLite's form and quotes inside are doubled. Other kinds pass through as written.
QString tokenSql(const SqlToken& token) {
  switch (token.kind) {
    case SqlToken::Quoted: {
      QString name = token.text;
      name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      return QLatin1Char('"') + name + QLatin1Char('"');
    }
    case SqlToken::String: return quotedString(token.text);
    case SqlToken::Date: return quotedString(dateLiteral(token.text));
    default: return token.text;
  }
}

bool isWord(const SqlToken& token, const char* word) {
  // The kind is tested too, so a bracketed name such as [From] is not taken for the keyword.
  return token.kind == SqlToken::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const SqlToken& token, const char* punct) {
  return token.kind == SqlToken::Punct && token.text == QLatin1String(punct);
}

size_t skipSpaces(const std::vector<SqlToken>& tokens, size_t i) {
  while (i < tokens.size() && tokens[i].kind == SqlToken::Space) ++i;
  return i;
}

// Expects the opening bracket at i. For (a(b)c) the depth runs 1, 2, 1, 0, and the position after
// the last bracket is returned.
size_t groupEnd(const std::vector<SqlToken>& tokens, size_t i) {
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    if (isPunct(tokens[i], "(")) ++depth;
    if (isPunct(tokens[i], ")") && --depth == 0) return i + 1;
  }
  return 0;
}

size_t operandEnd(const std::vector<SqlToken>& tokens, size_t i) {
  i = skipSpaces(tokens, i);
  if (i < tokens.size() && (isPunct(tokens[i], "-") || isPunct(tokens[i], "+"))) i = skipSpaces(tokens, i + 1);
  if (i >= tokens.size()) return 0;
  if (isPunct(tokens[i], "(")) return groupEnd(tokens, i);
  const SqlToken::Kind kind = tokens[i].kind;
  if (kind == SqlToken::Punct || kind == SqlToken::Space) return 0;
  // These keywords cannot begin an operand, so a missing operand is reported instead of swallowing
  // the next condition.
  if (kind == SqlToken::Word && (isWord(tokens[i], "AND") || isWord(tokens[i], "NOT"))) return 0;
  size_t end = i + 1;
  if (kind == SqlToken::Word && end < tokens.size() && isPunct(tokens[end], "(")) return groupEnd(tokens, end);
  while (end + 1 < tokens.size() && isPunct(tokens[end], ".") &&
         (tokens[end + 1].kind == SqlToken::Word || tokens[end + 1].kind == SqlToken::Quoted))
    end += 2;
  return end;
}


bool isName(const SqlToken& token) { return token.kind == SqlToken::Word || token.kind == SqlToken::Quoted; }

size_t previousSignificant(const std::vector<SqlToken>& tokens, size_t i) {
  while (i > 0) {
    if (tokens[--i].kind != SqlToken::Space) return i;
  }
  return tokens.size();
}

size_t operandStart(const std::vector<SqlToken>& tokens, size_t last) {
  // last may be the token count, which previousSignificant returns when it finds nothing.
  if (last >= tokens.size()) return last + 1;
  size_t start = last;
  if (isPunct(tokens[last], ")")) {
    int depth = 0;
    // The index is tested before it is decremented, so the unsigned value reaches 0 without
    // wrapping around.
    for (size_t i = last + 1; i-- > 0;) {
      if (isPunct(tokens[i], ")")) ++depth;
      if (isPunct(tokens[i], "(") && --depth == 0) {
        start = i;
        break;
      }
    }
    if (depth != 0) return last + 1;
    // A function call: its name stands right before the group.
    if (start > 0 && tokens[start - 1].kind == SqlToken::Word) --start;
    return start;
  }
  const SqlToken::Kind kind = tokens[last].kind;
  // Past this check, the loop steps back two tokens for each qualifier: for a.b.c with last at 4,
  // start goes 4, 2, 0.
  if (kind == SqlToken::Punct || kind == SqlToken::Space) return last + 1;
  while (start >= 2 && isPunct(tokens[start - 1], ".") && isName(tokens[start - 2])) start -= 2;
  return start;
}

}  // namespace korvian::dao::detail
