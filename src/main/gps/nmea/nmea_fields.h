#pragma once

#include <QByteArrayView>

#include <array>

namespace korvian {

// The comma-separated fields of one NMEA sentence, found without copying. Field 0 is the
// address ("$GPGGA"); fields 1.. follow the type. The checksum ("*hh") is not part of the last
// field.
class NmeaFields {
 public:
  static constexpr int kMaxFields = 48;

  explicit NmeaFields(QByteArrayView sentence);

  // The field, empty when the sentence has fewer fields.
  QByteArrayView operator[](int index) const {
    if (index >= count_) {
      return {};
    }
    const Field& field = fields_[static_cast<size_t>(index)];
    return QByteArrayView(field.data, field.size);
  }
  bool has(int index) const { return index < count_; }
  int count() const { return count_; }

 private:
  // Left uninitialised beyond `count_`: a sentence is split many times a second, and clearing
  // every slot would cost more than the split.
  struct Field {
    const char* data;
    qsizetype size;
  };
  std::array<Field, kMaxFields> fields_;
  int count_ = 0;
};

// The number at the start of a field, "." as the decimal mark: an optional sign, digits and
// decimals; 0 for an empty field or one that does not start with a number.
double nmeaNumber(QByteArrayView field);

// The whole part of a field's number (a count, a quality, a system number); 0 when it does
// not fit an int.
int nmeaWholeNumber(QByteArrayView field);

// Degrees of a coordinate field: `degreeDigits` digits of whole degrees (2 for "ddmm.mmmm",
// 3 for "dddmm.mmmm"), then the minutes with their decimals.
double nmeaDegrees(QByteArrayView field, qsizetype degreeDigits);

}  // namespace korvian
