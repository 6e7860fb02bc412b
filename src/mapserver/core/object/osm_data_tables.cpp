// OSMData::OpenTableRecord: the main database by its name, every other map database through the
// object's open-database cache.
#include "mapserver/core/object/osm_data.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "platform/dao/storage/jet_errors.h"

namespace korvian::mapserver {
namespace {

constexpr int kModusRead = 1;
constexpr int kModusExecute = 15;
const QString kMainName = QStringLiteral("OSMData");

QString openTableError(const VbError& error) {
  switch (error.number()) {
    case 3078:
      return QStringLiteral("(3078) Install new Maps");
    case 3075:
      return QStringLiteral("SQL enthält falsche Zeichen: ");
    default:
      return QStringLiteral("OpenTable: ") + error.description();
  }
}

}  // namespace

// A damaged tile is listed, so that the map counts as damaged until an import writes it anew;
// the message says so. Another damaged file is an error of its own.
QString OSMData::damagedDatabaseMet(const QString& tabName, const VbError& error) {
  const QString key = ResolveTableName(tabName, mapFolder()).key;
  if (!IsTileName(key)) return openTableError(error);
  MarkTileDamaged(mapFolder(), key);
  return DamagedMapText(mapFolder());
}

TableRecord OSMData::OpenTableRecord(const QString& tabName, const QString& sqlText, int modus,
                                     int duration) {
  if (tabName == kMainName) {
    if (mainState_ == 0) OSMDBMain(true);
    if (mainState_ != 1) return {};
    try {
      if (modus == kModusExecute) {
        mainDb_->Execute(sqlText);
        return {};
      }
      const auto type = modus == kModusRead ? dao::dbOpenForwardOnly : dao::dbOpenDefault;
      return {mainDb_->OpenRecordset(sqlText, type), mainDb_};
    } catch (const std::exception&) {
      return {};
    }
  }
  TableRecord record;
  try {
    record = tables_.run(ResolveTableName(tabName, mapFolder()), sqlText, modus, duration);
  } catch (const VbError& error) {
    const bool damaged = error.number() == dao::errUnrecognizedFormat || error.number() == dao::errCorrupt;
    lastError_ = damaged ? damagedDatabaseMet(tabName, error) : openTableError(error);
  }
  if (const std::optional<int> left = tables_.idlePass(); left && setMaster_ != 0) {
    FehlerLog(QStringLiteral("OpenTableRecord - Workspace voll geleert: %1").arg(*left));
  }
  return record;
}

}  // namespace korvian::mapserver
