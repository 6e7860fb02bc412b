/*
 * Moves values between QVariant and SQLite. On the way in, valueForField converts a value to the
 * field's type or raises an error, and bindValue binds a value by its own type alone.
 * bindStoredValue skips the conversion: it binds directly or binds nothing and returns false.
 * These binders and boundAsStored share bindingOf, so they sort a value the same way. On the way
 * out, readColumn goes by what SQLite stored first and by the field's type second.
 */
#include "platform/dao/storage/value_codec.h"

#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace korvian::dao::detail {
namespace {

// Stored text of a Date column; text that is no date stays text.
QVariant parseStoredDate(const QString& text) {
  if (const std::optional<QDateTime> value = dateFromText(text)) return *value;
  // A readable day at the start is enough: "2014-05-01T22:30:00" becomes midnight of 1 May, while
  // "2014-02-30 10:00:00" has no valid day and stays text.
  const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  return day.isValid() ? QVariant(zonelessDateTime(day, QTime(0, 0))) : QVariant(text);
}

// Takes dates, which get midnight as their time, and text that dateFromText can read. Other types,
// numbers included, raise a type conversion error.
QDateTime dateOf(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return zonelessDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString:
      if (const std::optional<QDateTime> parsed = dateFromText(value.toString())) return *parsed;
      break;
    default: break;
  }
  raiseJet(errTypeConversion);
}

// Gives the number the engine sees in a value. True is -1, as a Bool and as text in any case.
// Other text is trimmed and read with a decimal point whatever the locale, so "1.5" works and
// "1,5" raises.
double numberOf(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  if (value.metaType().id() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1.0;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0.0;
  }
  bool ok = false;
  const double number = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                    : value.toDouble(&ok);
  if (!ok || !std::isfinite(number)) raiseJet(errTypeConversion);
  return number;
}

// Returns the value as a whole number from low to high, or raises an overflow. Integer types
// listed here are taken exactly; the rest go through numberOf and are rounded.
QVariant integerFor(const QVariant& value, qint64 low, qint64 high) {
  qint64 whole = 0;
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
      whole = value.toLongLong();
      break;
    default: {
      const double number = numberOf(value);
      // This has to come before the cast, because casting a double outside the range of qint64 is
      // undefined. The half leaves room for rounding: for 0 to 255, 255.4 passes and becomes 255.
      // 255.5 passes too, but rounds to 256 and is caught by the check below.
      if (number < double(low) - 0.5 || number > double(high) + 0.5) raiseJet(errOverflow);
      whole = static_cast<qint64>(std::nearbyint(number));  // half to even, as the engine rounds
    }
  }
  if (whole < low || whole > high) raiseJet(errOverflow);
  // The widest range passed in is that of a 32-bit integer, so the cast loses nothing.
  return QVariant(static_cast<int>(whole));
}

void bindDate(sqlite3_stmt* statement, int index, const QDateTime& date) {
  if (const std::optional<StoredDateChars> text = storedDateChars(date)) {
    bindUtf8(statement, index, QByteArrayView(text->data(), qsizetype(text->size())));
  } else {
    bindText(statement, index, storedDateText(date));
  }
}

}  // namespace

QVariant readColumn(sqlite3_stmt* statement, int column, const FieldLayout* field) {
  // The type is asked before any value is read, since a converting read such as
  // sqlite3_column_text can make a later answer meaningless.
  const int storage = sqlite3_column_type(statement, column);
  if (storage == SQLITE_NULL) return {};
  // Text stays text whatever the field's type, dates excepted, so a word stored in a number column
  // comes back as that word. Blobs are read as UTF-8 text.
  if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) {
    if (field && field->type == dbDate && storage == SQLITE_TEXT) {
      const QByteArrayView utf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                sqlite3_column_bytes(statement, column));
      // Tries the stored form on SQLite's own bytes first, which avoids building a QString for it.
      if (const std::optional<QDateTime> fixed = fixedFormDate(utf8)) return *fixed;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                           sqlite3_column_bytes(statement, column));
    if (field && field->type == dbDate) return parseStoredDate(text);
    return text;
  }
  if (field) {
    switch (field->type) {
      // Any number but 0 is true, so both 1 and -1 read as true.
      case dbBoolean: return QVariant(sqlite3_column_int64(statement, column) != 0);
      case dbSingle: return QVariant(static_cast<float>(sqlite3_column_double(statement, column)));
      case dbDouble: return QVariant(sqlite3_column_double(statement, column));
      case dbText:
      // A number found in a text field is turned into text by SQLite: 12 reads as "12".
      case dbMemo: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
      default: break;
    }
  }
  if (storage == SQLITE_FLOAT) return QVariant(sqlite3_column_double(statement, column));
  const qint64 whole = sqlite3_column_int64(statement, column);
  // Whole numbers come back as int where they fit; 2147483648 is the first positive one that stays
  // a qlonglong.
  if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
    return QVariant(static_cast<int>(whole));
  return QVariant(static_cast<qlonglong>(whole));
}

namespace {

// The storage class bindValue gives a value.
enum class Binding { Null, Boolean, Integer, Real, Date, Text };

Binding bindingOf(const QVariant& value) {
  // Asked before the type, because a variant can carry a type and still be null.
  if (value.isNull()) return Binding::Null;
  switch (value.metaType().id()) {
    case QMetaType::Bool: return Binding::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Binding::Integer;
    case QMetaType::Float:
    case QMetaType::Double: return Binding::Real;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return Binding::Date;
    default: return Binding::Text;
  }
}

// The value's own whole number or number, read without Qt's conversion machinery where the
// variant holds exactly that type.
qlonglong wholeNumberOf(const QVariant& value) {
  // Reading through the raw pointer is valid only because the type was checked just before.
  if (value.metaType().id() == QMetaType::LongLong) return *static_cast<const qlonglong*>(value.constData());
  if (value.metaType().id() == QMetaType::Int) return *static_cast<const int*>(value.constData());
  return value.toLongLong();
}

double realNumberOf(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Double) return *static_cast<const double*>(value.constData());
  return value.toDouble();
}

void bindAs(sqlite3_stmt* statement, int index, const QVariant& value, Binding binding) {
  switch (binding) {
    case Binding::Null: sqlite3_bind_null(statement, index); return;
    case Binding::Boolean: sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0); return;
    case Binding::Integer: sqlite3_bind_int64(statement, index, wholeNumberOf(value)); return;
    case Binding::Real: sqlite3_bind_double(statement, index, realNumberOf(value)); return;
    // dateOf cannot raise here, since bindingOf gives Date to QDateTime and QDate values only.
    case Binding::Date: bindDate(statement, index, dateOf(value)); return;
    case Binding::Text: bindText(statement, index, value.toString()); return;
  }
}

// boundAsStored for every binding but dates.
bool storedAsBound(const QVariant& value, Binding binding, DataType type) {
  switch (binding) {
    case Binding::Null: return true;
    case Binding::Boolean: return type != dbDate;
    case Binding::Integer:
      if (type == dbBoolean) {
        const qlonglong number = wholeNumberOf(value);
        // valueForField would turn 5 into true, which is bound as 1. Bound as it stands, 5 would
        // be stored as 5, so only 0 and 1 pass.
        return number == 0 || number == 1;
      }
      return type != dbDate;
    // A fraction such as 2.5 is turned away for a Long field, where it has to be rounded to 2
    // first.
    case Binding::Real: return type == dbSingle || type == dbDouble;
    case Binding::Date:
    // Whether text fits depends on the field's width and its rule for empty text, and only the
    // type is known here. Dates are settled by the callers before they get here.
    case Binding::Text: return false;
  }
  return false;
}

}  // namespace

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value) { bindAs(statement, index, value, bindingOf(value)); }

bool boundAsStored(const QVariant& value, DataType type) {
  const Binding binding = bindingOf(value);
  // An invalid date, or one outside the years 1 to 9999, has no fixed form and gives false.
  if (binding == Binding::Date) return type == dbDate && storedDateChars(dateOf(value)).has_value();
  return storedAsBound(value, binding, type);
}

// False means nothing was bound at index, so the caller still has to convert and bind the value.
bool bindStoredValue(sqlite3_stmt* statement, int index, const QVariant& value, DataType type) {
  const Binding binding = bindingOf(value);
  if (binding == Binding::Date) {
    // One conversion serves the check and the binding.
    const std::optional<StoredDateChars> text = type == dbDate ? storedDateChars(dateOf(value)) : std::nullopt;
    if (!text) return false;
    bindUtf8(statement, index, QByteArrayView(text->data(), qsizetype(text->size())));
    return true;
  }
  if (!storedAsBound(value, binding, type)) return false;
  bindAs(statement, index, value, binding);
  return true;
}

QVariant valueForField(const QVariant& value, const FieldLayout& field) {
  // Null passes for each field type; whether the field allows it is not checked here.
  if (value.isNull()) return {};
  switch (field.type) {
    case dbBoolean: return QVariant(numberOf(value) != 0.0);
    case dbByte: return integerFor(value, 0, 255);
    case dbInteger: return integerFor(value, -32768, 32767);
    case dbLong: return integerFor(value, -2147483648LL, 2147483647LL);
    case dbSingle: {
      const double number = numberOf(value);
      // Checked before narrowing, because a double beyond float's range has no float to go to:
      // 1e39 raises an overflow.
      if (std::fabs(number) > double(std::numeric_limits<float>::max())) raiseJet(errOverflow);
      return QVariant(static_cast<float>(number));
    }
    case dbDouble: return QVariant(numberOf(value));
    case dbDate: return QVariant(dateOf(value));
    case dbText:
    case dbMemo: {
      // QVariant would write a QDateTime in ISO form with a T between date and time, so the stored
      // form is asked for here.
      const QString text = value.metaType().id() == QMetaType::QDateTime ? storedDateText(value.toDateTime())
                                                                         : value.toString();
      // The width counts UTF-16 units, so an emoji can take two places. Memo fields have no limit
      // here.
      if (field.type == dbText && text.size() > field.textWidth()) raiseJet(errTextTooLong);
      if (text.isEmpty() && !field.allowZeroLength) raiseJet(errZeroLength, field.name);
      return text;
    }
  }
  // Reached only for a field type that has no case above.
  raiseJet(errTypeConversion);
}

}  // namespace korvian::dao::detail
