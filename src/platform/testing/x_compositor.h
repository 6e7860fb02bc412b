#pragma once

// The compositing manager on the test's private X display, for tests that look at a window with
// and without it, and the X tools that report on one window there.

#include "common/testing/child_process.h"
#include "common/testing/event_wait.h"
#include "platform/display/window_system.h"
#include "platform/testing/private_x_display.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvian::testing {

class XCompositor {
 public:
  explicit XCompositor(const WindowSystem& windows) : windows_(windows) {}

  // Starts the manager and waits until the window system sees it compositing.
  void start() {
    process_.setProcessEnvironment(privateXDisplay().environment());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("picom"), {QStringLiteral("--backend"), QStringLiteral("xrender")});
    ASSERT_TRUE(process_.waitForStarted(eventWaitMs()));
    ASSERT_TRUE(waitUntil([&] { return windows_.compositing(); }));
  }
  // Ends it (if it runs) and waits until compositing is off.
  void stop() {
    stopProcess(process_, ceilingMs(5000));
    EXPECT_TRUE(waitUntil([&] { return !windows_.compositing(); }));
  }

 private:
  const WindowSystem& windows_;
  QProcess process_;
};

// What an X tool (xprop, xwininfo) prints about the window `id`.
inline QByteArray xWindowTool(const QString& program, const QString& id, const QStringList& arguments) {
  return privateXDisplay().run(program, QStringList{QStringLiteral("-id"), id} + arguments);
}

}  // namespace korvian::testing
