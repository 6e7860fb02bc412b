#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

#include <optional>

namespace korvian {

// A row of EVENTLIST; empty cells of C, D, N, T and U are nullopt / empty.
struct TmcEreignis {
  QString text;
  std::optional<int> C;
  std::optional<int> D;
  QString N;
  QString T;
  QString U;
};

// A row of POINTS; empty codes are 0, empty texts "", missing coordinates 0 (and hatX false).
struct TmcPunkt {
  int code = 0;
  QString typ;          // "TYPE", e.g. "P1"
  int subtyp = 0;
  QString roadNumber;
  QString roadName;
  QString firstName;
  QString secondName;
  int areaReference = 0;
  int linearReference = 0;
  int negativeOffset = 0;
  int positiveOffset = 0;
  QString diversionPositive;
  QString diversionNegative;
  bool urban = false;
  bool hatX = false;    // "X_KOORD" not empty
  qint64 x = 0;         // 1/100000 degree
  qint64 y = 0;

  // The neighbour in the direction of travel: negative offset for direction 1.
  int nachbar(int direction) const { return direction == 1 ? negativeOffset : positiveOffset; }
  // "TYPE" followed by "SUBTYPE", e.g. "P13".
  QString artCode() const { return typ + QString::number(subtyp); }
};

// Lookups in the open traffic database, by index with an "=" seek. Database errors raise
// VbError. The recordsets are opened on first use and kept for the object's life.
class TmcTabellen {
 public:
  explicit TmcTabellen(dao::Database& datenbank) : datenbank_(datenbank) {}

  std::optional<TmcEreignis> ereignis(int code);
  // "Bezeichnung" of a supplementary-information code.
  std::optional<QString> information(int code);
  std::optional<TmcPunkt> punkt(int code);
  // The first location whose "AREA_REFERENCE" is code.
  std::optional<TmcPunkt> punktImGebiet(int code);
  // "SNATDESC" of a location kind ("" when none).
  QString artName(const QString& typ, int subtyp);

 private:
  dao::Recordset& tabelle(std::optional<dao::Recordset>& rs, const char* name, const char* index);
  static TmcPunkt punktLesen(const dao::Recordset& rs);

  dao::Database& datenbank_;
  std::optional<dao::Recordset> ereignisse_;
  std::optional<dao::Recordset> informationen_;
  std::optional<dao::Recordset> punkte_;
  std::optional<dao::Recordset> gebiete_;
  std::optional<dao::Recordset> arten_;
};

}  // namespace korvian
