/*
 * Splits Jet SQL into tokens and uses them in two ways: data statements become text for SQLite,
 * while CREATE, DROP and ALTER statements are read into a DdlStatement. Translation keeps blanks
 * as tokens, numbers the parameters, lets noteTypedRewrites fill notes by token position, and
 * renders tokens and notes together. The DDL side drops blanks and passes one position through
 * small take functions, which move it past what they accept. Malformed DDL raises a Jet error
 * instead of giving a partial statement.
 */
#include "platform/dao/sql/jet_sql.h"

#include "platform/dao/sql/jet_sql_tokens.h"
#include "platform/dao/sql/jet_sql_typing.h"

#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/value_codec.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace korvian::dao::detail {
namespace {

// Digits count here, but tokenizeSql tests for a number first: abc2 is one Word, while 2abc splits
// into Number 2 and Word abc.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Tokens without blanks.
std::vector<SqlToken> significant(const QString& sql) {
  // Trailing semicolons go too, so the parsers can test for the end of a statement by comparing
  // their position with tokens.size().
  std::vector<SqlToken> tokens;
  for (SqlToken& token : tokenizeSql(sql)) {
    if (token.kind != SqlToken::Space) tokens.push_back(std::move(token));
  }
  while (!tokens.empty() && isPunct(tokens.back(), ";")) tokens.pop_back();
  return tokens;
}

// Maps a column type name, in any case, to its DAO type. Attributes are reset on entry, so a value
// other than 0 comes from the counter names alone; an unlisted name raises errSqlStatement.
DataType typeOfWord(const QString& word, int* attributes) {
  const QString w = word.toUpper();
  *attributes = 0;
  if (w == QLatin1String("COUNTER") || w == QLatin1String("AUTOINCREMENT")) {
    *attributes = dbAutoIncrField;
    return dbLong;
  }
  if (w == QLatin1String("TEXT") || w == QLatin1String("VARCHAR") || w == QLatin1String("CHAR") ||
      w == QLatin1String("STRING") || w == QLatin1String("ALPHANUMERIC") || w == QLatin1String("NVARCHAR"))
    return dbText;
  if (w == QLatin1String("MEMO") || w == QLatin1String("LONGTEXT") || w == QLatin1String("LONGCHAR") ||
      w == QLatin1String("NOTE"))
    return dbMemo;
  // INT and INTEGER are the 32-bit dbLong here; the 16-bit dbInteger is reached through SHORT,
  // SMALLINT or INTEGER2.
  if (w == QLatin1String("LONG") || w == QLatin1String("INT") || w == QLatin1String("INTEGER") ||
      w == QLatin1String("INTEGER4"))
    return dbLong;
  if (w == QLatin1String("SHORT") || w == QLatin1String("SMALLINT") || w == QLatin1String("INTEGER2")) return dbInteger;
  if (w == QLatin1String("BYTE") || w == QLatin1String("TINYINT") || w == QLatin1String("INTEGER1")) return dbByte;
  if (w == QLatin1String("BIT") || w == QLatin1String("YESNO") || w == QLatin1String("LOGICAL") ||
      w == QLatin1String("BOOLEAN"))
    return dbBoolean;
  if (w == QLatin1String("SINGLE") || w == QLatin1String("REAL") || w == QLatin1String("FLOAT4")) return dbSingle;
  if (w == QLatin1String("DOUBLE") || w == QLatin1String("FLOAT") || w == QLatin1String("FLOAT8") ||
      w == QLatin1String("NUMBER") || w == QLatin1String("NUMERIC"))
    return dbDouble;
  if (w == QLatin1String("DATETIME") || w == QLatin1String("DATE") || w == QLatin1String("TIME")) return dbDate;
  raiseJet(errSqlStatement);
}

// Reads a name at tokens[*i] (word or [quoted]) and moves on.
QString takeName(const std::vector<SqlToken>& tokens, size_t* i) {
  if (*i >= tokens.size() || (tokens[*i].kind != SqlToken::Word && tokens[*i].kind != SqlToken::Quoted))
    raiseJet(errSqlStatement);
  return tokens[(*i)++].text;
}

// Tests and consumes in one step: the position moves when the word matches and stays put
// otherwise. Callers can therefore try alternatives in turn, or ignore the result to skip an
// optional word such as COLUMN.
bool takeWord(const std::vector<SqlToken>& tokens, size_t* i, const char* word) {
  if (*i < tokens.size() && isWord(tokens[*i], word)) {
    ++*i;
    return true;
  }
  return false;
}

// "name type[(n)] [NOT NULL] [PRIMARY KEY]"; primary set when the column says PRIMARY KEY.
FieldLayout takeColumn(const std::vector<SqlToken>& tokens, size_t* i, bool* primary) {
  FieldLayout field;
  field.name = takeName(tokens, i);
  if (*i >= tokens.size() || tokens[*i].kind != SqlToken::Word) raiseJet(errSqlStatement);
  field.type = typeOfWord(tokens[(*i)++].text, &field.attributes);
  // The length is taken when "(", a number and ")" follow one another. Anything else, such as
  // (10,2), stays unread and makes the caller raise on the parenthesis.
  if (*i + 2 < tokens.size() && isPunct(tokens[*i], "(") && tokens[*i + 1].kind == SqlToken::Number &&
      isPunct(tokens[*i + 2], ")")) {
    field.size = tokens[*i + 1].text.toInt();
    // toInt gives 0 for a fraction or an overflowing number, so TEXT(1.5) and TEXT(99999999999)
    // fail this check just as TEXT(0) and TEXT(256) do.
    if (field.type == dbText && (field.size < 1 || field.size > 255)) raiseJet(errInvalidProperty);
    *i += 3;
  }
  // A length written after another type is accepted but not kept: LONG(4) ends with size 0.
  if (field.type != dbText) field.size = 0;
  // The clauses may come in either order; the first token that starts neither ends the column and
  // is left for the caller.
  for (;;) {
    if (takeWord(tokens, i, "NOT")) {
      if (!takeWord(tokens, i, "NULL")) raiseJet(errSqlStatement);
      field.required = true;
    } else if (takeWord(tokens, i, "PRIMARY")) {
      if (!takeWord(tokens, i, "KEY")) raiseJet(errSqlStatement);
      if (primary) *primary = true;
    } else {
      return field;
    }
  }
}

// Reads a parenthesised list of names and leaves the position after the closing parenthesis. An
// empty list or a trailing comma raises, because takeName must find a name each time round.
QStringList takeColumnList(const std::vector<SqlToken>& tokens, size_t* i) {
  if (*i >= tokens.size() || !isPunct(tokens[*i], "(")) raiseJet(errSqlStatement);
  ++*i;
  QStringList columns;
  for (;;) {
    columns << takeName(tokens, i);
    takeWord(tokens, i, "ASC");
    // ASC is the default and can be dropped, but a descending key gets its own error because the
    // returned list holds names without a direction.
    if (takeWord(tokens, i, "DESC")) raiseJet(errOperationNotSupported);
    if (*i < tokens.size() && isPunct(tokens[*i], ",")) {
      ++*i;
      continue;
    }
    if (*i < tokens.size() && isPunct(tokens[*i], ")")) {
      ++*i;
      return columns;
    }
    raiseJet(errSqlStatement);
  }
}

// Reads the part after CREATE TABLE, where columns and table constraints may be mixed in any
// order. Constraints become entries in the layout's indexes, so keys declared either way end up in
// the same list.
DdlStatement parseCreateTable(const std::vector<SqlToken>& tokens, size_t i) {
  DdlStatement statement{DdlStatement::CreateTable, takeName(tokens, &i), {}, {}, {}};
  statement.tableLayout.name = statement.table;
  if (i >= tokens.size() || !isPunct(tokens[i], "(")) raiseJet(errSqlStatement);
  ++i;
  for (;;) {
    if (takeWord(tokens, &i, "CONSTRAINT")) {
      IndexLayout index;
      index.name = takeName(tokens, &i);
      if (takeWord(tokens, &i, "PRIMARY")) {
        if (!takeWord(tokens, &i, "KEY")) raiseJet(errSqlStatement);
        index.primary = index.unique = true;
      } else if (takeWord(tokens, &i, "UNIQUE")) {
        index.unique = true;
      } else {
        raiseJet(errSqlStatement);
      }
      index.fields = takeColumnList(tokens, &i);
      statement.tableLayout.indexes.push_back(index);
    } else {
      bool primary = false;
      const FieldLayout field = takeColumn(tokens, &i, &primary);
      statement.tableLayout.fields.push_back(field);
      // A key declared on the column has no name of its own, so it gets the fixed name PrimaryKey:
      // "ID COUNTER PRIMARY KEY" yields a unique primary index over ID.
      if (primary) statement.tableLayout.indexes.push_back(IndexLayout{QStringLiteral("PrimaryKey"), true, true, {field.name}});
    }
    if (i < tokens.size() && isPunct(tokens[i], ",")) {
      ++i;
      continue;
    }
    // The closing parenthesis must be the last token, so text after the column list raises.
    if (i + 1 == tokens.size() && isPunct(tokens[i], ")")) return statement;
    raiseJet(errSqlStatement);
  }
}

// Reads "name ON table (columns) [WITH option]", with the position already past INDEX. The caller
// passes unique because UNIQUE stands before that word.
DdlStatement parseCreateIndex(const std::vector<SqlToken>& tokens, size_t i, bool unique) {
  IndexLayout index;
  index.unique = unique;
  index.name = takeName(tokens, &i);
  if (!takeWord(tokens, &i, "ON")) raiseJet(errSqlStatement);
  DdlStatement statement{DdlStatement::CreateIndex, takeName(tokens, &i), {}, {}, {}};
  index.fields = takeColumnList(tokens, &i);
  if (takeWord(tokens, &i, "WITH")) {
    if (takeWord(tokens, &i, "PRIMARY")) {
      // A primary index is unique even when the statement did not say UNIQUE.
      index.primary = index.unique = true;
    } else if (!takeWord(tokens, &i, "IGNORE") && !takeWord(tokens, &i, "DISALLOW")) {
      // Reached when neither option matched; a match has already moved the position past its word,
      // leaving an optional NULL to skip.
      raiseJet(errSqlStatement);
    } else {
      takeWord(tokens, &i, "NULL");
    }
  }
  if (i != tokens.size()) raiseJet(errSqlStatement);
  statement.index = index;
  return statement;
}

// Reads the table name and one action. The kind starts as AddColumn and the other branches
// overwrite it; which of field and index is filled depends on that kind.
DdlStatement parseAlterTable(const std::vector<SqlToken>& tokens, size_t i) {
  const QString table = takeName(tokens, &i);
  DdlStatement statement{DdlStatement::AddColumn, table, {}, {}, {}};
  if (takeWord(tokens, &i, "ADD")) {
    takeWord(tokens, &i, "COLUMN");
    statement.field = takeColumn(tokens, &i, nullptr);
  } else if (takeWord(tokens, &i, "DROP")) {
    if (takeWord(tokens, &i, "CONSTRAINT")) {  // a constraint is one of the table's indexes
      statement.kind = DdlStatement::DropIndex;
      statement.index.name = takeName(tokens, &i);
    } else {
      takeWord(tokens, &i, "COLUMN");
      statement.kind = DdlStatement::DropColumn;
      statement.field.name = takeName(tokens, &i);
    }
  } else if (takeWord(tokens, &i, "ALTER")) {
    takeWord(tokens, &i, "COLUMN");
    statement.kind = DdlStatement::AlterColumn;
    statement.field = takeColumn(tokens, &i, nullptr);
  } else {
    raiseJet(errSqlStatement);
  }
  if (i != tokens.size()) raiseJet(errSqlStatement);
  return statement;
}

}  // namespace

// Cuts the text into tokens from left to right, keeping blanks so a translation can preserve the
// spacing. Strings, dates and quoted names lose their delimiters, so the token kind is what tells
// 'a' from [a] afterwards. Empty text gives no tokens.
std::vector<SqlToken> tokenizeSql(const QString& sql) {
  std::vector<SqlToken> tokens;
  qsizetype i = 0;
  const qsizetype n = sql.size();
  // Finds the closing delimiter at or after a position; a literal or name left open raises
  // errSqlSyntax with the whole text.
  auto closing = [&](QChar close, qsizetype from) {
    const qsizetype end = sql.indexOf(close, from);
    if (end < 0) raiseJet(errSqlSyntax, sql);
    return end;
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      qsizetype end = i;
      while (end < n && sql[end].isSpace()) ++end;
      tokens.push_back({SqlToken::Space, sql.mid(i, end - i)});
      i = end;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString text;
      qsizetype p = i + 1;
      for (;;) {
        const qsizetype end = closing(c, p);
        text += sql.mid(p, end - p);
        // Two quotes in a row stand for one and the string goes on: 'it''s' becomes the single
        // token it's.
        if (end + 1 < n && sql[end + 1] == c) {  // doubled quote
          text += c;
          p = end + 2;
        } else {
          i = end + 1;
          break;
        }
      }
      tokens.push_back({SqlToken::String, text});
    } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
      const qsizetype end = closing(c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`'), i + 1);
      tokens.push_back({SqlToken::Quoted, sql.mid(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == QLatin1Char('#')) {
      const qsizetype end = closing(QLatin1Char('#'), i + 1);
      tokens.push_back({SqlToken::Date, sql.mid(i + 1, end - i - 1)});
      // Dates have no escape for their delimiter, so the next # closes them.
      i = end + 1;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
      qsizetype end = i;
      while (end < n && (sql[end].isDigit() || sql[end] == QLatin1Char('.'))) ++end;
      if (end < n && (sql[end] == QLatin1Char('e') || sql[end] == QLatin1Char('E'))) {
        qsizetype exp = end + 1;
        if (exp < n && (sql[exp] == QLatin1Char('+') || sql[exp] == QLatin1Char('-'))) ++exp;
        // The exponent is taken only if a digit follows it. 1e5 and 1e-5 are one Number, but 2e+
        // gives Number 2, Word e and Punct +.
        if (exp < n && sql[exp].isDigit()) {
          end = exp;
          while (end < n && sql[end].isDigit()) ++end;
        }
      }
      tokens.push_back({SqlToken::Number, sql.mid(i, end - i)});
      i = end;
    } else if (isWordChar(c)) {
      qsizetype end = i;
      while (end < n && isWordChar(sql[end])) ++end;
      tokens.push_back({SqlToken::Word, sql.mid(i, end - i)});
      i = end;
    } else if (c == QLatin1Char('?')) {
      tokens.push_back({SqlToken::Param, QStringLiteral("?")});
      ++i;
    } else {
      // Two-character operators are tried first, otherwise <= would split into < and =. At the end
      // of the text mid returns one character, which matches no pair.
      const QString two = sql.mid(i, 2);
      const bool pair = two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                        two == QLatin1String("||") || two == QLatin1String("!=");
      tokens.push_back({SqlToken::Punct, pair ? two : QString(c)});
      i += pair ? 2 : 1;
    }
  }
  return tokens;
}

namespace {

// Checks functions and then numbers the parameters in reading order, so the first ? becomes ?1 and
// the second ?2. The numbers let a rewrite repeat a parameter without asking for another value.
std::vector<SqlToken> numberedTokens(const QString& sql) {
  std::vector<SqlToken> tokens = tokenizeSql(sql);
  requireKnownFunctions(tokens);
  int parameter = 0;
  for (SqlToken& token : tokens) {
    if (token.kind == SqlToken::Param) token.text = QStringLiteral("?%1").arg(++parameter);
  }
  return tokens;
}

// Joins the tokens into SQLite text, applying the notes stored at the same index. Notes must
// therefore be sized for exactly this token list.
QString renderedSql(const std::vector<SqlToken>& tokens, const TokenNotes& notes) {
  const auto noted = [&](size_t i, const QString& text) { return notes.before[i] + text + notes.after[i]; };
  const auto sqlOf = [&](size_t i) { return noted(i, notes.replacement[i].value_or(tokenSql(tokens[i]))); };
  const auto joined = [&](size_t from, size_t to) {
    QString text;
    for (size_t i = from; i < to; ++i) text += sqlOf(i);
    return text.trimmed();
  };
  QString out;
  QString limit;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& token = tokens[i];
    if (isWord(token, "DELETE")) {
      out += noted(i, token.text);
      const size_t next = skipSpaces(tokens, i + 1);
      // Jet's DELETE * FROM t loses the star, which SQLite's DELETE does not accept.
      if (next < tokens.size() && isPunct(tokens[next], "*")) i = next;
      continue;
    }
    if (isWord(token, "SELECT")) {
      out += noted(i, token.text);
      size_t next = skipSpaces(tokens, i + 1);
      if (next < tokens.size() && (isWord(tokens[next], "DISTINCT") || isWord(tokens[next], "DISTINCTROW"))) {
        out += QStringLiteral(" DISTINCT");
        i = next;
        next = skipSpaces(tokens, next + 1);
      }
      const size_t count = skipSpaces(tokens, next + 1);
      // TOP and its number are left out here and return as LIMIT at the end: "SELECT TOP 5 a FROM
      // t;" becomes "SELECT a FROM t LIMIT 5". Without a number after it, TOP is emitted like
      // other words.
      if (next < tokens.size() && isWord(tokens[next], "TOP") && count < tokens.size() &&
          tokens[count].kind == SqlToken::Number) {
        limit = tokens[count].text;
        i = count;
      }
      continue;
    }
    if (isWord(token, "BETWEEN")) {
      const size_t lowEnd = operandEnd(tokens, i + 1);
      const size_t andAt = lowEnd ? skipSpaces(tokens, lowEnd) : 0;
      // An end of 0 means no operand was found. If either bound or the AND is missing, BETWEEN
      // falls through and is copied as an ordinary token.
      const size_t highEnd = andAt && andAt < tokens.size() && isWord(tokens[andAt], "AND") ? operandEnd(tokens, andAt + 1) : 0;
      if (highEnd) {
        // Text bounds are ordered by the column's collation, numbers by value.
        out += QStringLiteral("BETWEEN min(%1 COLLATE JETNOCASE,%2) AND max(%1 COLLATE JETNOCASE,%2)")
                   .arg(joined(i + 1, lowEnd), joined(andAt + 1, highEnd));
        // The loop's increment then lands on the first token after the upper bound.
        i = highEnd - 1;
        continue;
      }
    }
    // A plain ? takes the next number by itself; numbered ones cost SQLite a lookup each.
    out += token.kind == SqlToken::Param ? noted(i, QStringLiteral("?")) : sqlOf(i);
  }
  // LIMIT has to precede the terminating semicolon, so semicolons and blanks are trimmed from the
  // end first.
  if (!limit.isEmpty()) {
    while (out.endsWith(QLatin1Char(';')) || (!out.isEmpty() && out.back().isSpace())) out.chop(1);
    out += QStringLiteral(" LIMIT ") + limit;
  }
  return out;
}

}  // namespace

QString translateJetSql(const QString& sql, const TableFinder& tables) {
  const std::vector<SqlToken> tokens = numberedTokens(sql);
  TokenNotes notes(tokens.size());
  noteTypedRewrites(tokens, tables, notes);
  return renderedSql(tokens, notes);
}

// Renders one token list up to twice: once with parameters converted in the SQL, and once with the
// bare ones kept for values already in stored form. The second text comes with a type for each
// parameter, in the order bindParametersAsStored reads them.
TypedJetSql translateTypedJetSql(const QString& sql, const TableFinder& tables) {
  const std::vector<SqlToken> tokens = numberedTokens(sql);
  TokenNotes converting(tokens.size());
  noteTypedRewrites(tokens, tables, converting);
  TypedJetSql typed{renderedSql(tokens, converting), {}};
  // The second pass needs fresh notes, since those of the first already hold its conversions.
  TokenNotes bare(tokens.size());
  bare.keepBareParameters = true;
  noteTypedRewrites(tokens, tables, bare);
  // If a bare parameter was converted even in this pass, the bare text is not offered and the
  // caller gets the converting one alone.
  if (bare.bareParameterConverted) return typed;
  std::vector<std::optional<DataType>> types;
  for (size_t i = 0, parameter = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != SqlToken::Param) continue;
    // Growing by one adds an empty entry, so types[0] belongs to ?1 and untyped parameters keep
    // their place.
    types.resize(++parameter);
    types.back() = bare.bareParameter[i];
  }
  // With no typed parameter there is nothing to bind in stored form, so no second text is
  // rendered.
  if (std::any_of(types.begin(), types.end(), [](const auto& type) { return type.has_value(); })) {
    typed.bare = BareParameterSql{renderedSql(tokens, bare), std::move(types)};
  }
  return typed;
}

// Returns the table name for a plain "SELECT * FROM t", optionally with WHERE or ORDER, and
// nullopt for other shapes.
std::optional<QString> singleTableOfSelectAll(const QString& sql) {
  const std::vector<SqlToken> tokens = significant(sql);
  if (tokens.size() < 4 || !isWord(tokens[0], "SELECT") || !isPunct(tokens[1], "*") || !isWord(tokens[2], "FROM") ||
      (tokens[3].kind != SqlToken::Word && tokens[3].kind != SqlToken::Quoted))
    return std::nullopt;
  // The token after the table must be WHERE or ORDER, which rules out an alias, a comma with a
  // second table, and a qualified name.
  if (tokens.size() > 4 && !isWord(tokens[4], "WHERE") && !isWord(tokens[4], "ORDER")) return std::nullopt;
  for (const SqlToken& token : tokens) {
    // Compared by address, so the leading SELECT is exempt while one inside a WHERE subquery
    // disqualifies the text.
    const bool nestedSelect = isWord(token, "SELECT") && &token != &tokens.front();
    if (isWord(token, "JOIN") || isWord(token, "UNION") || isWord(token, "GROUP") || nestedSelect) return std::nullopt;
  }
  return tokens[3].text;
}

// Returns nullopt when the first word is not CREATE, DROP or ALTER, including for empty text. Once
// one of these has matched, the text counts as DDL and whatever does not parse raises
// errSqlStatement.
std::optional<DdlStatement> parseDdl(const QString& sql) {
  const std::vector<SqlToken> tokens = significant(sql);
  size_t i = 0;
  if (takeWord(tokens, &i, "CREATE")) {
    if (takeWord(tokens, &i, "TABLE")) return parseCreateTable(tokens, i);
    // UNIQUE is consumed if present, so CREATE UNIQUE must go on with INDEX; CREATE UNIQUE TABLE
    // raises.
    const bool unique = takeWord(tokens, &i, "UNIQUE");
    if (takeWord(tokens, &i, "INDEX")) return parseCreateIndex(tokens, i, unique);
    raiseJet(errSqlStatement);
  }
  if (takeWord(tokens, &i, "DROP")) {
    if (takeWord(tokens, &i, "TABLE")) {
      DdlStatement statement{DdlStatement::DropTable, takeName(tokens, &i), {}, {}, {}};
      if (i != tokens.size()) raiseJet(errSqlStatement);
      return statement;
    }
    if (takeWord(tokens, &i, "INDEX")) {
      IndexLayout index;
      index.name = takeName(tokens, &i);
      // The table is required after ON, since the statement carries both the index name and the
      // table it belongs to.
      if (!takeWord(tokens, &i, "ON")) raiseJet(errSqlStatement);
      DdlStatement statement{DdlStatement::DropIndex, takeName(tokens, &i), {}, index, {}};
      if (i != tokens.size()) raiseJet(errSqlStatement);
      return statement;
    }
    raiseJet(errSqlStatement);
  }
  if (takeWord(tokens, &i, "ALTER")) {
    if (!takeWord(tokens, &i, "TABLE")) raiseJet(errSqlStatement);
    return parseAlterTable(tokens, i);
  }
  return std::nullopt;
}

}  // namespace korvian::dao::detail
