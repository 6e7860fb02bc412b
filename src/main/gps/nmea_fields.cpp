/*
 * Splits an NMEA sentence at its commas and turns fields into numbers and degrees, reading
 * leniently so that an empty field gives 0 and a damaged one the part before the first unexpected
 * character.
 */
#include "main/gps/nmea_fields.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvian {

NmeaFields::NmeaFields(QByteArrayView sentence) {
  const qsizetype star = sentence.indexOf('*');
  const QByteArrayView body = star < 0 ? sentence : sentence.first(star);
  const char* data = body.data();
  const char* const end = data + body.size();
  while (count_ < kMaxFields) {
    const auto* comma =
        static_cast<const char*>(std::memchr(data, ',', static_cast<size_t>(end - data)));
    const char* fieldEnd = comma ? comma : end;
    // The fields are views into the caller's bytes, so that buffer must outlive their use. Empty
    // fields keep their place: "A,,B" gives three. Text beyond kMaxFields is dropped.
    fields_[static_cast<size_t>(count_++)] = QByteArrayView(data, fieldEnd - data);
    if (!comma) {
      break;
    }
    data = comma + 1;
  }
}

double nmeaNumber(QByteArrayView field) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,  1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  qsizetype i = 0;
  const qsizetype size = field.size();
  while (i < size && field[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < size && (field[i] == '-' || field[i] == '+')) {
    negative = field[i] == '-';
    ++i;
  }
  // Mantissa as a whole number while it is exact; digits beyond that only scale.
  unsigned long long mantissa = 0;
  int digits = 0;
  int decimals = 0;
  int dropped = 0;
  bool afterPoint = false;
  for (; i < size; ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros do not use up the 17 digits but do count as decimals; the second limit keeps
      // the divisor index within the table. "4807.038" gives mantissa 4807038 with 3 decimals.
      if (digits < 17 && decimals < 17) {
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        if (mantissa != 0) {
          ++digits;
        }
        if (afterPoint) {
          ++decimals;
        }
      } else if (!afterPoint) {
        ++dropped;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  double value = static_cast<double>(mantissa);
  if (decimals > 0) {
    value /= kPowersOfTen[decimals];
  }
  for (; dropped > 0; --dropped) {
    value *= 10.0;
  }
  return negative ? -value : value;
}

int nmeaWholeNumber(QByteArrayView field) {
  const double value = nmeaNumber(field);
  // Converting a double outside the range of int is undefined, so the range is tested first;
  // fractions are cut toward zero.
  const bool fits = value > std::numeric_limits<int>::min() - 1.0 && value < std::numeric_limits<int>::max() + 1.0;
  return fits ? static_cast<int>(value) : 0;
}

double nmeaDegrees(QByteArrayView field, qsizetype degreeDigits) {
  // "4807.038" with 2 degree digits gives 48 + 7.038 / 60 = 48.1173; the clamp keeps a shorter
  // field from being cut past its end.
  const qsizetype digits = std::min(degreeDigits, field.size());
  return nmeaNumber(field.first(digits)) + nmeaNumber(field.sliced(digits)) / 60.0;
}

}  // namespace korvian
