/*
 * Translates Garmin type numbers into display levels, class codes, track grades and POI kinds with
 * fixed tables and range checks. Table lookups are linear scans in which the first match wins, and
 * a label is consulted for only a few line types. An unknown line, polygon or POI gives a default
 * result whose zero level or kind marks it as unmapped, whereas a point gets a level in every
 * case.
 */
#include "garmin/img/type_mapping.h"

#include <array>
#include <utility>

namespace korvian::garmin {
namespace {

// Matched by exact type: 0x01 gives level 4 and class 48. The grade of these lines is 0 whatever
// the label says.
struct LineEntry {
  int type;
  int level;
  int typClass;
};

// Lines whose class does not depend on the label.
constexpr auto kLines = std::to_array<LineEntry>({
    {0x00, 12, 37}, {0x01, 4, 48},  {0x02, 7, 46},  {0x03, 7, 45},  {0x04, 10, 40},
    {0x05, 12, 38}, {0x0C, 12, 38}, {0x06, 12, 35}, {0x08, 7, 44},  {0x0B, 7, 44},
    {0x09, 7, 42},  {0x0D, 12, 34}, {0x14, 12, 49}, {0x15, 6, 54},  {0x18, 10, 53},
    {0x1A, 11, 49}, {0x1B, 11, 49}, {0x1F, 8, 50},
});

// Both ends belong to the range, so a single type is written with first equal to last.
struct PolygonRange {
  int first;
  int last;
  int level;
  int typClass;
};

// The ranges do not overlap, so their order is free; an added range that overlaps another would be
// decided by its position. Gaps are meaningful: 0x4D lies between 0x4C and 0x4E and is not stored.
constexpr auto kPolygons = std::to_array<PolygonRange>({
    {0x01, 0x03, 10, 86}, {0x04, 0x04, 8, 87},  {0x07, 0x07, 8, 87},  {0x0E, 0x0E, 8, 87},
    {0x05, 0x06, 12, 87}, {0x08, 0x08, 10, 82}, {0x0A, 0x0C, 10, 82}, {0x0D, 0x0D, 10, 80},
    {0x14, 0x17, 10, 80}, {0x1A, 0x1A, 10, 80}, {0x1E, 0x20, 10, 80}, {0x50, 0x50, 10, 80},
    {0x13, 0x13, 15, 89}, {0x28, 0x29, 9, 62},  {0x32, 0x32, 9, 62},  {0x3B, 0x49, 9, 62},
    {0x4C, 0x4C, 9, 62},  {0x4E, 0x4F, 11, 80},
});

struct PoiEntry {
  int key;
  int kind;
  const char* info;
};

// Several keys may share one kind and differ only in the tag text: 0x2A0A and 0x2A09 are both
// 21495, with pizza and mexican. A text that ends in a bar, as for 0x2A00, names the tag key
// without a value.
constexpr auto kPois = std::to_array<PoiEntry>({
    {0x2A05, 11045, ""}, {0x2A12, 11210, ""}, {0x3008, 20250, ""}, {0x3001, 20430, ""},
    {0x2F05, 20445, ""}, {0x2900, 20520, ""}, {0x2E00, 20520, ""}, {0x2A0E, 21090, ""},
    {0x2A07, 21235, ""}, {0x4600, 21465, ""},
    {0x2A00, 21495, "|cuisine|"}, {0x2A01, 21495, "|cuisine|american"},
    {0x2A02, 21495, "|cuisine|thai"}, {0x2A03, 21495, "|cuisine|barbecue"},
    {0x2A04, 21495, "|cuisine|chinese"}, {0x2A06, 21495, "|cuisine|"},
    {0x2A08, 21495, "|cuisine|italian"}, {0x2A09, 21495, "|cuisine|mexican"},
    {0x2A0A, 21495, "|cuisine|pizza"}, {0x2A0B, 21495, "|cuisine|fish"},
    {0x2A0C, 21495, "|cuisine|"}, {0x2A0D, 21495, "|cuisine|"},
    {0x2A0F, 21495, "|cuisine|gourmet"}, {0x2A10, 21495, "|cuisine|german"},
    {0x2A11, 21495, ""}, {0x4500, 21495, ""},
    {0x2D03, 22125, ""}, {0x2C09, 22155, ""}, {0x2C03, 22320, ""}, {0x2D02, 22355, ""},
    {0x2C05, 22500, ""}, {0x2D00, 22550, ""}, {0x2D01, 22550, ""}, {0x3002, 23280, ""},
    {0x2F01, 24275, ""}, {0x4400, 24275, ""},
    {0x2000, 24400, ""}, {0x2100, 24400, ""}, {0x210F, 24400, ""}, {0x2200, 24400, ""},
    {0x2300, 24400, ""}, {0x2400, 24400, ""}, {0x2500, 24400, ""}, {0x2600, 24400, ""},
    {0x2700, 24400, ""}, {0x2F0B, 24400, ""},
    {0x2C00, 30020, ""}, {0x2B02, 30025, ""}, {0x2B03, 30026, ""}, {0x4800, 30026, ""},
    {0x2B00, 30030, ""}, {0x2B01, 30035, ""}, {0x2B04, 30035, "|stars|resort"},
    {0x2C02, 30055, ""}, {0x2C04, 30060, ""}, {0x5200, 30060, ""}, {0x2C07, 30065, ""},
    {0x2C06, 31010, ""}, {0x4900, 31010, ""}, {0x2C08, 31050, ""}, {0x2C0A, 31080, ""},
    {0x2C0B, 50030, ""}, {0x6404, 50030, ""},
    {0x5900, 61010, ""}, {0x5901, 61010, ""}, {0x5905, 61010, ""},
    {0x5902, 61020, ""}, {0x5903, 61020, ""}, {0x6512, 80010, ""},
});

}  // namespace

// The tests run upwards and each relies on the ones before it having failed. The single key 0x0A00
// must be tested ahead of the range up to 0x0FFF, or it would get 9 instead of 11; 0x0A01 does get
// 9.
int GetLevel(int typeKey) {
  if (typeKey < 0x0300) return 2;
  if (typeKey <= 0x05FF) return 3;
  if (typeKey <= 0x06FF) return 4;
  if (typeKey <= 0x07FF) return 5;
  if (typeKey <= 0x09FF) return 7;
  if (typeKey == 0x0A00) return 11;
  if (typeKey <= 0x0FFF) return 9;
  if (typeKey <= 0x1100) return 10;
  // Above 0x1100 only exact keys with subtype 0 are known: 0x1400 gives 1, but 0x1401 falls
  // through to 14.
  switch (typeKey) {
    case 0x1400: return 1;
    case 0x1500: return 2;
    case 0x1E00: return 4;
    case 0x1F00: return 5;
    case 0x2800: return 6;
    default: return 14;
  }
}

int GetTrackTyp(const QString& label) {
  static const std::array<QString, 5> grades{
      QStringLiteral("(1 - Very Good)"), QStringLiteral("(2 - Good)"),
      QStringLiteral("(3 - Moderate)"), QStringLiteral("(4 - Bad)"),
      QStringLiteral("(5 - Very Bad)")};
  for (std::size_t i = 0; i < grades.size(); ++i) {
    // The whole label must match, capitals included. "(3 - Moderate)" stands at index 2 and so
    // gives grade 3.
    if (label == grades[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

ShapeClass GetLineLevel(int lineType, const QString& label) {
  // The table goes first, so a type added to it would hide its case in the switch below.
  for (const LineEntry& entry : kLines) {
    if (entry.type == lineType) return {entry.level, entry.typClass, 0};
  }
  switch (lineType) {
    case 0x07:
    case 0x16: {
      // The label picks the class here: "(5 - Very Bad)" gives level 13, class 33 and grade 5,
      // while a street name gives level 12, class 34 and no grade.
      const int grade = GetTrackTyp(label);
      return grade > 0 ? ShapeClass{13, 33, grade} : ShapeClass{12, 34, 0};
    }
    // This type keeps class 33 even without a grade text; the two types after it have a fixed
    // grade and ignore the label.
    case 0x0A: return {13, 33, GetTrackTyp(label)};
    case 0x0E: return {13, 33, 1};
    case 0x0F: return {13, 33, 2};
    case 0x1E: return {1, 20, 0};
    case 0x26: return {9, 52, 0};
    default: return {};
  }
}

ShapeClass GetPolygonLevel(int polygonType) {
  for (const PolygonRange& range : kPolygons) {
    if (polygonType >= range.first && polygonType <= range.last) {
      return {range.level, range.typClass, 0};
    }
  }
  return {};
}

PoiKind GetPOIID(int typeKey) {
  for (const PoiEntry& entry : kPois) {
    if (entry.key == typeKey) return {entry.kind, QString::fromLatin1(entry.info)};
  }
  return {};
}

}  // namespace korvian::garmin
