#pragma once

// The fixture of tests against the probe server (built with AddressSanitizer) on a private bus of
// their own: the server writes its milestones to a log of the test's.

#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/probe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace korvian::dbus::testing {

class ProbeBusFixture : public ::testing::Test {
 protected:
  ProbeBusFixture() {
    registerProbeTypes();
    bus_ = std::make_unique<PrivateSessionBus>(serverEnvironment());
  }

  // What the servers the bus starts see: the log of their milestones, and the files that hold
  // them at a step while they exist.
  QProcessEnvironment serverEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kProbeLogVariable, log_.filePath("probe.log"));
    environment.insert(kProbeHoldCreationVariable, creationHold());
    environment.insert(kProbeHoldBetweenConnectionsVariable, betweenConnectionsHold());
    return environment;
  }
  QString creationHold() const { return log_.filePath("hold creation"); }
  QString betweenConnectionsHold() const { return log_.filePath("hold between connections"); }

  void SetUp() override { ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString(); }

  // A new probe object of the client's.
  std::unique_ptr<RemoteObject> create(const QString& client) {
    auto probe = std::make_unique<RemoteObject>(bus_->connect(client), kSanitizedProbeService, "Probe",
                                                kProbeInterface);
    EXPECT_TRUE(probe->isValid()) << probe->lastError().toStdString();
    return probe;
  }

  // How many times the probe server has reached the milestone so far.
  int milestoneCount(const std::string& milestone) const {
    const std::string log = milestones();
    int count = 0;
    for (std::size_t at = log.find(milestone + '\n'); at != std::string::npos;
         at = log.find(milestone + '\n', at + 1)) {
      if (at == 0 || log[at - 1] == '\n') ++count;
    }
    return count;
  }

  // The probe server's milestones so far, one per line.
  std::string milestones() const {
    QFile log(log_.filePath("probe.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return log.readAll().toStdString();
  }

  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  QTemporaryDir log_;
  std::unique_ptr<PrivateSessionBus> bus_;
};

}  // namespace korvian::dbus::testing
