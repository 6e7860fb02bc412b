// OSMData::OpenTableRecord: the main database by its name, every other map database through the
// object's open-database cache.
#include "mapserver/core/object/osm_data.h"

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
    lastError_ = openTableError(error);
  }
  if (const std::optional<int> left = tables_.idlePass(); left && setMaster_ != 0) {
    FehlerLog(QStringLiteral("OpenTableRecord - Workspace voll geleert: %1").arg(*left));
  }
  return record;
}

}  // namespace korvian::mapserver
