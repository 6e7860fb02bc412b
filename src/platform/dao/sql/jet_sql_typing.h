#pragma once

#include "platform/dao/sql/jet_sql.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvian::dao::detail {

// What the translation writes around and instead of each token of a statement.
struct TokenNotes {
  explicit TokenNotes(size_t count) : before(count), after(count), replacement(count), bareParameter(count) {}
  std::vector<QString> before;
  std::vector<QString> after;
  std::vector<std::optional<QString>> replacement;
  // With keepBareParameters, a conversion of a lone ? is only noted here (by token), not written:
  // the caller then converts the value itself or falls back to the converting text.
  bool keepBareParameters = false;
  std::vector<std::optional<DataType>> bareParameter;
  bool bareParameterConverted = false;  // some lone ? was converted twice: no text without them
};

// Refuses calls of the engine's functions that SQLite lacks or answers differently (3085), so
// that no query answers silently wrong. SQLite's own functions stay available.
void requireKnownFunctions(const std::vector<SqlToken>& tokens);

// Notes the rewrites that need the columns' types, with the tables the statement names:
// values written into or compared with Boolean, Date and number columns go through JetAs()
// (the engine's conversions), True/False are -1/0, + of texts joins them, & takes Null as "",
// and Like with a literal start on a text column also bounds the column, so an index serves it.
void noteTypedRewrites(const std::vector<SqlToken>& tokens, const TableFinder& tables, TokenNotes& notes);

}  // namespace korvian::dao::detail
