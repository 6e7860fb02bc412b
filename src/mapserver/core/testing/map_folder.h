#pragma once

// A program folder with Maps/OSM and Data/Debug for server objects under test, and a clock.

#include "common/clock.h"
#include "mapserver/core/osm_data.h"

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

  QTemporaryDir dir_;
  ManualClock clock_{QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC)};
};

}  // namespace korvian::mapserver::testing
