#pragma once

// A program folder with Maps/OSM and Data/Debug for server objects under test, and a clock.

#include "common/run/clock.h"
#include "mapserver/core/object/osm_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace korvian::mapserver::testing {

class MapFolderTest : public ::testing::Test {
 protected:
  MapFolderTest() {
    QDir(dir_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(dir_.path()).mkpath(QStringLiteral("Data/Debug"));
  }
  QString aktDir() const { return dir_.path(); }
  QString mapFile(const QString& name) const { return dir_.filePath(QStringLiteral("Maps/OSM/") + name); }
  std::unique_ptr<OSMData> newServer() {
    auto server = std::make_unique<OSMData>(clock_);
    server->setAktDir(aktDir());
    return server;
  }

  // Ticks the timer as the event loop would until its job has ended; the values of the job's
  // reply, or the error that ended it in *error.
  static QList<QVariant> runJob(OSMData& server, JobTimer& timer, QString* error = nullptr) {
    QList<QVariant> values;
    const QMetaObject::Connection ended =
        QObject::connect(&server, &OSMData::jobEnded, [&](const QList<QVariant>& reply, const QString& text) {
          values = reply;
          if (error) *error = text;
        });
    while (timer.hasJob()) timer.tick();
    QObject::disconnect(ended);
    return values;
  }
  static QList<QVariant> runJob(OSMData& server, QString* error = nullptr) {
    return runJob(server, server.TimerJobs(), error);
  }

  QTemporaryDir dir_;
  ManualClock clock_{QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC)};
};

}  // namespace korvian::mapserver::testing
