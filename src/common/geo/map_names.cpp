/*
 * Reads stored map names, either plain or split by "|", and picks a form to show or compares two
 * of them. Each function first tests for the leading "|"; plain names skip the splitting.
 */
#include "common/geo/map_names.h"

#include <QStringList>

#include <array>

namespace korvian {
namespace {

bool isMultiLanguage(const QString& name) { return name.startsWith(QLatin1Char('|')); }

// Parts 1 to 3 of a multi-language name: the name, the English name, the local name.
std::array<QString, 3> partsOf(const QString& name) {
  // The leading "|" makes part 0 empty, so the names start at 1. value() yields an empty string
  // past the end, which covers names with too few parts.
  const QStringList parts = name.split(QLatin1Char('|'));
  return {parts.value(1), parts.value(2), parts.value(3)};
}

}  // namespace

QString NameEnglish(const QString& name) {
  if (!isMultiLanguage(name)) return name;
  const auto [plain, english, local] = partsOf(name);
  if (!english.isEmpty()) return english;
  return plain.isEmpty() ? local : plain;
}

QString NameShow(const QString& name) {
  if (!isMultiLanguage(name)) return name;
  const auto [plain, english, local] = partsOf(name);
  const QString shown = local.isEmpty() ? plain : local;
  if (english.isEmpty()) return shown;
  // The brackets appear only with a name before them; "||Vienna|" shows plain "Vienna".
  return shown.isEmpty() ? english : shown + QStringLiteral(" (") + english + QLatin1Char(')');
}

bool SameName(const QString& name1, const QString& name2) {
  const bool multi1 = isMultiLanguage(name1);
  const bool multi2 = isMultiLanguage(name2);
  if (multi1 && multi2) {
    const auto parts1 = partsOf(name1);
    const auto parts2 = partsOf(name2);
    for (std::size_t i = 0; i < parts1.size(); ++i) {
      // Parts are compared position by position, so one entry's name does not match another's
      // local name.
      if (!parts1[i].isEmpty() && parts1[i] == parts2[i]) return true;
    }
    return false;
  }
  if (multi1 || multi2) {
    const QString& plain = multi1 ? name2 : name1;
    // Without this an empty plain name would equal any empty part of the other.
    if (plain.isEmpty()) return false;
    for (const QString& part : partsOf(multi1 ? name1 : name2)) {
      if (part == plain) return true;
    }
    return false;
  }
  return name1 == name2;
}

}  // namespace korvian
