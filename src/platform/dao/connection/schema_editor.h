#pragma once

#include "platform/dao/storage/schema.h"

#include <QDateTime>

namespace korvian::dao::detail {

class Connection;

// Changes of the schema with the engine's checks and error numbers. Each runs inside the
// connection's write batch.
void appendTable(Connection& connection, const TableLayout& table, const QDateTime& created);
void dropTable(Connection& connection, const QString& table, int missingError);
void renameTable(Connection& connection, const QString& table, const QString& newName);
void addColumn(Connection& connection, const QString& table, const FieldLayout& field);
void dropColumn(Connection& connection, const QString& table, const QString& field, int missingError);
void renameColumn(Connection& connection, const QString& table, const QString& field, const QString& newName);
// Changes a column's type (and width), converting the stored values.
void alterColumn(Connection& connection, const QString& table, const FieldLayout& field);
void createIndex(Connection& connection, const QString& table, const IndexLayout& index);
void dropIndex(Connection& connection, const QString& table, const QString& index);

}  // namespace korvian::dao::detail
