#pragma once

#include "platform/dao/storage/schema.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvian::dao::detail {

struct SqlToken {
  enum Kind { Space, Word, Quoted, String, Number, Date, Param, Punct };
  Kind kind;
  QString text;  // Quoted: the name without brackets; String: the text without quotes
};

// Splits the engine's SQL into tokens ('..' and ".." are strings, [..] and `..` names, #..#
// dates). Unclosed quotes raise 3075.
std::vector<SqlToken> tokenizeSql(const QString& sql);

// The stored definition of a table a statement names; nullopt when there is none.
using TableFinder = std::function<std::optional<TableLayout>(const QString& table)>;

// The engine's SQL as SQLite text: ".." strings, #date# literals, DELETE *, SELECT TOP n, &
// as text join, Between with its bounds ordered (its ? numbered: they appear twice), functions
// without the engine's meaning refused (3085). With the tables, also the rewrites that need
// the columns' types (jet_sql_typing.h).
QString translateJetSql(const QString& sql, const TableFinder& tables = {});

// The text that leaves lone ? values unconverted, with the column type each one needs (by
// parameter, from the first): usable for values that the column stores as they are bound.
struct BareParameterSql {
  QString sql;
  std::vector<std::optional<DataType>> types;
};

// translateJetSql's text, and the text without conversions of lone ? values when it has any.
struct TypedJetSql {
  QString sql;
  std::optional<BareParameterSql> bare;
};
TypedJetSql translateTypedJetSql(const QString& sql, const TableFinder& tables);

// The table of "SELECT * FROM <table> [WHERE ..] [ORDER BY ..]", the shape of an updatable
// dynaset; nullopt for anything else.
std::optional<QString> singleTableOfSelectAll(const QString& sql);

// A schema statement of the engine's SQL, parsed.
struct DdlStatement {
  enum Kind { CreateTable, CreateIndex, DropIndex, DropTable, AddColumn, DropColumn, AlterColumn };
  Kind kind;
  QString table;
  TableLayout tableLayout;  // CreateTable
  IndexLayout index;      // CreateIndex (fields), DropIndex (name)
  FieldLayout field;      // AddColumn, AlterColumn (new type), DropColumn (name)
};

// nullopt when the text is no schema statement; 3129/3075 for a malformed one.
std::optional<DdlStatement> parseDdl(const QString& sql);

}  // namespace korvian::dao::detail
