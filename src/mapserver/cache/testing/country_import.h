#pragma once

// A program folder holding an OSM extract imported by the server's own import, with a few POI
// definitions so that its POIs are kept: the source of the display cache's tests and benchmark.

#include "common/testing/prepared_folder.h"
#include "mapserver/core/object/osm_data.h"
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

// The folder below which the test run's fixture imported each extract once, in a folder named
// after the extract's file (KORVIAN_PREPARED_IMPORTS); empty when there is none.
inline QString PreparedImport(const QString& osmFile) {
  const QString imports = korvian::testing::preparedFolder("KORVIAN_PREPARED_IMPORTS");
  if (imports.isEmpty()) return {};
  const QString folder = QDir(imports).filePath(QFileInfo(osmFile).fileName());
  return QFileInfo(folder).isDir() ? folder : QString();
}

// An extract imported once for a whole test suite (from SetUpTestSuite, released in
// TearDownTestSuite): a copy of the test run's prepared import where there is one. No folder
// when the extract is missing.
class SuiteImport {
 public:
  void import(const QString& osmFile) {
    if (!QFileInfo::exists(osmFile)) return;
    folder_ = std::make_unique<QTemporaryDir>();
    const QString prepared = PreparedImport(osmFile);
    if (prepared.isEmpty()) {
      error_ = ImportCountry(folder_->path(), osmFile);
    } else if (!korvian::testing::copyFolder(prepared, folder_->path())) {
      error_ = QStringLiteral("cannot copy the prepared import ") + prepared;
    }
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
