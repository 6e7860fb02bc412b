/*
 * Serves bus calls that can be slow, held, failing or large, and writes milestones to a log as
 * they are reached. A job is a single timer in Probe: work() or workUntil() sets the deadline and
 * the callback, and runSlice() does a bounded slice per timer event until the job is over.
 * ProbeAdaptor turns calls into such jobs, whose callbacks send the delayed reply or emit the
 * signal. release() looks at the same timer and puts off its own callback while a job runs.
 */
#include "platform/dbus/testing/probe.h"

#include "common/testing/suite_time.h"

#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <stdexcept>
#include <utility>

namespace korvian::dbus::testing {

namespace {

void runEventsFor(int ms) {
  const QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // processEvents() leaves deferred deletions to the outer loop, so objects given to
    // deleteLater() would outlive this wait if they were not sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const Coordinate& coordinate) {
  argument.beginStructure();
  argument << coordinate.latitude << coordinate.longitude;
  argument.endStructure();
  return argument;
}

// Reads in the order the operator above writes. Both members are doubles, so a swapped order would
// still match the type and exchange the values unnoticed.
const QDBusArgument& operator>>(const QDBusArgument& argument, Coordinate& coordinate) {
  argument.beginStructure();
  argument >> coordinate.latitude >> coordinate.longitude;
  argument.endStructure();
  return argument;
}

void registerProbeTypes() {
  qDBusRegisterMetaType<Coordinate>();
  qDBusRegisterMetaType<QList<Coordinate>>();
}

void logProbeMilestone(const QString& milestone) {
  const QString path = qEnvironmentVariable(kProbeLogVariable);
  if (path.isEmpty()) return;
  QFile log(path);
  // The file is opened and closed for each line, so a milestone is written out before the caller
  // goes on, for instance to stop the process.
  if (log.open(QIODevice::Append)) log.write((milestone + QLatin1Char('\n')).toUtf8());
}

void holdBetweenConnections() {
  const QString hold = qEnvironmentVariable(kProbeHoldBetweenConnectionsVariable);
  if (hold.isEmpty() || !QFile::exists(hold)) return;
  logProbeMilestone(QStringLiteral("between connections"));
  std::raise(SIGSTOP);
}

Probe::Probe() {
  const QString hold = qEnvironmentVariable(kProbeHoldCreationVariable);
  if (!hold.isEmpty() && QFile::exists(hold)) {
    logProbeMilestone(QStringLiteral("creation held"));
    const QDeadlineTimer ceiling(korvian::testing::longWorkWaitMs());
    while (QFile::exists(hold) && !ceiling.hasExpired()) QThread::msleep(10);
  }
  // With interval 0 the timer fires whenever the event loop comes round, so other calls get their
  // turn between slices.
  job_.setInterval(0);
  connect(&job_, &QTimer::timeout, this, &Probe::runSlice);
}

Probe::~Probe() { logProbeMilestone(QStringLiteral("object gone")); }

void Probe::work(int ms, std::function<void()> finished) {
  deadline_ = QDeadlineTimer(ms);
  untilFile_.clear();
  finished_ = std::move(finished);
  job_.start();
}

void Probe::workUntil(const QString& file, std::function<void()> finished) {
  work(-1, std::move(finished));  // without a deadline of its own
  // Set after work(), which clears it.
  untilFile_ = file;
}

void Probe::runSlice() {
  if (!untilFile_.isEmpty() && QFile::exists(untilFile_)) {
    untilFile_.clear();
    // An expired deadline ends the job through the same path as a timed one, after one more piece
    // of work.
    deadline_ = QDeadlineTimer(0);
  }
  const QDeadlineTimer slice(kSliceMs);
  while (!slice.hasExpired()) {
    QThread::usleep(500);  // a piece of the job
    if (deadline_.hasExpired()) {
      // Stopped before the callbacks run: finished may start the next job, which a later stop
      // would end too. For the same reason finished_ is emptied before it is called.
      job_.stop();
      logProbeMilestone(QStringLiteral("job done"));
      std::exchange(finished_, {})();
      if (released_) std::exchange(released_, {})();
      return;
    }
  }
}

// The timer is checked only after the events have run, as a job may end or start during them.
void Probe::release(std::function<void()> done) {
  runEventsFor(eventsOnReleaseMs_);
  if (job_.isActive()) {
    released_ = std::move(done);
  } else {
    done();
  }
}

ProbeAdaptor::ProbeAdaptor(Probe* probe) : QDBusAbstractAdaptor(probe), probe_(probe) {
}

void ProbeAdaptor::PumpEvents(int ms) {
  runEventsFor(ms);
  count_ = ms;  // touches the object after the events ran
}

void ProbeAdaptor::Work(int ms) {
  const DelayedReply reply = replyLater();
  probe_->work(ms, [reply] { reply.send(); });
}

int ProbeAdaptor::WorkUntil(const QString& file) {
  const DelayedReply reply = replyLater();
  probe_->workUntil(file, [reply] { reply.send({42}); });
  return 0;  // the delayed reply answers
}

void ProbeAdaptor::StartWork(int ms) {
  // Capturing this holds because the callback lives in the probe, whose members go before its
  // child objects, this adaptor among them.
  probe_->work(ms, [this] { emit WorkDone(); });
}

void ProbeAdaptor::StartWorkUntil(const QString& file) {
  probe_->workUntil(file, [this] { emit WorkDone(); });
}

void ProbeAdaptor::Fail(int number, const QString& description) {
  throw VbError(number, description, QStringLiteral("Probe"));
}

void ProbeAdaptor::Throw() { throw std::runtime_error("probe exception"); }

void ProbeAdaptor::Twice(int& Value) { Value *= 2; }

QList<Coordinate> ProbeAdaptor::Route(int pairs) {
  QList<Coordinate> route;
  route.reserve(pairs);
  // Three pairs give (47.0, 9.5), (47.00001, 9.50001) and (47.00002, 9.50002).
  for (int i = 0; i < pairs; ++i) route.append({47.0 + i * 1e-5, 9.5 + i * 1e-5});
  return route;
}

QByteArray ProbeAdaptor::Bytes(int count) { return QByteArray(count, 'x'); }

void ProbeAdaptor::HoldUntil(const QString& file) {
  const QDeadlineTimer ceiling(korvian::testing::longWorkWaitMs());
  while (!QFile::exists(file) && !ceiling.hasExpired()) QThread::msleep(10);
}

void ProbeAdaptor::Keep(const QString&) { kept_.append(replyLater()); }

void ProbeAdaptor::Hold(int kibibytes) {
  constexpr int kTextChars = 32 * 1024;
  // A text takes 64 KiB, at two bytes a character, so the amount is rounded up: 100 keeps two
  // texts, 128 KiB.
  for (int held = 0; held < kibibytes; held += kTextChars * 2 / 1024) {
    held_.append(QString(kTextChars, QChar(static_cast<char16_t>(u'a' + held_.size() % 26))));
  }
}

}  // namespace korvian::dbus::testing
