/*
 * Turns database column values into what the track store needs: a value that must exist, a text
 * cut to its column, or a text in the locale's form.
 */
#include "tracks/stored_values.h"

#include "common/vb/vb_error.h"
#include "common/vb/vb_format.h"
#include "tracks/track_functions.h"

namespace korvian {

QVariant requiredValue(const dao::FieldValue& field) {
  QVariant value = field.Value();
  if (value.isNull()) throw VbError(94, QStringLiteral("Invalid use of Null"));
  return value;
}

QString fittingText(const QString& text, int width) {
  if (text.size() <= width) return text;
  // With width 255 and a pair at indexes 254 and 255, 254 units stay; width 0 must not read
  // text[-1].
  const bool halfAPair = width > 0 && text[width - 1].isHighSurrogate();
  return text.left(halfAPair ? width - 1 : width);
}

QString storedValueText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.metaType().id()) {
    case QMetaType::QDateTime: return localDateTimeText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: return Format(value.toDouble(), QString(), QLocale::system());
    default: return value.toString();
  }
}

}  // namespace korvian
