#pragma once

#include "platform/dao/handles/dao.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace korvian {

// POI management keeps two files below the program folder: the store POI/POI_DB.res (one table
// per group, named by its group key) and POI/POI_Settings.ini (one section per group). Everything
// runs on the main thread; each user (evaluation, import run, proximity query, window) opens the
// store exclusively through PoiStoreHandle and closes it before it returns or calls another
// user, so the import closes it before the compaction and before the proximity query.

// Where the POI files lie below the program folder.
class PoiPfade {
 public:
  explicit PoiPfade(QString programmPfad) : programmPfad_(std::move(programmPfad)) {}
  const QString& programmPfad() const { return programmPfad_; }
  QString folder() const;         // POI/
  QString store() const;          // POI/POI_DB.res
  QString settings() const;       // POI/POI_Settings.ini
  QString vezezFolder() const;    // POI/VEZEZ
  QString groupFolder(const QString& key) const;  // POI/VEZEZ/<key>
  QString inFolder(const QString& fileName) const;  // POI/<fileName>
 private:
  QString programmPfad_;
};

// The database passwords, settings of Software\Korvian\POI ("StorePassword" for the POI store,
// "GuidePassword" for POI-guide databases), empty by default.
QString poiStorePassword();
QString poiGuidePassword();
QString passwordConnect(const QString& password);

// Kinds of group tables, told by their column count.
enum class PoiTabellenArt { Blitzer = 4, Einfach = 6, Fuehrer = 7 };

// A group table of an open store.
struct PoiGruppenTabelle {
  QString name;
  long long recordCount = 0;
  QDateTime created;
  int columns = 0;
};

// Name under which the import writes a group before putting it in place; never a group.
inline const QString kImportTableName = QStringLiteral("~POI-Import~");

// The group tables of the store in its order (the import's working table left out). Without
// `withCounts` the record counts and creation dates stay empty (counting reads whole tables).
std::vector<PoiGruppenTabelle> poiGroupTables(dao::Database& store, bool withCounts = true);

// Opens the store exclusively and writable with the store password; closes on destruction.
class PoiStoreHandle {
 public:
  explicit PoiStoreHandle(const PoiPfade& pfade);
  ~PoiStoreHandle();
  PoiStoreHandle(const PoiStoreHandle&) = delete;
  PoiStoreHandle& operator=(const PoiStoreHandle&) = delete;
  dao::Database& database() { return database_; }
  void close();

 private:
  dao::Database database_;
};

// Creates the POI folder and an empty store (English locale with the store password) when
// missing. Returns true when the store was created.
bool ensurePoiStore(const PoiPfade& pfade);

// Creates a group table of the kind, with an index on Latitude.
void createPoiGroupTable(dao::Database& store, const QString& name, PoiTabellenArt art);

}  // namespace korvian
