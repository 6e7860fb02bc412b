/*
 * Parses the text of one list cell and, when it does not fit, throws the ListError its CellPlace
 * builds. The OrNull functions turn an empty cell into Null first; the plain ones reject it.
 */
#include "main/traffic/tmcdb/list_values.h"

#include <QLocale>

#include <limits>

namespace korvian::tmcdb {

qint64 wholeNumber(const QString& text, const CellPlace& place) {
  bool ok = false;
  const qint64 value = QLocale::c().toLongLong(text, &ok);
  // 2147483648 parses as 64 bits but is refused here, so longOrNull can narrow to qint32 without
  // loss.
  if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) {
    throw place.error(QStringLiteral("not a whole number: \"%1\"").arg(text));
  }
  return value;
}

double decimalNumber(const QString& text, const CellPlace& place) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  if (!ok) {
    throw place.error(QStringLiteral("not a number: \"%1\"").arg(text));
  }
  return value;
}

QVariant longOrNull(const QString& text, const CellPlace& place) {
  return text.isEmpty() ? QVariant() : QVariant(static_cast<qint32>(wholeNumber(text, place)));
}

QVariant flagOrNull(const QString& text, const CellPlace& place) {
  if (text.isEmpty()) {
    return {};
  }
  if (text != u"0" && text != u"1") {
    throw place.error(QStringLiteral("must be 0 or 1: \"%1\"").arg(text));
  }
  return text.toInt();
}

}  // namespace korvian::tmcdb
