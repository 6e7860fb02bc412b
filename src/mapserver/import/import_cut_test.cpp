// Imports across a cut of geoloom's connection (a message at the protocol's edge makes the bus
// library close it; geoloom connects again under a new unique name and its jobs go on): the
// client learns every import's end, a call lost behind the cut fails, and a read that fails is
// an error.

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>

namespace korvian {
namespace {

using dbus::testing::edgeDeliveryCeilingMs;
using korvian::testing::waitUntil;

class ImportCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDir(folder_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/Debug"));
    town_ = folder_.filePath(QStringLiteral("town.osm"));
    ASSERT_TRUE(korvian::testing::writeFile(
        town_, "<osm><node id=\"1\" lat=\"47.1\" lon=\"9.5\"><tag k=\"place\" v=\"town\"/><tag k=\"name\" v=\"T\"/></node></osm>"));
    names_ = bus_.connect(QStringLiteral("observer")).interface();
    names_->setTimeout(edgeDeliveryCeilingMs());
    window_ = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
    ASSERT_TRUE(window_->isValid()) << window_->LastError().toStdString();
    window_->setAktDir(folder_.path());
    window_->setReadOnly(false);
    pid_ = names_->servicePid(QString::fromLatin1(kGeoloomService)).value();
    ASSERT_GT(pid_, 0u);
  }

  // Stops geoloom, lets the window send a call (the bus takes it first) and has the bus queue a
  // call at the protocol's edge behind it, which cuts geoloom's connection once it reads it;
  // geoloom goes on while the window awaits its call. behind: the window's call is queued after
  // the edge instead, so that it is lost with the connection.
  void cutDuring(const std::function<void()>& windowCall, bool behind = false) {
    ownerBefore_ = names_->serviceOwner(QString::fromLatin1(kGeoloomService)).value();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGSTOP), 0);
    const auto queueEdge = [this] {
      QDBusConnection edge = bus_.connect(QStringLiteral("edge"));
      const QString service = QString::fromLatin1(kGeoloomService);
      edgeCall_ = edge.asyncCall(dbus::testing::callOfTotalBytes(service, dbus::factoryPath(service),
                                                                 QString::fromLatin1(dbus::kFactoryInterface),
                                                                 QStringLiteral("CreateObject"),
                                                                 dbus::testing::kProtocolMaxMessageBytes - 8),
                                 edgeDeliveryCeilingMs());
      // The bus answers the edge client once it has taken what that client sent before.
      edge.interface()->setTimeout(edgeDeliveryCeilingMs());
      edge.interface()->isServiceRegistered(QStringLiteral("org.korvian.Nobody"));
    };
    if (behind) queueEdge();
    QTimer::singleShot(0, [&, behind] {
      // The bus has taken the window's call once it answers the window's question.
      bus_.connect(QStringLiteral("window")).interface()->isServiceRegistered(QStringLiteral("org.korvian.Nobody"));
      if (!behind) queueEdge();
      ::kill(static_cast<pid_t>(pid_), SIGCONT);
    });
    windowCall();
    ::kill(static_cast<pid_t>(pid_), SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return edgeCall_.isFinished(); }, edgeDeliveryCeilingMs()));
    ASSERT_TRUE(waitUntil([&] {
      const QString owner = names_->serviceOwner(QString::fromLatin1(kGeoloomService)).value();
      return !owner.isEmpty() && owner != ownerBefore_;
    })) << "geoloom connected again";
    EXPECT_EQ(names_->servicePid(QString::fromLatin1(kGeoloomService)).value(), pid_);
  }

  // The first WorkEnde 2 the window hears, its text.
  static QString importEnd(QSignalSpy& events) {
    const auto end = [&] {
      return std::find_if(events.begin(), events.end(),
                          [](const QList<QVariant>& event) { return event.at(0).toInt() == 2; });
    };
    waitUntil([&] { return end() != events.end(); });
    return end() != events.end() ? end()->at(1).toString() : QStringLiteral("no WorkEnde 2");
  }

  QCoreApplication* app_ = &korvian::testing::coreApplication();
  QTemporaryDir folder_;
  dbus::testing::PrivateSessionBus bus_;
  QDBusConnectionInterface* names_ = nullptr;
  std::unique_ptr<OSMDataProxy> window_;
  uint pid_ = 0;
  QString town_;
  QString ownerBefore_;
  QDBusPendingCall edgeCall_ = QDBusPendingCall::fromError(QDBusError());
};

// The import runs while geoloom is off the bus and ends about when it is back: the awaited
// ImportOSM answers true, a StartImport's WorkEnde 2 reports success. Run it repeatedly: the
// import ends before or after the connection is made again. (A short call awaited while geoloom
// is stopped for the cut would meet the bus's time-out on a loaded machine, so StartImport is
// answered first.)
TEST_F(ImportCutTest, AnImportEndingAcrossACutReachesItsClient) {
  bool imported = false;
  cutDuring([&] { imported = window_->ImportOSM(town_); });
  EXPECT_TRUE(imported) << window_->LastError().toStdString();
  EXPECT_EQ(window_->LastError().toStdString(), "");

  QSignalSpy events(window_.get(), &OSMDataApi::WorkEnde);
  window_->StartImport(town_);
  // The import runs on geoloom's timer: stopped with the cutting call queued for it, geoloom
  // meets both as it goes on.
  cutDuring([] {}, true);
  const QString end = importEnd(events);
  EXPECT_TRUE(end.startsWith(QStringLiteral("Import(Update): "))) << end.toStdString();
  EXPECT_EQ(importFailure(end).toStdString(), "");
}

// A call queued behind the cut never reaches geoloom: an ImportOSM fails with the loss in
// LastError (the server's reply to an earlier import is not taken for it), a StartImport ends at
// once with a failed import's WorkEnde 2, so that no page waits for an end that never comes.
TEST_F(ImportCutTest, AnImportCallLostAtACutFails) {
  ASSERT_TRUE(window_->ImportOSM(town_)) << window_->LastError().toStdString();
  window_->setStatusTxt(QString());
  bool imported = true;
  cutDuring([&] { imported = window_->ImportOSM(folder_.filePath(QStringLiteral("missing.osm"))); }, true);
  EXPECT_FALSE(imported);
  EXPECT_EQ(window_->LastError().toStdString(),
            "ImportOSM was cut off with the server's connection and its answer is lost");
  window_->setLastError(QString());
  EXPECT_EQ(window_->LastError().toStdString(), "");

  QSignalSpy events(window_.get(), &OSMDataApi::WorkEnde);
  cutDuring([&] { window_->StartImport(town_); }, true);
  const QString end = importEnd(events);
  EXPECT_EQ(importFailure(end).toStdString(),
            "StartImport was cut off with the server's connection and its answer is lost")
      << end.toStdString();
  // The window goes on with geoloom.
  EXPECT_TRUE(window_->ImportOSM(town_)) << window_->LastError().toStdString();
}

// A read that the bus times out (geoloom stopped past the bus's time-out) is an error, not an
// empty text: a read of LastError answers with it, a read of another property leaves it in
// LastError until the window clears it.
TEST_F(ImportCutTest, AReadThatTimesOutIsAnError) {
  const struct {
    const char* name;
    std::function<QString()> read;
    bool leftInLastError;
  } cases[] = {
      {"LastError", [&] { return window_->LastError(); }, false},
      {"StatusTxt", [&] { return window_->StatusTxt(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGSTOP), 0);
    const QString read = c.read();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGCONT), 0);
    EXPECT_EQ(read.isEmpty(), c.leftInLastError) << read.toStdString();
    EXPECT_EQ(window_->LastError().isEmpty(), !c.leftInLastError);
    window_->setLastError(QString());
    EXPECT_EQ(window_->LastError().toStdString(), "");
  }
}

}  // namespace
}  // namespace korvian
