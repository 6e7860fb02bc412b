/*
 * Splits a comma-separated line into fields and joins fields into one, so that a non-empty list
 * written by joinQuotedFields is read back unchanged by splitQuotedFields.
 */
#include "main/poi/import/quoted_fields.h"

namespace korvian {

QStringList splitQuotedFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  // Remembers that the field had quotes, whose inner blanks must survive.
  bool wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c != QLatin1Char('"')) {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == QLatin1Char(',')) {
      fields.append(wasQuoted ? field : field.trimmed());
      field.clear();
      wasQuoted = false;
    } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
      // Drops the blanks before an opening quote; a quote after other text is an ordinary
      // character.
      field.clear();
      quoted = true;
      wasQuoted = true;
    } else {
      field += c;
    }
  }
  // No comma ends the last field, so an empty line gives one empty field.
  fields.append(wasQuoted ? field : field.trimmed());
  return fields;
}

QString joinQuotedFields(const QStringList& fields) {
  QStringList quoted;
  quoted.reserve(fields.size());
  for (QString field : fields) {
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    quoted.append(QLatin1Char('"') + field + QLatin1Char('"'));
  }
  return quoted.join(QLatin1Char(','));
}

}  // namespace korvian
