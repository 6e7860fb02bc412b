#include "main/gps/nmea/nmea_fields.h"

#include <algorithm>
#include <limits>

namespace korvian {

NmeaFields::NmeaFields(QByteArrayView sentence) {
  // One pass up to the checksum: the fields are short, so a byte loop beats a search for each.
  const char* const end = sentence.data() + sentence.size();
  const char* fieldStart = sentence.data();
  const char* c = fieldStart;
  for (; c != end && *c != '*'; ++c) {
    if (*c != ',') {
      continue;
    }
    fields_[static_cast<size_t>(count_++)] = {fieldStart, c - fieldStart};
    fieldStart = c + 1;
    if (count_ == kMaxFields) {
      return;
    }
  }
  fields_[static_cast<size_t>(count_++)] = {fieldStart, c - fieldStart};
}

namespace {

// The value of a decimal digit; above 9 for any other byte.
unsigned digitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

}  // namespace

double nmeaNumber(QByteArrayView field) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,  1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  constexpr int kExactDigits = 17;
  const char* c = field.data();
  const char* const end = c + field.size();
  while (c != end && *c == ' ') {
    ++c;
  }
  bool negative = false;
  if (c != end && (*c == '-' || *c == '+')) {
    negative = *c == '-';
    ++c;
  }
  // Mantissa as a whole number while it is exact; digits beyond that only scale. Leading
  // zeros are no digits.
  unsigned long long mantissa = 0;
  int digits = 0;
  int dropped = 0;
  for (unsigned digit; c != end && (digit = digitValue(*c)) <= 9; ++c) {
    if (digits < kExactDigits) {
      mantissa = mantissa * 10 + digit;
      digits += mantissa != 0 ? 1 : 0;
    } else {
      ++dropped;
    }
  }
  int decimals = 0;
  if (c != end && *c == '.') {
    for (unsigned digit; ++c != end && (digit = digitValue(*c)) <= 9;) {
      if (digits < kExactDigits && decimals < kExactDigits) {
        mantissa = mantissa * 10 + digit;
        digits += mantissa != 0 ? 1 : 0;
        ++decimals;
      }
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
  const bool fits = value > std::numeric_limits<int>::min() - 1.0 && value < std::numeric_limits<int>::max() + 1.0;
  return fits ? static_cast<int>(value) : 0;
}

double nmeaDegrees(QByteArrayView field, qsizetype degreeDigits) {
  const qsizetype digits = std::min(degreeDigits, field.size());
  return nmeaNumber(field.first(digits)) + nmeaNumber(field.sliced(digits)) / 60.0;
}

}  // namespace korvian
