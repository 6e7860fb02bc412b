#pragma once

#include <QString>

struct sqlite3;

namespace korvian::dao::detail {

// Registers what the engine's SQL relies on, on one connection: the collation JETNOCASE
// (jet_collation.h), Like with the engine's patterns, Val() (the VB Val).
void registerJetFunctions(sqlite3* db);

// The engine's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one of a set;
// letters compare without regard to case; everything else stands for itself.
bool jetLike(const QString& value, const QString& pattern);

}  // namespace korvian::dao::detail
