#pragma once

// The probe server of the D-Bus machinery's tests and benchmark: a process activated as
// org.korvian.Probe, or as org.korvian.SanitizedProbe when built with AddressSanitizer for the
// tests (never installed), whose Probe objects exercise what real servers need.

#include "platform/dbus/delayed_reply.h"
#include "platform/dbus/release_hook.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace korvian::dbus::testing {

inline constexpr char kProbeService[] = "org.korvian.Probe";
inline constexpr char kSanitizedProbeService[] = "org.korvian.SanitizedProbe";
inline constexpr char kProbeInterface[] = "org.korvian.Probe.Probe";
// A file the probe server appends its milestones to, one line each ("job done", "object gone",
// "process ends"), when this variable names it.
inline constexpr char kProbeLogVariable[] = "KORVIAN_PROBE_LOG";
// The probe server's bus probe time-out in ms, when this variable is set.
inline constexpr char kProbeBusTimeoutVariable[] = "KORVIAN_PROBE_BUS_TIMEOUT_MS";
// A received-size limit in bytes that the probe server sets on its connection when it creates an
// object, so that a larger message makes the connection stop reading.
inline constexpr char kProbeReceivedLimitVariable[] = "KORVIAN_PROBE_RECEIVED_LIMIT";

// Files whose presence holds the probe server at a known step, for a test to act there: the making
// of a probe object (after the milestone "creation held"), until the file is gone; and the time
// between two connections when the bus library has closed one (after the milestone "between
// connections"), by the server stopping itself (SIGSTOP) until the test lets it go on.
inline constexpr char kProbeHoldCreationVariable[] = "KORVIAN_PROBE_HOLD_CREATION";
inline constexpr char kProbeHoldBetweenConnectionsVariable[] = "KORVIAN_PROBE_HOLD_BETWEEN_CONNECTIONS";

// A custom type crossing the bus: "(dd)".
struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const Coordinate&, const Coordinate&) = default;
};
QDBusArgument& operator<<(QDBusArgument& argument, const Coordinate& coordinate);
const QDBusArgument& operator>>(const QDBusArgument& argument, Coordinate& coordinate);
// Registers Coordinate and its list with Qt D-Bus, in server and client.
void registerProbeTypes();

void logProbeMilestone(const QString& milestone);
// Stops the probe server between two connections while the file of
// kProbeHoldBetweenConnectionsVariable exists.
void holdBetweenConnections();

// A released probe lets its running job finish before it goes.
class Probe : public QObject, public ReleaseHook {
  Q_OBJECT

 public:
  Probe();
  ~Probe() override;

  // Works for ms in slices of at most kSliceMs, between which the server serves other calls,
  // then runs finished.
  void work(int ms, std::function<void()> finished);
  // The same job, until the file exists.
  void workUntil(const QString& file, std::function<void()> finished);
  // When released, runs events of the server for ms first, as a close-down that lets events run.
  void setEventsOnReleaseMs(int ms) { eventsOnReleaseMs_ = ms; }
  void release(std::function<void()> done) override;

 private:
  static constexpr int kSliceMs = 25;
  void runSlice();

  QTimer job_;
  QDeadlineTimer deadline_;
  QString untilFile_;
  std::function<void()> finished_;
  std::function<void()> released_;
  int eventsOnReleaseMs_ = 0;
};

class ProbeAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Probe.Probe")
  Q_PROPERTY(int Count READ Count WRITE setCount)
  Q_PROPERTY(QString Label READ Label WRITE setLabel)

 public:
  explicit ProbeAdaptor(Probe* probe);

  int Count() const { return count_; }
  void setCount(int count) { count_ = count; }
  QString Label() const { return label_; }
  void setLabel(const QString& label) { label_ = label; }

 public slots:
  int Echo(int value) { return value; }
  // Runs events of the server for ms inside the call, as a slot that waits would.
  void PumpEvents(int ms);
  // Makes the release of this object run events for ms before it is done.
  void PumpEventsOnRelease(int ms) { probe_->setEventsOnReleaseMs(ms); }
  // A long member: replies after ms of work in slices.
  void Work(int ms);
  // A long member: replies 42 once the file exists, after work in slices.
  int WorkUntil(const QString& file);
  // The same job, started by a call that returns at once; WorkDone reports its end.
  void StartWork(int ms);
  // The same, until the file exists.
  void StartWorkUntil(const QString& file);
  void Fail(int number, const QString& description);
  void Throw();
  // By reference: Value comes back doubled.
  void Twice(int& Value);
  QList<Coordinate> Route(int pairs);
  QByteArray Bytes(int count);
  // Holds the server's loop, as a handler that overruns would, until the file exists (at most the
  // suite's ceiling for long work, as the flood the test sends meanwhile may take): what clients
  // send meanwhile waits to be answered.
  void HoldUntil(const QString& file);
  // Keeps the call, and its text, unanswered until the object goes.
  void Keep(const QString& text);
  // Keeps about kibibytes KiB in texts of 32 Ki characters, below the allocator's mmap threshold
  // as a client's property texts are, until the object goes.
  void Hold(int kibibytes);
  void Ping() { emit Pinged(++count_); }

 signals:
  void Pinged(int Count);
  void WorkDone();

 private:
  Probe* probe_;
  int count_ = 0;
  QString label_;
  QList<DelayedReply> kept_;
  QStringList held_;
};

}  // namespace korvian::dbus::testing

Q_DECLARE_METATYPE(korvian::dbus::testing::Coordinate)
