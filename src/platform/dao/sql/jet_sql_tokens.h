#pragma once

#include "platform/dao/sql/jet_sql.h"

#include <QString>

#include <vector>

namespace korvian::dao::detail {

// Helpers over the tokens of the engine's SQL (tokenizeSql), shared by its translators.

bool isWord(const SqlToken& token, const char* word);
bool isPunct(const SqlToken& token, const char* punct);
bool isName(const SqlToken& token);  // a word or a [quoted] name

// A text as an SQL string literal.
QString quotedString(const QString& text);
// A token as SQLite text (names in "..", strings in '..', #date# as stored date text).
QString tokenSql(const SqlToken& token);

size_t skipSpaces(const std::vector<SqlToken>& tokens, size_t i);
// The previous non-blank token before i, or tokens.size() when none.
size_t previousSignificant(const std::vector<SqlToken>& tokens, size_t i);
// End (exclusive) of the group opened by tokens[i] == "("; 0 when unclosed.
size_t groupEnd(const std::vector<SqlToken>& tokens, size_t i);
// End (exclusive) of one simple operand from i (blanks skipped): a signed literal, a name
// (also table.name), a parameter, a function call or a group; 0 when none stands there.
size_t operandEnd(const std::vector<SqlToken>& tokens, size_t i);
// Start of the simple operand that ends (inclusive) at token last; last + 1 when none.
size_t operandStart(const std::vector<SqlToken>& tokens, size_t last);

}  // namespace korvian::dao::detail
