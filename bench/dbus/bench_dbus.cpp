// D-Bus machinery speed: small-call round trips, a reply of 10,000 coordinate pairs, and another
// client's call while a long member runs, all against the probe server activated on a private
// bus.

#include "bench_support.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/probe.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using korvian::dbus::RemoteObject;
using namespace korvian::dbus::testing;

// Number of Echo calls behind the calls-per-second figure.
constexpr int kCalls = 5000;
constexpr int kRoutes = 20;
constexpr int kRoutePairs = 10000;
// Passed to Work as its argument, and so the rough upper end for an Echo that has to wait for it.
constexpr int kLongMemberMs = 3000;

using korvian::bench::median;

// Each call waits for its reply before the next starts, so this measures round trips one at a
// time. 5000 calls in 250 ms give 20,000 per second; the lower limit of 1 ms avoids a division by
// zero.
double callsPerSecond(const RemoteObject& probe) {
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kCalls; ++i) probe.call(QStringLiteral("Echo"), {i});
  return kCalls * 1000.0 / std::max<qint64>(clock.elapsed(), 1);
}

// Median time of a Route call, the reply read into coordinates.
double routeMs(const RemoteObject& probe) {
  std::vector<double> times;
  for (int i = 0; i < kRoutes; ++i) {
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reply = probe.call(QStringLiteral("Route"), {kRoutePairs});
    // Converting the reply is part of the timed work. A reply without arguments converts to an
    // empty list, which the size check reports as 0 pairs.
    const auto route = qdbus_cast<QList<Coordinate>>(reply.arguments().value(0));
    times.push_back(clock.nsecsElapsed() / 1e6);
    if (route.size() != kRoutePairs) std::fprintf(stderr, "route of %lld pairs\n", route.size());
  }
  return median(times);
}

// The slowest of another client's calls while a long member runs.
double busyCallLatencyMs(QDBusConnection workerBus, const RemoteObject& worker,
                         const RemoteObject& other) {
  // Built by hand because RemoteObject::call waits for the reply, while here Echo calls must go
  // out in the meantime.
  QDBusMessage work = QDBusMessage::createMethodCall(QString::fromLatin1(kProbeService),
                                                     worker.path(),
                                                     QString::fromLatin1(kProbeInterface),
                                                     QStringLiteral("Work"));
  work << kLongMemberMs;
  // Sent on the worker's own connection, so the server sees the Echo calls as coming from a
  // different client.
  const QDBusPendingCall pending = workerBus.asyncCall(work, RemoteObject::kNoTimeout);
  double slowest = 0;
  while (!pending.isFinished()) {
    QElapsedTimer clock;
    clock.start();
    other.call(QStringLiteral("Echo"), {1});
    // If the server held an Echo back until Work had ended, this would come near 3000 ms; a server
    // that answers in between keeps it small.
    slowest = std::max(slowest, clock.nsecsElapsed() / 1e6);
    // The pending call only becomes finished when its reply is processed, so the event loop gets
    // up to 10 ms in each turn.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return slowest;
}

}  // namespace

// The probe's types are registered before any call, since routeMs converts a reply into Coordinate
// values. The first two figures use the second client while the worker is idle; the long member
// comes last.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  registerProbeTypes();
  PrivateSessionBus bus;
  if (!bus.isRunning()) {
    std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.error()));
    return 1;
  }
  QDBusConnection workerBus = bus.connect(QStringLiteral("worker"));
  const RemoteObject worker(workerBus, QString::fromLatin1(kProbeService),
                            QStringLiteral("Probe"), QString::fromLatin1(kProbeInterface));
  const RemoteObject other(bus.connect(QStringLiteral("other")),
                           QString::fromLatin1(kProbeService), QStringLiteral("Probe"),
                           QString::fromLatin1(kProbeInterface));
  if (!worker.isValid() || !other.isValid()) {
    std::fprintf(stderr, "no probe server: %s\n", qPrintable(worker.lastError()));
    return 1;
  }
  std::printf("calls_per_s: %.0f calls/s\n", callsPerSecond(other));
  std::printf("route_10k_ms: %.1f ms\n", routeMs(other));
  std::printf("busy_call_latency_ms: %.1f ms\n", busyCallLatencyMs(workerBus, worker, other));
  return 0;
}
