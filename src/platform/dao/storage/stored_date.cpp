/*
 * Converts between QDateTime and date text. Text of exactly the stored form is read and written
 * digit by digit at fixed positions. Dates outside the years 1 to 9999 are written by Qt's
 * formatter, and freer spellings are read by trying a list of Qt formats. Both readers build their
 * result with zonelessDateTime, so local time never enters.
 */
#include "platform/dao/storage/stored_date.h"

#include <array>

namespace korvian::dao::detail {
namespace {

constexpr qsizetype kFixedLength = std::tuple_size_v<StoredDateChars>;

// Going through unsigned char keeps bytes above 127 from being sign-extended: 0xEF becomes 0x00EF,
// not 0xFFEF.
char16_t unit(char c) { return static_cast<unsigned char>(c); }
char16_t unit(QChar c) { return c.unicode(); }

// The number written by the digits text[from, from + count), or -1.
template <typename Text>
int digitsAt(const Text& text, qsizetype from, qsizetype count) {
  int value = 0;
  for (qsizetype i = from; i < from + count; ++i) {
    const char16_t c = unit(text[i]);
    // Only ASCII digits pass, so a sign, a blank or a full-width digit makes the whole group -1.
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

template <typename Text>
std::optional<QDateTime> parseFixedForm(const Text& text) {
  // The length check comes first because the fixed positions below are read without any further
  // bounds check.
  if (text.size() != kFixedLength) return std::nullopt;
  const auto at = [&](qsizetype i) { return unit(text[i]); };
  if (at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' || at(16) != u':') return std::nullopt;
  const int year = digitsAt(text, 0, 4);
  const int month = digitsAt(text, 5, 2);
  const int day = digitsAt(text, 8, 2);
  const int hour = digitsAt(text, 11, 2);
  const int minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  // Catches the -1 of digitsAt, and the year 0000 as well.
  if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return zonelessDateTime(date, time);
}

// Fills count places from the right with leading zeros: 7 in two places gives "07". Higher digits
// are cut off, and value must not be negative.
void putDigits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<StoredDateChars> storedDateChars(const QDateTime& value) {
  if (!value.isValid()) return std::nullopt;
  int year = 0;
  int month = 0;
  int day = 0;
  value.date().getDate(&year, &month, &day);  // one calendar conversion for all three
  // Four places cannot hold more; 10000 would come out as "0000".
  if (year < 1 || year > 9999) return std::nullopt;
  const QTime time = value.time();
  StoredDateChars text{'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ',
                       '0', '0', ':', '0', '0', ':', '0', '0'};
  putDigits(text.data(), year, 4);
  putDigits(text.data() + 5, month, 2);
  putDigits(text.data() + 8, day, 2);
  putDigits(text.data() + 11, time.hour(), 2);
  putDigits(text.data() + 14, time.minute(), 2);
  // Milliseconds are cut off, not rounded.
  putDigits(text.data() + 17, time.second(), 2);
  return text;
}

QString storedDateText(const QDateTime& value) {
  if (const std::optional<StoredDateChars> text = storedDateChars(value)) {
    return QString::fromLatin1(text->data(), kFixedLength);
  }
  return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime zonelessDateTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

std::optional<QDateTime> dateFromText(QStringView text) {
  static const QString dateFormats[] = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy"),
                                        QStringLiteral("yyyy/M/d"), QStringLiteral("d.M.yyyy")};
  static const QString timeFormats[] = {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),
                                        QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP")};
  const QStringView trimmed = text.trimmed();
  // Only the first blank splits, so "8/3/2014 2:05:06 PM" gives "8/3/2014" and "2:05:06 PM". The
  // date reads month first as 3 August, the time matches the third format as 14:05:06.
  const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
  const QString datePart = (blank < 0 ? trimmed : trimmed.left(blank)).toString();
  const QString timePart = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed().toString();
  QDate date;
  for (const QString& format : dateFormats) {
    if (date = QDate::fromString(datePart, format); date.isValid()) break;
  }
  if (!date.isValid()) return std::nullopt;
  if (timePart.isEmpty()) return zonelessDateTime(date, QTime(0, 0));
  for (const QString& format : timeFormats) {
    if (const QTime time = QTime::fromString(timePart, format); time.isValid()) return zonelessDateTime(date, time);
  }
  // A time that fits no format rejects the whole text; it does not fall back to midnight.
  return std::nullopt;
}

std::optional<QDateTime> fixedFormDate(QByteArrayView utf8) { return parseFixedForm(utf8); }
std::optional<QDateTime> fixedFormDate(QStringView text) { return parseFixedForm(text); }

}  // namespace korvian::dao::detail
