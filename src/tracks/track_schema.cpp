// The tables of the track database and their creation.
#include "common/run/step_runner.h"
#include "platform/dao/handles/dao.h"
#include "tracks/track_failure.h"
#include "tracks/track_point.h"

#include <span>

namespace korvian {

namespace {

// Counter makes the field auto-incrementing, EmptyAllowed lets a text field store a zero-length
// string, and Plain leaves the field as CreateField returns it.
enum class Column { Plain, Counter, EmptyAllowed };

struct ColumnDef {
  const char* name;
  dao::DataType type;
  Column kind;
};

using dao::dbDate;
using dao::dbDouble;
using dao::dbInteger;
using dao::dbLong;
using dao::dbText;

// Existing databases reach these column names through the renames and ALTER TABLE steps in
// UpdateDataBase, so a column changed here needs a matching step there.
constexpr ColumnDef kTracks[] = {
    {"ID", dbLong, Column::Counter},          {"TrackTable", dbText, Column::Plain},
    {"Titel", dbText, Column::EmptyAllowed},  {"Bemerkung", dbText, Column::EmptyAllowed},
    {"TimeZone", dbLong, Column::Plain},      {"WayPoints", dbText, Column::EmptyAllowed},
};

// UpdateDataBase inserts into this table by position, without a column list: version, time text,
// OK or Error, remark. Adding or moving a column here breaks that insert unless its values change
// too. The remark must accept an empty string because a successful upgrade writes one.
constexpr ColumnDef kInfoDB[] = {
    {"Version", dbText, Column::Plain},
    {"Datum", dbText, Column::Plain},
    {"Status", dbText, Column::Plain},
    {"Bemerkung", dbText, Column::EmptyAllowed},
};

constexpr ColumnDef kTrackdetail[] = {
    {"ID", dbLong, Column::Counter},         {"TrackTable", dbText, Column::Plain},
    {"TrackNr", dbText, Column::Plain},      {"Start", dbDate, Column::Plain},
    {"Ende", dbDate, Column::Plain},         {"Fahrtzeit", dbLong, Column::Plain},
    {"Distanz", dbLong, Column::Plain},      {"Titel", dbText, Column::EmptyAllowed},
    {"Bemerkung", dbText, Column::EmptyAllowed}, {"DatumSave", dbDate, Column::Plain},
    {"TopLat", dbDouble, Column::Plain},     {"TopLon", dbDouble, Column::Plain},
    {"BotLat", dbDouble, Column::Plain},     {"BotLon", dbDouble, Column::Plain},
};

constexpr ColumnDef kWayPoints[] = {
    {"ID", dbLong, Column::Counter},           {"TrackTable", dbText, Column::Plain},
    {"TrackNr", dbText, Column::Plain},        {"TDate", dbDate, Column::Plain},
    {"Latitude", dbDouble, Column::Plain},     {"Longitude", dbDouble, Column::Plain},
    {"Height", dbInteger, Column::Plain},      {"Symbol", dbText, Column::EmptyAllowed},
    {"Name", dbText, Column::EmptyAllowed},    {"Bemerkung", dbText, Column::EmptyAllowed},
    {"Link", dbText, Column::EmptyAllowed},
};

constexpr ColumnDef kPointTable[] = {
    {"ID", dbLong, Column::Counter},        {"TDate", dbDate, Column::Plain},
    {"Latitude", dbDouble, Column::Plain},  {"Longitude", dbDouble, Column::Plain},
    {"TrackNr", dbText, Column::Plain},     {"Speed", dbInteger, Column::Plain},
    {"Height", dbInteger, Column::Plain},   {"Sats", dbInteger, Column::Plain},
    {"Richtung", dbInteger, Column::Plain}, {"Bemerkung", dbText, Column::EmptyAllowed},
    {"Symbol", dbText, Column::EmptyAllowed},
};

struct TableLayout {
  const char* name;  // nullptr: the name the caller gives
  std::span<const ColumnDef> columns;
};

// Table numbers start at 1 and follow the order of the array, so 2 gives layouts[1], InfoDB, and 5
// gives the point table. 0 and 6 give nullptr. Callers pass these numbers literally, so new
// layouts belong at the end.
const TableLayout* layoutFor(quint8 index) {
  // Static, because the caller keeps a pointer into the array after the return.
  static const TableLayout layouts[] = {
      {"Tracks", kTracks},           {"InfoDB", kInfoDB},   {"Trackdetail", kTrackdetail},
      {"WayPoints", kWayPoints},     {nullptr, kPointTable},
  };
  return index >= 1 && index <= std::size(layouts) ? &layouts[index - 1] : nullptr;
}

}  // namespace

// Uses a runner of its own, so a failure reaches the caller only as text in lastError_.
void TrackPoint::MakeTable(quint8 Index, const QString& SaveTable) {
  StepRunner runner;
  makeTable(Index, SaveTable, runner);
}

// Clears any error the shared runner still holds, then leaves its own outcome there for the caller
// to test. An unknown index therefore returns with no error and no table.
void TrackPoint::makeTable(quint8 index, const QString& saveTable, StepRunner& runner) {
  runner.clearError();
  const TableLayout* layout = layoutFor(index);
  if (!layout) return;
  const QString name = layout->name ? QString::fromLatin1(layout->name) : saveTable;
  dao::TableDef table;
  runner.run([&] { table = db().CreateTableDef(name); });
  for (const ColumnDef& column : layout->columns) {
    runner.run([&] {
      dao::Field field = table.CreateField(QString::fromLatin1(column.name), column.type);
      if (column.kind == Column::Counter) field.setAttributes(dao::dbAutoIncrField);
      if (column.kind == Column::EmptyAllowed) field.setAllowZeroLength(true);
      table.Fields().Append(field);
    });
  }
  runner.run([&] {
    // Reached with an empty name when table 5 is requested without a saveTable. Throwing inside
    // the step turns this into a recorded error like that of any other step.
    if (name.isEmpty()) throw dao::jetError(dao::errInvalidName, name);
    db().TableDefs().Append(table);
  });
  if (runner.lastError() != 0) {
    // Appended, not assigned, so that several tables made in a row each keep their message.
    lastError_ += failureText(QStringLiteral("*MakeTable Error: "), runner);
  }
}

}  // namespace korvian
