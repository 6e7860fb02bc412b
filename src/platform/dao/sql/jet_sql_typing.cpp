/*
 * Works out the rewrites that depend on column types or on the engine's operators: conversions of
 * values, texts joined with + or &, truth words and index ranges for Like. The tokens stay as they
 * are; each pass records text to put before, after or in place of a token in the shared
 * TokenNotes, by token position. Columns are resolved through the tables that the statement names,
 * and a name that resolves to none gets no conversion. The passes run in a fixed order, because
 * several can wrap the same tokens and the later wrap becomes the outer one.
 */
#include "platform/dao/sql/jet_sql_typing.h"

#include "platform/dao/functions/jet_like.h"
#include "platform/dao/sql/jet_sql_tokens.h"
#include "platform/dao/storage/jet_errors.h"

#include <QStringList>

namespace korvian::dao::detail {
namespace {

// Functions of the engine that SQLite lacks or answers differently (Format is printf there,
// InStr and Replace compare case, Round rounds half away from zero, Log is base 10, ...).
bool isEngineOnlyFunction(const SqlToken& token) {
  // The adjacent literals are joined into one text before the split, so each piece but the last
  // has to end with a blank. Without it the names on both sides would merge into one that is never
  // found.
  static const QStringList functions = QStringLiteral(
      "Left Right Mid Nz Format InStr InStrRev IIf Replace Round UCase LCase StrConv StrComp StrReverse Str CStr CInt "
      "CLng CDbl CSng CBool CDate CByte CCur CVar CDec Int Fix Sgn Hex Oct Log Sqr Chr ChrW Asc AscW Space String Year "
      "Month Day Hour Minute Second Weekday WeekdayName MonthName DateAdd DateDiff DatePart DateSerial DateValue "
      "TimeSerial TimeValue Now Date Time Timer IsNull IsNumeric IsDate IsEmpty Switch Choose First Last StDev StDevP "
      "Var VarP").split(QLatin1Char(' '));
  return functions.contains(token.text, Qt::CaseInsensitive);
}

// The tables a statement names (after FROM, JOIN, INTO, UPDATE and in FROM lists).
std::vector<TableLayout> namedTables(const std::vector<SqlToken>& tokens, const TableFinder& tables) {
  std::vector<TableLayout> found;
  // Without a finder no table is known, so no column resolves and the rewrites that need a
  // column's type drop out.
  if (!tables) return found;
  // True while a comma can still introduce a table. In "FROM A x, B" the alias x leaves it set, so
  // the comma leads to B; the first token that is neither a name nor an introducer clears it,
  // which keeps commas in later value lists from counting.
  bool inFromList = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& token = tokens[i];
    if (token.kind == SqlToken::Space) continue;
    const bool introducer = isWord(token, "FROM") || isWord(token, "JOIN") || isWord(token, "INTO") ||
                            isWord(token, "UPDATE") || (inFromList && isPunct(token, ","));
    if (introducer) {
      const size_t next = skipSpaces(tokens, i + 1);
      if (next < tokens.size() && isName(tokens[next])) {
        if (std::optional<TableLayout> table = tables(tokens[next].text)) found.push_back(std::move(*table));
        // Moves on to the name, so that it is not examined again as a token of its own.
        i = next;
      }
      inFromList = isWord(token, "FROM") || isPunct(token, ",");
    } else if (token.kind != SqlToken::Space && !(isName(token) && inFromList)) {
      inFromList = false;
    }
  }
  return found;
}

// Resolves column names of a statement against its tables.
class Columns {
 public:
  // Takes over the layouts and does not change them afterwards. The field pointers handed out
  // point into them, so they are valid only as long as this object lives.
  explicit Columns(std::vector<TableLayout> tables) : tables_(std::move(tables)) {}

  // The field a name token at i stands for: in exactly one named table, or in the table it is
  // qualified with; nullptr for function names and anything else.
  const FieldLayout* at(const std::vector<SqlToken>& tokens, size_t i) const {
    if (i >= tokens.size() || !isName(tokens[i])) return nullptr;
    const size_t next = skipSpaces(tokens, i + 1);
    if (next < tokens.size() && isPunct(tokens[next], "(")) return nullptr;
    // For Nodes.Lon with i at Lon, the qualifier is two tokens back. It is compared with the
    // tables' own names, so any other qualifier gives nullptr.
    if (i >= 2 && isPunct(tokens[i - 1], ".") && isName(tokens[i - 2])) return inTable(tokens[i - 2].text, tokens[i].text);
    return named(tokens[i].text);
  }

  const FieldLayout* named(const QString& name) const {
    const FieldLayout* found = nullptr;
    for (const TableLayout& table : tables_) {
      const int position = table.fieldIndex(name);
      if (position < 0) continue;
      // With the same column in two tables the type cannot be known, so the name is treated like
      // an unknown one and is not rewritten.
      if (found) return nullptr;  // ambiguous
      found = &table.fields[size_t(position)];
    }
    return found;
  }

  // The table an INSERT writes to, as INTO comes before any FROM in such a statement and
  // namedTables keeps the order of the text.
  const TableLayout* first() const { return tables_.empty() ? nullptr : &tables_.front(); }

 private:
  const FieldLayout* inTable(const QString& table, const QString& name) const {
    for (const TableLayout& candidate : tables_) {
      if (candidate.name.compare(table, Qt::CaseInsensitive) != 0) continue;
      const int position = candidate.fieldIndex(name);
      return position < 0 ? nullptr : &candidate.fields[size_t(position)];
    }
    return nullptr;
  }

  std::vector<TableLayout> tables_;
};

// The argument of JetAs() for a column type; empty when values need no conversion.
QString conversionOf(DataType type) { return isTextType(type) ? QString() : QString::number(int(type)); }

// Notes a JetAs call around the tokens [from, to). Text types need none, and an empty or reversed
// range is ignored, so callers may pass on the result of a search that found nothing.
void wrap(const std::vector<SqlToken>& tokens, TokenNotes& notes, size_t from, size_t to, DataType type) {
  const QString conversion = conversionOf(type);
  if (conversion.isEmpty() || from >= to) return;
  // With keepBareParameters a lone ? stays as it is and only the type it needs is recorded, for
  // the caller to deal with when binding. There is one slot per token, so a second type for the
  // same ? raises the bareParameterConverted flag.
  if (notes.keepBareParameters && to == from + 1 && tokens[from].kind == SqlToken::Param) {
    if (notes.bareParameter[from]) notes.bareParameterConverted = true;
    notes.bareParameter[from] = type;
    return;
  }
  // Prepending in front and appending behind puts this call outside those noted earlier. If the
  // range already has ifnull( and ,'') on it, it becomes JetAs(ifnull(..,''),type).
  notes.before[from].prepend(QStringLiteral("JetAs("));
  notes.after[to - 1] += QStringLiteral(",%1)").arg(conversion);
}

// End (exclusive) of an expression from i: up to a "," or ")" at its level, or a word in stops.
size_t expressionEnd(const std::vector<SqlToken>& tokens, size_t i, const QStringList& stops) {
  // Counts the brackets opened since i, so in "f(a,b),c" the comma inside the call is passed over
  // and the one after it ends the expression. A closing bracket at depth 0 belongs to the
  // surrounding group and ends it too.
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    const SqlToken& token = tokens[i];
    if (isPunct(token, "(")) ++depth;
    if (isPunct(token, ")") && depth-- == 0) return i;
    if (depth == 0 && (isPunct(token, ",") || (token.kind == SqlToken::Word && stops.contains(token.text, Qt::CaseInsensitive))))
      return i;
  }
  // Nothing ended the expression, so it runs to the end of the statement.
  return i;
}

// Trims blanks off both ends of [from, to).
std::pair<size_t, size_t> trimmed(const std::vector<SqlToken>& tokens, size_t from, size_t to) {
  while (from < to && tokens[from].kind == SqlToken::Space) ++from;
  while (to > from && tokens[to - 1].kind == SqlToken::Space) --to;
  return {from, to};
}

// INSERT INTO t [(columns)] VALUES (..), (..): each value converted for its column.
void noteInsertValues(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  const TableLayout* table = columns.first();
  size_t i = skipSpaces(tokens, 0);
  if (!table || i >= tokens.size() || !isWord(tokens[i], "INSERT")) return;
  i = skipSpaces(tokens, i + 1);
  if (i >= tokens.size() || !isWord(tokens[i], "INTO")) return;
  // The inner call finds the table name, + 1 steps past it, and the outer call reaches the column
  // list or VALUES.
  i = skipSpaces(tokens, skipSpaces(tokens, i + 1) + 1);
  // The column for each value, by position. An unknown name is kept as nullptr, so that the values
  // after it still meet their own columns.
  std::vector<const FieldLayout*> targets;
  if (i < tokens.size() && isPunct(tokens[i], "(")) {
    const size_t end = groupEnd(tokens, i);
    if (end == 0) return;
    // end lies after the closing bracket, so k + 1 < end leaves that bracket out.
    for (size_t k = i + 1; k + 1 < end; ++k) {
      if (isName(tokens[k])) {
        const int position = table->fieldIndex(tokens[k].text);
        targets.push_back(position < 0 ? nullptr : &table->fields[size_t(position)]);
      }
    }
    i = skipSpaces(tokens, end);
  } else {
    // Without a column list the values follow the order of the table's fields.
    for (const FieldLayout& field : table->fields) targets.push_back(&field);
  }
  // INSERT .. SELECT leaves here, so the columns it selects get no conversion from this pass.
  if (i >= tokens.size() || !isWord(tokens[i], "VALUES")) return;
  for (i = skipSpaces(tokens, i + 1); i < tokens.size() && isPunct(tokens[i], "(");) {
    const size_t end = groupEnd(tokens, i);
    if (end == 0) return;
    size_t from = i + 1;
    // Each expression ends at a comma or at the row's closing bracket. For (1,'a') with the
    // bracket at 0, end is 5 and from goes 1, 3, 5, which ends the row.
    for (size_t column = 0; from < end; ++column) {
      const size_t valueEnd = expressionEnd(tokens, from, {});
      const auto [start, stop] = trimmed(tokens, from, valueEnd);
      // Values beyond the known columns are left as written, so a wrong count is not dealt with
      // here.
      if (column < targets.size() && targets[column]) wrap(tokens, notes, start, stop, targets[column]->type);
      from = valueEnd + 1;
    }
    i = skipSpaces(tokens, end);
    if (i < tokens.size() && isPunct(tokens[i], ",")) i = skipSpaces(tokens, i + 1);
  }
}

// UPDATE t SET c = expression, ...: each expression converted for its column.
void noteUpdateValues(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  size_t i = skipSpaces(tokens, 0);
  if (i >= tokens.size() || !isWord(tokens[i], "UPDATE")) return;
  // Skips the table part up to SET. If there is no SET, i ends at the token count and the next
  // loop does not run.
  for (; i < tokens.size() && !isWord(tokens[i], "SET"); ++i) {
  }
  static const QStringList stops{QStringLiteral("WHERE")};
  for (i = skipSpaces(tokens, i + 1); i < tokens.size();) {
    const FieldLayout* field = columns.at(tokens, i);
    size_t equals = skipSpaces(tokens, i + 1);
    while (equals + 1 < tokens.size() && isPunct(tokens[equals], ".")) equals = skipSpaces(tokens, equals + 2);
    // Text that is not an assignment ends the pass; what was noted for earlier assignments stays.
    if (equals >= tokens.size() || !isPunct(tokens[equals], "=")) return;
    // Starts behind the first "=", so a further "=" inside the expression is part of the value.
    // WHERE ends the last assignment.
    const size_t end = expressionEnd(tokens, equals + 1, stops);
    const auto [start, stop] = trimmed(tokens, equals + 1, end);
    if (field) wrap(tokens, notes, start, stop, field->type);
    // Only a comma leads to another assignment; at WHERE or the end of the text the list is
    // complete.
    if (end >= tokens.size() || !isPunct(tokens[end], ",")) return;
    i = skipSpaces(tokens, end + 1);
  }
}

bool isComparison(const SqlToken& token) {
  return isPunct(token, "=") || isPunct(token, "<>") || isPunct(token, "<") || isPunct(token, ">") ||
         isPunct(token, "<=") || isPunct(token, ">=") || isPunct(token, "!=");
}

// "column op operand" in conditions, for Boolean and Date columns: the operand converted.
void noteComparisons(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  // Stays false up to the first WHERE, ON or HAVING. Otherwise "SET Seen = .." would count as a
  // comparison and its value would be converted here and again in noteUpdateValues.
  bool inCondition = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (isWord(tokens[i], "WHERE") || isWord(tokens[i], "ON") || isWord(tokens[i], "HAVING")) inCondition = true;
    if (!inCondition) continue;
    const FieldLayout* field = columns.at(tokens, i);
    // Only these two types are converted in conditions; comparisons with other columns stay as
    // written.
    if (!field || (field->type != dbBoolean && field->type != dbDate)) continue;
    const size_t op = skipSpaces(tokens, i + 1);
    if (op >= tokens.size() || !isComparison(tokens[op])) continue;
    // The operand right of the operator is converted, not the column, so an index on the column
    // can still serve the condition. If there is no operand, operandEnd gives 0 and wrap ignores
    // the reversed range.
    const auto [start, stop] = trimmed(tokens, op + 1, operandEnd(tokens, op + 1));
    wrap(tokens, notes, start, stop, field->type);
  }
}

bool isTextOperand(const std::vector<SqlToken>& tokens, size_t i, const Columns& columns) {
  if (i >= tokens.size()) return false;
  // A string literal is text by itself, and a column by its type. A parameter, a function call or
  // a group counts as neither text nor number, here and in isNumberOperand.
  if (tokens[i].kind == SqlToken::String) return true;
  const FieldLayout* field = columns.at(tokens, i);
  return field && isTextType(field->type);
}

bool isNumberOperand(const std::vector<SqlToken>& tokens, size_t i, const Columns& columns) {
  if (i >= tokens.size()) return false;
  if (tokens[i].kind == SqlToken::Number) return true;
  const FieldLayout* field = columns.at(tokens, i);
  // Every column type that is not text counts as a number here, so dates and Booleans do too.
  return field && !isTextType(field->type);
}

bool isArithmetic(const SqlToken& token) {
  return isPunct(token, "+") || isPunct(token, "-") || isPunct(token, "*") || isPunct(token, "/") ||
         isPunct(token, "\\") || isPunct(token, "^") || isWord(token, "MOD");
}

// a + b with a text on one side and no number on the other joins the texts (Null stays Null).
void noteTextPlus(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!isPunct(tokens[i], "+")) continue;
    const size_t left = previousSignificant(tokens, i);
    const size_t right = skipSpaces(tokens, i + 1);
    // With nothing in front of it, or an operator or opening bracket, the + belongs to the operand
    // after it and joins nothing.
    if (left >= tokens.size() || (tokens[left].kind == SqlToken::Punct && !isPunct(tokens[left], ")"))) continue;  // a sign
    const bool text = isTextOperand(tokens, left, columns) || isTextOperand(tokens, right, columns);
    const bool number = isNumberOperand(tokens, left, columns) || isNumberOperand(tokens, right, columns);
    // Name + 'x' and Name + ? become joins, while Name + 1 keeps its + because one side is a
    // number.
    if (text && !number) notes.replacement[i] = QStringLiteral("||");
  }
}

// a & b joins texts with Null read as ""; its operands reach over arithmetic, as in the engine.
void noteAmpersands(const std::vector<SqlToken>& tokens, TokenNotes& notes) {
  // Ranges that already have their ifnull. In a & b & c the middle operand is the right side of
  // one & and the left side of the next, and it must be wrapped only once.
  std::vector<std::pair<size_t, size_t>> wrapped;
  const auto wrapOnce = [&](size_t from, size_t to) {
    if (from >= to || std::find(wrapped.begin(), wrapped.end(), std::pair{from, to}) != wrapped.end()) return;
    wrapped.emplace_back(from, to);
    // The call does two things: it turns Null into an empty text and it groups the operand.
    // SQLite's || binds tighter than + or *, so in a + 1 & b the bare text a + 1 || b would join 1
    // and b first.
    notes.before[from].prepend(QStringLiteral("ifnull("));
    notes.after[to - 1] += QStringLiteral(",'')");
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!isPunct(tokens[i], "&")) continue;
    notes.replacement[i] = QStringLiteral("||");
    // Left: operands joined by arithmetic, back from the "&".
    size_t last = previousSignificant(tokens, i);
    // For "a + 1 & b" start begins at 1, and the loop moves it over the + to a, so the whole of a
    // + 1 is wrapped. Without an operand start is last + 1, and nothing is noted.
    size_t start = operandStart(tokens, last);
    while (start <= last) {
      const size_t op = previousSignificant(tokens, start);
      if (op >= tokens.size() || !isArithmetic(tokens[op])) break;
      const size_t before = operandStart(tokens, previousSignificant(tokens, op));
      // No operand stands before this operator, as with a sign, so the range is not extended over
      // it.
      if (before > previousSignificant(tokens, op)) break;
      start = before;
    }
    if (start <= last) wrapOnce(start, last + 1);
    // Right: the same, forward.
    const size_t from = skipSpaces(tokens, i + 1);
    // 0 means that no operand follows, which skips both the loop and the wrap.
    size_t end = operandEnd(tokens, from);
    while (end) {
      const size_t op = skipSpaces(tokens, end);
      if (op >= tokens.size() || !isArithmetic(tokens[op])) break;
      const size_t next = operandEnd(tokens, op + 1);
      if (!next) break;
      end = next;
    }
    if (end) wrapOnce(from, end);
  }
}

// column Like 'literal*': also column >= 'literal' and below it followed by U+FFFF (the
// collation's highest weight), a range an index on the column serves.
void noteLikePrefixes(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!isWord(tokens[i], "LIKE")) continue;
    // For Name Not Like '..' this finds the word NOT instead of the column, so no range is added.
    // There it would cut off rows that belong to the result.
    const size_t columnAt = previousSignificant(tokens, i);
    const size_t pattern = skipSpaces(tokens, i + 1);
    if (columnAt >= tokens.size() || pattern >= tokens.size() || tokens[pattern].kind != SqlToken::String) continue;
    const FieldLayout* field = columns.at(tokens, columnAt);
    if (!field || !isTextType(field->type)) continue;
    const QString prefix = likeLiteralPrefix(tokens[pattern].text);
    // Without literal characters at its start a pattern gives no lower or upper bound.
    if (prefix.isEmpty()) continue;
    // Goes back over a qualifier, so that t.Name is repeated whole in the range and the opening
    // bracket stands before t.
    const size_t start = operandStart(tokens, columnAt);
    QString column;
    for (size_t k = start; k <= columnAt; ++k) column += tokenSql(tokens[k]);
    // Name Like 'Tr*' becomes (Name Like 'Tr*' AND Name>='Tr' AND Name<'Tr' with U+FFFF at its
    // end). The brackets hold the three together when an OR or a NOT stands next to them.
    notes.before[start].prepend(QLatin1Char('('));
    // The arg call with three texts fills the places in one pass, so a %1 or %2 inside the column
    // name or the prefix is left alone.
    notes.after[pattern] += QStringLiteral(" AND %1>=%2 AND %1<%3)")
                                .arg(column, quotedString(prefix), quotedString(prefix + QChar(0xFFFF)));
  }
}

// True and False are the engine's -1 and 0 (SQLite reads them as 1 and 0).
void noteTruthWords(const std::vector<SqlToken>& tokens, const Columns& columns, TokenNotes& notes) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A column that is really called True or False keeps its meaning. The brackets around -1
    // matter after a minus: x -True would otherwise give x --1, and -- starts a comment in SQL.
    if ((isWord(tokens[i], "TRUE") || isWord(tokens[i], "FALSE")) && !columns.at(tokens, i))
      notes.replacement[i] = isWord(tokens[i], "TRUE") ? QStringLiteral("(-1)") : QStringLiteral("0");
  }
}

}  // namespace

void requireKnownFunctions(const std::vector<SqlToken>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!isEngineOnlyFunction(tokens[i])) continue;
    // A listed name is refused only as a call, with a bracket behind it, so a column named Year
    // passes. In INSERT INTO Log (a, b) the bracket opens a column list, which is why a name after
    // INTO, FROM, JOIN or UPDATE is let through.
    const size_t next = skipSpaces(tokens, i + 1);
    const size_t previous = previousSignificant(tokens, i);
    const bool tableName = previous < tokens.size() && (isWord(tokens[previous], "INTO") || isWord(tokens[previous], "FROM") ||
                                                        isWord(tokens[previous], "JOIN") || isWord(tokens[previous], "UPDATE"));
    if (next < tokens.size() && isPunct(tokens[next], "(") && !tableName) raiseJet(errUndefinedFunction, tokens[i].text);
  }
}

// The notes are indexed by token position without a check, so they must have an entry for every
// token before this runs.
void noteTypedRewrites(const std::vector<SqlToken>& tokens, const TableFinder& tables, TokenNotes& notes) {
  const Columns columns(namedTables(tokens, tables));
  // Inner ranges first: a later wrap of the same start encloses an earlier one.
  noteTruthWords(tokens, columns, notes);
  noteTextPlus(tokens, columns, notes);
  // Runs before the passes that add JetAs. For a value a & b the result is
  // JetAs(ifnull(a,'')||ifnull(b,''),type); in the reverse order ifnull( would land in front of
  // JetAs( and the brackets would close in the wrong places.
  noteAmpersands(tokens, notes);
  noteComparisons(tokens, columns, notes);
  noteLikePrefixes(tokens, columns, notes);
  noteInsertValues(tokens, columns, notes);
  noteUpdateValues(tokens, columns, notes);
}

}  // namespace korvian::dao::detail
