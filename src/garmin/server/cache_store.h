#pragma once

#include "common/run/clock.h"
#include "garmin/img/garmin_tre.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <functional>

namespace korvian::garmin {

// The view cache in GarminCache.tmp: where the TRE readers look up and store subdivisions.
// A subdivision's rows and its SubLevelCache row go in one transaction, so a reader of the file
// sees whole subdivisions only. A row the tables already hold is skipped; the rest is stored.
class CacheStore : public SubdivisionStore {
 public:
  // `mapFile` is the map file's name without folder (the File key of SubLevelCache);
  // `stop` answers whether the running job is to stop (it may let events run first).
  CacheStore(dao::Database cache, QString mapFile, const Clock& clock, std::function<bool()> stop);

  bool isCached(const Garmin_RGNSubDiv& subDiv) const override;
  bool store(const Garmin_RGNSubDiv& subDiv, const DecodedSubdivision& objects) override;
  bool stopRequested() const override { return stop_(); }

  // The error of the last store that failed; empty after a success.
  const QString& lastError() const { return lastError_; }
  // How many subdivisions this store has stored so far.
  long long storedSubdivisions() const { return stored_; }

 private:
  void writeObjects(const Garmin_RGNSubDiv& subDiv, const DecodedSubdivision& objects);
  void insertRow(const QString& sql, const QVariantList& values);

  mutable dao::Database cache_;  // a handle: looking up reads through it
  QString mapFile_;
  const Clock& clock_;
  std::function<bool()> stop_;
  QString lastError_;
  long long stored_ = 0;
};

// The name column of a line: its label, followed by "|" and each further label the search
// finds it by.
QString storedShapeName(const GarminShape& shape);

}  // namespace korvian::garmin
