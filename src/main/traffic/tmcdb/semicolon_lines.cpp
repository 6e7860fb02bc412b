/*
 * Decodes a list, cuts it into lines and splits each at its semicolons before the quotes are taken
 * off the single fields.
 */
#include "main/traffic/tmcdb/semicolon_lines.h"

#include "common/text/text_encoding.h"

namespace korvian::tmcdb {

namespace {

QString unquoted(const QString& field) {
  const QString trimmed = field.trimmed();
  // A field of one lone quote both starts and ends with it; the size check keeps it as it is.
  if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"')) {
    return trimmed.mid(1, trimmed.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return trimmed;
}

}  // namespace

std::vector<ListLine> semicolonLines(const QByteArray& bytes) {
  std::vector<ListLine> lines;
  const QStringList texts = decodeText(bytes).split(u'\n');
  for (qsizetype i = 0; i < texts.size(); ++i) {
    QString text = texts[i];
    if (text.endsWith(u'\r')) {
      text.chop(1);
    }
    if (text.trimmed().isEmpty()) {
      continue;
    }
    // Counts skipped blank lines too, so error messages match an editor's numbering.
    ListLine line{static_cast<int>(i + 1), {}};
    for (const QString& field : text.split(u';')) {
      line.fields.append(unquoted(field));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace korvian::tmcdb
