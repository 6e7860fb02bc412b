#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <array>
#include <vector>

namespace korvian::tmcdb {

enum class PointValue {
  Code,        // whole number (Long), Null when empty
  Text,        // Null when empty
  Flag,        // 0 or 1 (Integer), Null when empty
  Coordinate,  // 1/100000 degree (Long): "+00681716" as it stands, "6.81716" or "6,81716" in degrees
};

// A column of POINTS and its header name in the location list.
struct PointColumn {
  const char* name;
  const char* listName;
  PointValue kind;
};

inline constexpr std::array<PointColumn, 17> kPointColumns{{
    {"LOCATIONCODE", "LOCATIONCODE", PointValue::Code},
    {"TYPE", "TYPE", PointValue::Text},
    {"SUBTYPE", "SUBTYPE", PointValue::Code},
    {"ROADNUMBER", "ROADNUMBER", PointValue::Text},
    {"ROADNAME", "ROADNAME", PointValue::Text},
    {"FIRST_NAME", "FIRST_NAME", PointValue::Text},
    {"SECOND_NAME", "SECOND_NAME", PointValue::Text},
    {"AREA_REFERENCE", "AREA_REFERENCE", PointValue::Code},
    {"LINEAR_REFERENCE", "LINEAR_REFERENCE", PointValue::Code},
    {"NEGATIVE_OFFSET", "NEGATIVE_OFFSET", PointValue::Code},
    {"POSITIVE_OFFSET", "POSITIVE_OFFSET", PointValue::Code},
    {"IN_POSITIVE", "IN_POSITIVE", PointValue::Flag},
    {"DIVERSION_POSITIVE", "DIVERSION_POSITIVE", PointValue::Text},
    {"DIVERSION_NEGATIVE", "DIVERSION_NEGATIVE", PointValue::Text},
    {"URBAN", "URBAN", PointValue::Flag},
    {"X_KOORD", "X_KOORDINATE", PointValue::Coordinate},
    {"Y_KOORD", "Y_KOORDINATE", PointValue::Coordinate},
}};

// Reads the national location list: semicolon-separated, one header line, columns found by
// header name (case ignored, "_", "-" and spaces ignored; other columns ignored). One row per
// location, values in the order of kPointColumns. Raises ListError (file, line, column) for a
// missing column, a bad number or a duplicate location code. No side effects.
std::vector<QVariantList> readLocationList(const QByteArray& bytes, const QString& fileName);

}  // namespace korvian::tmcdb
