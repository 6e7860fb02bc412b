/*
 * Gives an SQLite connection the SQL functions and the collation that the engine's statements use.
 * registerJetFunctions installs them once per connection; SQLite then calls likeFunction and
 * valFunction for each evaluation, and both answer Null for a Null argument.
 */
#include "platform/dao/jet_functions.h"

#include "platform/dao/jet_collation.h"
#include "platform/dao/jet_like.h"

#include "common/vb_error.h"
#include "common/vb_val.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace korvian::dao::detail {
namespace {

// The text must be fetched before the byte count: fetching may convert the value to UTF-8, and the
// count then refers to the converted form.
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
  // The compiled pattern is kept with the statement while the pattern argument stays the same.
  std::optional<LikePattern> uncached;
  auto* pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
  if (!pattern) {
    // SQLite owns the pattern from here and may delete it at once, so it is fetched again instead
    // of using the pointer just passed in.
    sqlite3_set_auxdata(context, 0, new LikePattern(textArgument(argv[0])),
                        [](void* compiled) { delete static_cast<LikePattern*>(compiled); });
    pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) pattern = &uncached.emplace(textArgument(argv[0]));  // SQLite could not keep it
  }
  sqlite3_result_int(context, pattern->matches(textArgument(argv[1])) ? 1 : 0);
}

void valFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  double number = 0;
  // A C++ exception must not travel through SQLite's C frames, so it becomes an SQL error.
  try {
    number = Val(textArgument(argv[0]));
  } catch (const VbError& error) {
    sqlite3_result_error(context, error.what(), -1);
    return;
  }
  // Whole numbers below 9.0e15 are exact in a double and fit 64 bits, so they are returned as
  // integers: 12 gives an integer, 2.5 and 1e16 stay floating point.
  if (std::floor(number) == number && std::fabs(number) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
  } else {
    sqlite3_result_double(context, number);
  }
}

}  // namespace

void registerJetFunctions(sqlite3* db) {
  registerJetCollation(db);
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // Two-argument like is what the LIKE operator calls, so this replaces SQLite's own matching on
  // this connection.
  sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
}

}  // namespace korvian::dao::detail
