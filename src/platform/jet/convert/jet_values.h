#pragma once

#include <QDateTime>

#include <cstdint>

namespace korvian::jet {

// Values as Jet stores them: little-endian integers and IEEE numbers, dates as days since
// 1899-12-30 with the time of day as the fraction's magnitude (also before that day).
std::int64_t littleEndianInteger(const unsigned char* bytes, int size);  // signed, size 1..8
float littleEndianSingle(const unsigned char* bytes);
double littleEndianDouble(const unsigned char* bytes);
// Invalid when the value is no date of the years 100 to 9999.
QDateTime jetDateTime(double days);

}  // namespace korvian::jet
