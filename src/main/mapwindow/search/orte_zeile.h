#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvian {

// One line of a GeoNames cities file, as the cities database stores it (coordinates in
// 1/100000 degree).
struct OrtZeile {
  qint64 lon = 0;
  qint64 lat = 0;
  QString fc;   // feature class, "P" for populated places
  QString dsg;  // feature code, " " when the file's field is empty
  qint64 pop = 0;
  qint64 eval = 0;
  QString name;
  QString fullName;
};

// The place of a line without its line feed: 19 tab-separated fields, UTF-8 or else
// Windows-1252; numbers with "." as the decimal point, 0 where a field is no number. Nothing when
// the line has another number of fields (the import ends there).
std::optional<OrtZeile> leseOrtZeile(const QByteArray& zeile);

}  // namespace korvian
