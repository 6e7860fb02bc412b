#include "platform/dao/jet_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace korvian::dao::detail {
namespace {

bool isAscii(const void* data, int size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < size; ++i) {
    if (bytes[i] >= 0x80) return false;
  }
  return true;
}

int digitValue(QChar c, int base) {
  const int value = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                    : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')) ? c.toUpper().unicode() - 'A' + 10
                                                                                      : -1;
  return value < base ? value : -1;
}

int lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

int collateNoCase(void*, int sizeA, const void* a, int sizeB, const void* b) {
  if (isAscii(a, sizeA) && isAscii(b, sizeB)) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int common = std::min(sizeA, sizeB);
    for (int i = 0; i < common; ++i) {
      const int diff = lowerAscii(x[i]) - lowerAscii(y[i]);
      if (diff != 0) return diff;
    }
    return sizeA - sizeB;
  }
  return compareNoCase(QString::fromUtf8(static_cast<const char*>(a), sizeA),
                       QString::fromUtf8(static_cast<const char*>(b), sizeB));
}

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
  const double number = vbVal(textArgument(argv[0]));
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

int compareNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

bool jetLike(const QString& value, const QString& pattern) {
  return likeAt(value.toCaseFolded(), 0, pattern.toCaseFolded(), 0);
}

double vbVal(const QString& text) {
  QString compact;
  for (const QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
      compact.append(c);
  }
  if (compact.size() > 2 && compact[0] == QLatin1Char('&')) {
    const QChar kind = compact[1].toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base != 0) {
      qsizetype end = 2;
      while (end < compact.size() && digitValue(compact[end], base) >= 0) ++end;
      bool ok = false;
      const qlonglong value = compact.mid(2, end - 2).toLongLong(&ok, base);
      return ok ? double(value) : 0.0;
    }
  }
  qsizetype end = 0;
  if (end < compact.size() && (compact[end] == QLatin1Char('+') || compact[end] == QLatin1Char('-'))) ++end;
  const qsizetype digitsStart = end;
  while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128) ++end;
  if (end < compact.size() && compact[end] == QLatin1Char('.')) {
    ++end;
    while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128) ++end;
  }
  if (end == digitsStart) return 0.0;
  qsizetype mantissaEnd = end;
  if (end < compact.size() && (compact[end].toUpper() == QLatin1Char('E') || compact[end].toUpper() == QLatin1Char('D'))) {
    qsizetype exp = end + 1;
    if (exp < compact.size() && (compact[exp] == QLatin1Char('+') || compact[exp] == QLatin1Char('-'))) ++exp;
    const qsizetype expDigits = exp;
    while (exp < compact.size() && compact[exp].isDigit() && compact[exp].unicode() < 128) ++exp;
    if (exp > expDigits) mantissaEnd = exp;
  }
  QString number = compact.left(mantissaEnd);
  number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? value : 0.0;
}

void registerJetFunctions(sqlite3* db) {
  sqlite3_create_collation_v2(db, "JETNOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
}

}  // namespace korvian::dao::detail
