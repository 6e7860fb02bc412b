#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/jobs/import_job.h"
#include "mapserver/core/testing/map_folder.h"

#include <QSignalSpy>
#include <QTimer>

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

// Neither way of asking for an import waits for the import timer's 750 ms, which were most of a
// small extract's import: ImportOSM runs at once, StartImport (the import tool's way) on the
// next pass of the loop.
TEST_F(ImportStartTest, ImportOSMAndStartImportRunAtOnce) {
  auto server = newServer();
  EXPECT_TRUE(server->ImportOSM(QStringLiteral("any.osm")));
  EXPECT_EQ(startedWithMs, 0);

  startedWithMs = -1;
  QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
  server->StartImport(QStringLiteral("any.osm"));
  EXPECT_EQ(startedWithMs, -1) << "StartImport returns before its run";
  ASSERT_TRUE(ended.wait(korvian::testing::eventWaitMs()));
  EXPECT_EQ(startedWithMs, 0);
}

// An import that fails at once, as a file that is no extract does.
class FailingImport final : public ImportJob {
 public:
  explicit FailingImport(OSMData& server) : server_(server) {}
  bool step() override {
    server_.setLastError(QStringLiteral("Error while Import: syntax error"));
    return true;
  }
  bool succeeded() const override { return false; }

 private:
  OSMData& server_;
};

// A display-cache step that is running; its yields let the server's loop run.
class RunningCacheStep final : public DisplayCacheControl {
 public:
  bool CacheBusy() const override { return busy; }
  bool busy = false;
};

// The map page starts an import while a display-cache step yields: the import's tick in that
// yield waits for the step's end, which empties LastError, so that the import's error is still
// there when its WorkEnde 2 is heard (the page showed "Import beendet" for a failed import).
TEST_F(ImportStartTest, AnImportStartedDuringACacheStepKeepsItsErrorPastTheStepsEnd) {
  OSMData::setImportJobFactory([](OSMData& server, const QString&) { return std::make_unique<FailingImport>(server); });
  auto server = newServer();
  RunningCacheStep cacheStep;
  server->setDisplayCache(&cacheStep);
  QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
  QSignalSpy importTicks(&server->TimerImport().timer(), &QTimer::timeout);

  cacheStep.busy = true;
  server->StartImport(QStringLiteral("Notizen.osm"));
  // The step yields until the import timer has ticked in one of its yields.
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return !importTicks.isEmpty(); }));
  EXPECT_TRUE(server->StopCache()) << "the step is not asked to stop";
  // Its normal end.
  server->setStopCache(false);
  server->setLastError(QString());
  cacheStep.busy = false;

  ASSERT_TRUE(korvian::testing::waitUntil([&] { return !ended.isEmpty(); }));
  EXPECT_EQ(server->LastError().toStdString(), "Error while Import: syntax error");
  EXPECT_FALSE(korvian::testing::waitUntil([&] { return ended.size() > 1 || server->TimerImport().hasJob(); }, 0));
  server->setDisplayCache(nullptr);
}

// An import that shows a progress text of two lines, then fails the way the table asks.
class BrokenImport final : public ImportJob {
 public:
  enum class Failure { None, Reported, Thrown, ReportedAtTheEnd };
  BrokenImport(OSMData& server, Failure failure) : server_(server), failure_(failure) {}
  bool step() override {
    server_.setStatusTxt(QStringLiteral("Import Read/Save: 5000/3 Cities\r\nOpenStreetMap Data under ODbL"));
    if (failure_ == Failure::Thrown) throw VbError(3043, QStringLiteral("Disk or network error."));
    if (failure_ == Failure::Reported) server_.setLastError(QStringLiteral("Error while Import: syntax error\r\n (1/Zeile: 1)"));
    if (failure_ == Failure::None || failure_ == Failure::ReportedAtTheEnd) {
      server_.setStatusTxt(QStringLiteral("Import(Update): 1(0) Cities / 0(0) POIs / 0(0) Ways - OK"));
    }
    if (failure_ == Failure::ReportedAtTheEnd) server_.setLastError(QStringLiteral("Error while Import: 3043/Disk full"));
    return true;
  }
  bool succeeded() const override { return failure_ == Failure::None; }

 private:
  OSMData& server_;
  Failure failure_;
};

// The map window hears the end after its own calls may have emptied LastError: the end's text
// alone tells it whether the import failed and why, however the run failed.
TEST_F(ImportStartTest, TheEndsTextSaysWhetherAndWhyTheImportFailed) {
  using Failure = BrokenImport::Failure;
  const struct {
    Failure failure;
    const char* firstLine;
    const char* failureText;
  } cases[] = {
      {Failure::None, "Import(Update): 1(0) Cities / 0(0) POIs / 0(0) Ways - OK", ""},
      {Failure::Reported, "Import Read/Save: 5000/3 Cities", "Error while Import: syntax error\r\n (1/Zeile: 1)"},
      {Failure::Thrown, "Import Read/Save: 5000/3 Cities", "Error while Import: Disk or network error."},
      // A run that read the whole file and failed at its end: its counts, but no "OK".
      {Failure::ReportedAtTheEnd, "Import(Update): 1(0) Cities / 0(0) POIs / 0(0) Ways - Error",
       "Error while Import: 3043/Disk full"},
  };
  for (const auto& item : cases) {
    OSMData::setImportJobFactory([&item](OSMData& server, const QString&) {
      return std::make_unique<BrokenImport>(server, item.failure);
    });
    auto server = newServer();
    QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
    server->StartImport(QStringLiteral("Notizen.osm"));
    ASSERT_TRUE(ended.wait(korvian::testing::eventWaitMs())) << item.firstLine;
    ASSERT_EQ(ended.size(), 1);
    ASSERT_EQ(ended.first().at(0).value<quint8>(), 2);
    const QString text = ended.first().at(1).toString();
    server->setLastError(QString());  // a call that empties it before the client reads it
    EXPECT_EQ(importFailure(text).toStdString(), item.failureText) << text.toStdString();
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0).toStdString(), item.firstLine);
  }
}

}  // namespace
}  // namespace korvian::mapserver
