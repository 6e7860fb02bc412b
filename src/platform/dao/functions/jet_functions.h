#pragma once

#include <QString>

struct sqlite3;

namespace korvian::dao {

// The text as a Like pattern that matches it literally: [, *, ? and # are enclosed in brackets,
// so a pattern built as JetLikeLiteral(text) + "*" finds names that begin with the text as
// written.
QString JetLikeLiteral(const QString& text);

}  // namespace korvian::dao

namespace korvian::dao::detail {

// Registers what the engine's SQL relies on, on one connection: the collation JETNOCASE
// (jet_collation.h), Like with the engine's patterns (jet_like.h), Val() (the VB Val), Len() and
// JetAs() (a value converted for a column type, as translated SQL writes it).
void registerJetFunctions(sqlite3* db);

}  // namespace korvian::dao::detail
