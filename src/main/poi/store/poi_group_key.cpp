/*
 * Turns a raw name into a group key. Characters are replaced first, then the length is cut, and
 * reserved names are compared last, against the key as it would be used. Different names can end
 * as one key: "a/b" and "a*b" both give "a-b".
 */
#include "main/poi/store/poi_group_key.h"

#include <array>

namespace korvian {

namespace {

constexpr int kMaxKeyLength = 64;

bool refusedInNames(QChar c) {
  return c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char('.') || c == QLatin1Char('!') ||
         c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char(']');
}

}  // namespace

QString poiKeyReplacements(QString raw) {
  for (QChar& c : raw) {
    switch (c.unicode()) {
      case '\\':
      case '/':
      case '*':
      case '|': c = QLatin1Char('-'); break;
      case ':': c = QLatin1Char('_'); break;
      case '<': c = QLatin1Char('('); break;
      case '>': c = QLatin1Char(')'); break;
      default: break;
    }
  }
  return raw;
}

bool isDangerKey(const QString& key) { return key.compare(kDangerKey, Qt::CaseInsensitive) == 0; }

std::optional<QString> poiGroupKey(const QString& raw, bool speedCameraSource) {
  QString key = poiKeyReplacements(raw);
  for (QChar& c : key) {
    if (refusedInNames(c)) c = QLatin1Char('-');
  }
  qsizetype start = 0;
  while (start < key.size() && key[start] == QLatin1Char(' ')) ++start;
  // Leading blanks are dropped in the same step, so they use up none of the 64 characters.
  key = key.mid(start, kMaxKeyLength);
  if (key.isEmpty() || key.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
      key.startsWith(QLatin1String("_dao_"), Qt::CaseInsensitive))
    return std::nullopt;
  static const std::array<QString, 3> fixedSections = {
      QStringLiteral("Category"), QStringLiteral("Traffic"), QStringLiteral("WayPoints")};
  for (const QString& fixed : fixedSections) {
    // The comparison ignores case but the key keeps its spelling: "traffic" becomes "traffic_".
    if (key.compare(fixed, Qt::CaseInsensitive) == 0) return key + QLatin1Char('_');
  }
  // A speed-camera source keeps the name, as that group is meant there.
  if (!speedCameraSource && isDangerKey(key)) return key + QLatin1Char('_');
  return key;
}

}  // namespace korvian
