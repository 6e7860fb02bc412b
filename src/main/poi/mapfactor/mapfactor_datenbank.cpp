/*
 * Writes one exported group into a database table. The constructor sets up the writer and adds the
 * table, each row call turns missing values into Null and appends one row, and the closing call
 * comes after the last row.
 */
#include "main/poi/mapfactor/mapfactor_datenbank.h"

#include "common/vb/vb_dates.h"
#include "common/vb/vb_error.h"

#include <limits>

namespace korvian {
namespace {

jet::JetTableLayout poiTabelle(const QString& name) {
  using jet::JetType;
  return jet::JetTableLayout{name,
                           {{QStringLiteral("Longitude"), JetType::Double},
                            {QStringLiteral("Latitude"), JetType::Double},
                            {QStringLiteral("Speed"), JetType::Integer},
                            {QStringLiteral("Ort"), JetType::Text},
                            {QStringLiteral("Text"), JetType::Text}},
                           false};
}

jet::JetValue textWert(const std::optional<QString>& text) {
  if (!text) return std::monostate{};
  return *text;
}

// A value that is no number fails like one out of range: 32767 is stored, while 32768 and "abc"
// both raise error 6.
jet::JetValue speedWert(const QVariant& speed) {
  if (speed.isNull()) return std::monostate{};
  bool ok = false;
  const qlonglong wert = speed.toLongLong(&ok);
  if (!ok || wert < std::numeric_limits<qint16>::min() || wert > std::numeric_limits<qint16>::max())
    throw VbError(6, QStringLiteral("Overflow"));
  return qint16(wert);
}

}  // namespace

MapfactorDatenbank::MapfactorDatenbank(const QString& pfad, const QString& tabelle, const Clock& clock)
    : writer_(pfad, jet::JetLocale{0x0409, 1252}, toDateSerial(clock.now())), tabelle_(writer_.AddTable(poiTabelle(tabelle))) {}

void MapfactorDatenbank::zeile(const MapfactorZeile& zeile) {
  // The values must stand in the column order of poiTabelle, as no column names go with them.
  writer_.AddRow(tabelle_, {zeile.longitude, zeile.latitude, speedWert(zeile.speed), textWert(zeile.ort), textWert(zeile.text)});
}

void MapfactorDatenbank::schliessen() { writer_.Close(); }

}  // namespace korvian
