#include "platform/dao/jet_functions.h"

#include "platform/dao/jet_collation.h"

#include "common/vb_error.h"
#include "common/vb_val.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace korvian::dao::detail {
namespace {

QString textArgument(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void likeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  // SQL "value LIKE pattern" calls like(pattern, value).
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int(context, jetLike(textArgument(argv[1]), textArgument(argv[0])) ? 1 : 0);
}

void valFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  double number = 0;
  try {
    number = Val(textArgument(argv[0]));
  } catch (const VbError& error) {
    sqlite3_result_error(context, error.what(), -1);
    return;
  }
  if (std::floor(number) == number && std::fabs(number) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
  } else {
    sqlite3_result_double(context, number);
  }
}

// Matches one [..] set at pattern[p] (p after '['); returns the index after ']' or -1 when the
// set is not closed.
qsizetype matchSet(const QString& pattern, qsizetype p, QChar c, bool* matched) {
  bool negate = false;
  if (p < pattern.size() && pattern[p] == QLatin1Char('!')) {
    negate = true;
    ++p;
  }
  bool found = false;
  bool first = true;
  while (p < pattern.size() && (pattern[p] != QLatin1Char(']') || first)) {
    const QChar low = pattern[p];
    if (p + 2 < pattern.size() && pattern[p + 1] == QLatin1Char('-') && pattern[p + 2] != QLatin1Char(']')) {
      const QChar high = pattern[p + 2];
      if (c >= low && c <= high) found = true;
      p += 3;
    } else {
      if (c == low) found = true;
      ++p;
    }
    first = false;
  }
  if (p >= pattern.size()) return -1;
  *matched = found != negate;
  return p + 1;
}

bool likeAt(const QString& value, qsizetype v, const QString& pattern, qsizetype p) {
  while (p < pattern.size()) {
    const QChar token = pattern[p];
    if (token == QLatin1Char('*')) {
      while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
      if (p == pattern.size()) return true;
      for (qsizetype start = v; start <= value.size(); ++start) {
        if (likeAt(value, start, pattern, p)) return true;
      }
      return false;
    }
    if (v >= value.size()) return false;
    const QChar c = value[v];
    if (token == QLatin1Char('?')) {
      ++p;
    } else if (token == QLatin1Char('#')) {
      if (!c.isDigit()) return false;
      ++p;
    } else if (token == QLatin1Char('[')) {
      bool matched = false;
      const qsizetype next = matchSet(pattern, p + 1, c, &matched);
      if (next < 0) {  // an unclosed '[' stands for itself
        if (c != token) return false;
        ++p;
      } else {
        if (!matched) return false;
        p = next;
      }
    } else {
      if (c != token) return false;
      ++p;
    }
    ++v;
  }
  return v == value.size();
}

}  // namespace

bool jetLike(const QString& value, const QString& pattern) {
  return likeAt(value.toCaseFolded(), 0, pattern.toCaseFolded(), 0);
}

void registerJetFunctions(sqlite3* db) {
  registerJetCollation(db);
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
}

}  // namespace korvian::dao::detail
