#include "common/testing/core_application.h"
#include "mapserver/core/import_job.h"
#include "mapserver/core/testing/map_folder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvian::mapserver {
namespace {

// An import that records how the import timer was started when its first step ran.
class FirstStepProbe final : public ImportJob {
 public:
  FirstStepProbe(OSMData& server, int& startedWithMs) : server_(server), startedWithMs_(startedWithMs) {}
  bool step() override {
    startedWithMs_ = server_.TimerImport().timer().interval();
    return true;
  }
  bool succeeded() const override { return true; }

 private:
  OSMData& server_;
  int& startedWithMs_;
};

class ImportStartTest : public testing::MapFolderTest {
 protected:
  ImportStartTest() {
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory([this](OSMData& server, const QString&) {
      return std::make_unique<FirstStepProbe>(server, startedWithMs);
    });
  }
  ~ImportStartTest() override { OSMData::setImportJobFactory({}); }
  int startedWithMs = -1;
};

// ImportOSM is the client's whole import: its run starts at once, not after the import timer's
// 750 ms, which were most of a small extract's import. StartImport keeps the timer's tick.
TEST_F(ImportStartTest, ImportOSMRunsAtOnceStartImportOnTheTimersTick) {
  auto server = newServer();
  EXPECT_TRUE(server->ImportOSM(QStringLiteral("any.osm")));
  EXPECT_EQ(startedWithMs, 0);

  startedWithMs = -1;
  QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
  server->StartImport(QStringLiteral("any.osm"));
  ASSERT_TRUE(ended.wait(10000));
  EXPECT_EQ(startedWithMs, 750);
}

}  // namespace
}  // namespace korvian::mapserver
