#pragma once

#include "platform/dao/storage/dao_types.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <span>
#include <vector>

namespace korvian::tmcdb {

// A column of one of our lists and of its table: the lists hold their columns in this order
// after one header line.
struct ListColumn {
  const char* name;    // column of the table
  dao::DataType type;  // dbLong, dbInteger or dbText
  int width;           // text width
  bool required;       // an empty cell is refused, else stored as Null
  int lowest;          // range of a number
  int highest;
};

// events.csv: Code; C; D; N; T; U; German text. "(L) " opens a text where a length reads well.
inline constexpr ListColumn kEventColumns[] = {
    {"Code", dao::dbLong, 0, true, 0, 2047},      {"C", dao::dbInteger, 0, false, 0, 255},
    {"D", dao::dbInteger, 0, false, 0, 255},      {"N", dao::dbText, 3, false, 0, 0},
    {"T", dao::dbText, 3, false, 0, 0},           {"U", dao::dbText, 3, false, 0, 0},
    {"Text (German)", dao::dbText, 255, true, 0, 0},
};
// information.csv: supplementary-information code; German phrase.
inline constexpr ListColumn kInformationColumns[] = {
    {"Event", dao::dbLong, 0, true, 0, 255},
    {"Bezeichnung", dao::dbText, 255, true, 0, 0},
};
// subtypes.csv: class letter; type; subtype; national short name.
inline constexpr ListColumn kSubtypeColumns[] = {
    {"CLASS", dao::dbText, 1, true, 0, 0},
    {"TYPE", dao::dbLong, 0, true, 0, 65535},
    {"SUBTYPE", dao::dbLong, 0, true, 0, 65535},
    {"SNATDESC", dao::dbText, 255, true, 0, 0},
};

// Reads one of our lists: one header line, then one row per line with the columns in order;
// the first keyColumns columns together must be unique. Raises ListError (file, line, column).
// No side effects.
std::vector<QVariantList> readOwnList(const QByteArray& bytes, const QString& fileName,
                                      std::span<const ListColumn> columns, int keyColumns);

inline std::vector<QVariantList> readEventList(const QByteArray& bytes, const QString& fileName) {
  return readOwnList(bytes, fileName, kEventColumns, 1);
}
inline std::vector<QVariantList> readInformationList(const QByteArray& bytes, const QString& fileName) {
  return readOwnList(bytes, fileName, kInformationColumns, 1);
}
inline std::vector<QVariantList> readSubtypeList(const QByteArray& bytes, const QString& fileName) {
  return readOwnList(bytes, fileName, kSubtypeColumns, 3);
}

}  // namespace korvian::tmcdb
