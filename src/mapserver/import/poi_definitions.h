#pragma once

// The POI definitions (POI/OSM/POIData.mdb of the program folder, read only): a POI node's group
// code and tag value become its POI id. Without the file the nodes keep their group codes.

#include "mapserver/core/records/map_objects.h"
#include "platform/dao/handles/dao.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian::mapserver {

class PoiDefinitions {
 public:
  // programFolder: AktDir. Opens the file when it exists.
  explicit PoiDefinitions(const QString& programFolder);
  ~PoiDefinitions();
  PoiDefinitions(const PoiDefinitions&) = delete;
  PoiDefinitions& operator=(const PoiDefinitions&) = delete;

  // A report line of the maker's data (file name, fields); none unless set.
  using Report = std::function<void(const QString& file, const QStringList& fields)>;
  void setReport(Report report) { report_ = std::move(report); }

  bool available() const { return db_.IsOpen(); }
  QString fileName() const { return file_; }

  // A node with a value gets the POI id of its value within its group's block of 10,000 (0 when
  // the value is not defined); a node without one takes the definition of its own id (name,
  // icon, show and warn flags). Raises the engine's VbError. With a report, values and ids
  // without definition go to NewPOIValues.txt, found POIs whose icon file is missing to
  // FailedPOIIcon.txt.
  void SearchPOIData(col_IDPoint& node);

 private:
  void reportNew(const col_IDPoint& node) const;

  QString programFolder_;
  QString file_;
  dao::Database db_;
  Report report_;
};

}  // namespace korvian::mapserver
