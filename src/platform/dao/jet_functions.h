#pragma once

#include <QString>

struct sqlite3;

namespace korvian::dao::detail {

// Registers what the engine's SQL relies on, on one connection: the collation JETNOCASE (text
// equal without regard to case, beyond ASCII), Like with the engine's patterns, Val() (the VB Val).
void registerJetFunctions(sqlite3* db);

// Text order of JETNOCASE: <0, 0, >0.
int compareNoCase(const QString& a, const QString& b);

// The engine's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one of a set;
// letters compare without regard to case; everything else stands for itself.
bool jetLike(const QString& value, const QString& pattern);

}  // namespace korvian::dao::detail
