#pragma once

#include "main/traffic/database/tmc_datenbank.h"
#include "main/traffic/tmcdb/tmc_db_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

#include <cmath>
#include <vector>

namespace korvian::testing {

// One location of the traffic location table, its position in degrees.
struct Ort {
  qint64 code = 0;
  QString typ;
  qint64 untertyp = 0;
  QString nummer;
  QString strassenName;
  QString name;
  QVariant naechster;  // POSITIVE_OFFSET; Null when none
  QVariant inPositive;
  int urban = 0;
  double lon = 0;
  double lat = 0;
};

// The row of POINTS in the column order of the traffic database writer.
inline QVariantList ortsZeile(const Ort& o) {
  const auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
  return {o.code,       text(o.typ), o.untertyp, text(o.nummer), text(o.strassenName), text(o.name),
          QVariant(),   QVariant(),  QVariant(), QVariant(),     o.naechster,          o.inPositive,
          QVariant(),   QVariant(),  o.urban,    static_cast<qint64>(std::llround(o.lon * 100000)),
          static_cast<qint64>(std::llround(o.lat * 100000))};
}

// Writes the traffic database of the program folder with these locations and no events.
inline void schreibeOrte(const QString& programmOrdner, const QString& passwort, const std::vector<QVariantList>& zeilen) {
  const QString pfad = tmcDatenbankPfad(programmOrdner);
  QDir().mkpath(QFileInfo(pfad).path());
  tmcdb::TmcDbContent inhalt;
  inhalt.points = zeilen;
  tmcdb::writeTmcDatabase(pfad, passwort, inhalt);
}

}  // namespace korvian::testing
