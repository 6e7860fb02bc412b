#pragma once

#include <QString>

#include <optional>

namespace korvian {

// When the pattern character at i opens literal text of a Format pattern ("\x" or a quoted
// "..."), returns that text and leaves i on its last character; else nullopt.
inline std::optional<QString> formatLiteralAt(const QString& pattern, qsizetype& i) {
  if (pattern.at(i) == u'\\' && i + 1 < pattern.size()) {
    return QString(pattern.at(++i));
  }
  if (pattern.at(i) == u'"') {
    const qsizetype end = pattern.indexOf(u'"', i + 1);
    const QString text = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
    i = end < 0 ? pattern.size() : end;
    return text;
  }
  return std::nullopt;
}

}  // namespace korvian
