/*
 * Locates, creates and opens the POI store and builds its group tables. The paths are derived from
 * the program folder, and the password is read from the registry at each use. ensurePoiStore has
 * to run before the first PoiStoreHandle, which opens an existing file; tables are then created
 * and listed through the handle's database. A table's kind is not stored anywhere but follows from
 * its number of columns.
 */
#include "main/poi/store/poi_store.h"

#include "platform/dao/handles/whole_creation.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {

namespace {

const QString kPoiSettingsKey = QStringLiteral("Software\\Korvian\\POI");
const QString kStoreLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

}  // namespace

// The paths are only put together here; nothing checks that they exist or creates them.
QString PoiPfade::folder() const { return programPath(programmPfad_, QStringLiteral("\\POI")); }
QString PoiPfade::store() const { return programPath(programmPfad_, QStringLiteral("\\POI\\POI_DB.res")); }
QString PoiPfade::settings() const { return programPath(programmPfad_, QStringLiteral("\\POI\\POI_Settings.ini")); }
QString PoiPfade::vezezFolder() const { return programPath(programmPfad_, QStringLiteral("\\POI\\VEZEZ")); }
QString PoiPfade::groupFolder(const QString& key) const { return vezezFolder() + QLatin1Char('/') + key; }
QString PoiPfade::inFolder(const QString& fileName) const { return folder() + QLatin1Char('/') + fileName; }

// Both the creation and each opening of the store read this setting, so a store made under one
// value no longer opens once the value changes.
QString poiStorePassword() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiSettingsKey, QStringLiteral("StorePassword"));
}

QString poiGuidePassword() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiSettingsKey, QStringLiteral("GuidePassword"));
}

// The leading semicolon lets the result stand alone when opening or follow kStoreLocale when
// creating.
QString passwordConnect(const QString& password) { return QStringLiteral(";PWD=") + password; }

std::vector<PoiGruppenTabelle> poiGroupTables(dao::Database& store, bool withCounts) {
  std::vector<PoiGruppenTabelle> tables;
  dao::TableDefCollection defs = store.TableDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    dao::TableDef def = defs.Item(i);
    // In DAO a plain local table has no attribute bits; system, hidden and linked tables do and
    // are passed over.
    if (def.Attributes() != 0 || def.Name().isEmpty() || def.Name() == kImportTableName) continue;
    if (withCounts) {
      tables.push_back({def.Name(), def.RecordCount(), def.DateCreated(), def.Fields().Count()});
    } else {
      // The 0 here means "not counted", not an empty table.
      tables.push_back({def.Name(), 0, {}, def.Fields().Count()});
    }
  }
  return tables;
}

PoiStoreHandle::PoiStoreHandle(const PoiPfade& pfade)
    : database_(dao::DBEngine::instance().OpenDatabase(pfade.store(), true, false,
                                                       passwordConnect(poiStorePassword()))) {}

PoiStoreHandle::~PoiStoreHandle() { close(); }

// May be called early and again by the destructor, as a closed database is skipped. Errors stop
// here, because an exception leaving a destructor would end the program.
void PoiStoreHandle::close() {
  try {
    if (database_.IsOpen()) database_.Close();
  } catch (const std::exception&) {
    // A batch that cannot be written is raised by the next open of the file.
  }
}

bool ensurePoiStore(const PoiPfade& pfade) {
  // Only the folder is made here; the size test below treats a missing file like an empty one, as
  // QFileInfo gives 0 for both.
  QDir().mkpath(pfade.folder());
  // An empty file is what a creation cut off by an earlier version left: it is made anew.
  if (QFileInfo(pfade.store()).size() > 0) return false;
  // The group tables come with the first import into the store.
  dao::CreateDatabaseWhole(pfade.store(), kStoreLocale + passwordConnect(poiStorePassword()), [](dao::Database&) {});
  return true;
}

// The number of columns must match the value of PoiTabellenArt: ID, Longitude and Latitude plus
// Speed make 4, plus three texts 6, and with POIID 7. A further column needs a change to the enum
// too.
void createPoiGroupTable(dao::Database& store, const QString& name, PoiTabellenArt art) {
  dao::TableDef table = store.CreateTableDef(name);
  // The database numbers the rows itself, so writers leave ID out.
  table.AppendField(QStringLiteral("ID"), dao::dbLong).setAttributes(dao::dbAutoIncrField);
  table.AppendField(QStringLiteral("Longitude"), dao::dbDouble);
  table.AppendField(QStringLiteral("Latitude"), dao::dbDouble);
  if (art == PoiTabellenArt::Blitzer) {
    table.AppendField(QStringLiteral("Speed"), dao::dbInteger);
  } else {
    // DAO text fields refuse an empty string unless told otherwise, and a POI may lack any of
    // these texts.
    for (const char* textColumn : {"Text", "PLZ", "Ort"}) {
      table.AppendField(QString::fromLatin1(textColumn), dao::dbText).setAllowZeroLength(true);
    }
    if (art == PoiTabellenArt::Fuehrer) table.AppendField(QStringLiteral("POIID"), dao::dbLong);
  }
  // Latitude first for the box queries; Longitude beside it so the box is tested in the index.
  table.AppendIndex(QStringLiteral("Latitude"), {QStringLiteral("Latitude"), QStringLiteral("Longitude")});
  // The table enters the store only with this call, complete with fields and index; an error
  // before it leaves the store without a half-built table.
  store.TableDefs().Append(table);
}

}  // namespace korvian
