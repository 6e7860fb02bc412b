#pragma once

// A program folder holding an OSM extract imported by the server's own import, with a few POI
// definitions so that its POIs are kept: the source of the display cache's tests and benchmark.

#include "mapserver/core/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/poi_definitions.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace korvian::mapserver::testing {

// Imports osmFile into the program folder aktDir (made when missing); the import's LastError,
// empty when it succeeded.
inline QString ImportCountry(const QString& aktDir, const QString& osmFile) {
  QDir(aktDir).mkpath(QStringLiteral("Maps/OSM"));
  QDir(aktDir).mkpath(QStringLiteral("Data/Debug"));
  MakePoiDefinitions(aktDir);
  OSMData::setImportJobFactory(&makeImportRun);
  OSMData server;
  server.setAktDir(aktDir);
  if (server.ImportOSM(osmFile)) return {};
  return server.LastError().isEmpty() ? QStringLiteral("import failed") : server.LastError();
}

// An extract imported once for a whole test suite (from SetUpTestSuite, released in
// TearDownTestSuite); no folder when the extract is missing.
class SuiteImport {
 public:
  void import(const QString& osmFile) {
    if (!QFileInfo::exists(osmFile)) return;
    folder_ = std::make_unique<QTemporaryDir>();
    error_ = ImportCountry(folder_->path(), osmFile);
  }
  void release() {
    folder_.reset();
    error_.clear();
  }
  const QTemporaryDir* folder() const { return folder_.get(); }
  const QString& error() const { return error_; }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString error_;
};

}  // namespace korvian::mapserver::testing
