#pragma once

#include "common/run/clock.h"
#include "platform/settings/registry.h"
#include "platform/dao/handles/dao.h"
#include "tracks/shared_track_database.h"
#include "tracks/track_point.h"
#include "tracks/track_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace korvian::testing {

// A fix as the GPS loop hands it to the store.
inline TrackPointRecord fix(const QDateTime& time, float lon = 8.0f, float lat = 47.0f, qint16 kmh = 50,
                            qint16 course = 90, qint16 height = 400, quint8 sats = 7) {
  auto point = std::make_shared<col_TrackPoints>();
  point->setZeit(time);
  point->setX(lon);
  point->setY(lat);
  point->setKmh(kmh);
  point->setRichtung(course);
  point->setHoehe(height);
  point->setSats(sats);
  return point;
}

inline QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// A program folder of its own, a settings store of its own and a pinned clock.
class TrackStoreTest : public ::testing::Test {
 protected:
  TrackStoreTest() : settings_(folder_.filePath(QStringLiteral("config"))) {}

  // A store on the program folder that records every fix it is given.
  std::unique_ptr<TrackPoint> makeStore(bool recordEverything = true) const {
    auto store = std::make_unique<TrackPoint>(clock_);
    store->setAktDir(programFolder());
    store->setEventPump([] {});
    if (recordEverything) store->setTr_K(-1);
    return store;
  }

  // Records count fixes one second apart from start, with speeds 0, 1, 2, ...
  static void record(TrackPoint& store, const QDateTime& start, int count, float lon = 8.0f) {
    for (int i = 0; i < count; ++i) {
      store.SetTrackPoint(fix(start.addSecs(i), lon + static_cast<float>(i) * 0.001f, 47.0f + static_cast<float>(i) * 0.001f,
                              static_cast<qint16>(i % 200)));
    }
  }

  // The rows of a query on a track database (joining a store's open handle), values in
  // column order.
  QList<QVariantList> query(const QString& sql, const QVariantList& params = {},
                            const QString& file = QStringLiteral("Track_DB.res")) const {
    auto database = SharedTrackDatabase::open(trackingPath(file), trackDatabasePassword());
    QList<QVariantList> rows;
    for (dao::Recordset rs = database->db().OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params); !rs.Eof();
         rs.MoveNext()) {
      QVariantList row;
      for (int i = 0; i < rs.FieldCount(); ++i) row.append(rs.Fields(i).Value());
      rows.append(row);
    }
    return rows;
  }
  void execute(const QString& sql, const QVariantList& params = {},
               const QString& file = QStringLiteral("Track_DB.res")) const {
    SharedTrackDatabase::open(trackingPath(file), trackDatabasePassword())->db().Execute(sql, params);
  }
  QStringList tables(const QString& file = QStringLiteral("Track_DB.res")) const {
    auto database = SharedTrackDatabase::open(trackingPath(file), trackDatabasePassword());
    QStringList names;
    const dao::TableDefCollection defs = database->db().TableDefs();
    for (int i = 0; i < defs.Count(); ++i) names.append(defs.Item(i).Name());
    return names;
  }

  QString programFolder() const { return folder_.path(); }
  QString trackingPath(const QString& name) const { return folder_.filePath(QStringLiteral("Log/Tracking/") + name); }

  QTemporaryDir folder_;
  Registry::ScopedStoreFolder settings_;
  ManualClock clock_{at(2014, 3, 2, 18, 0)};
};

}  // namespace korvian::testing
