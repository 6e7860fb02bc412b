#include "platform/dbus/server_host.h"

#include "common/text/text_functions.h"
#include "platform/dbus/bus_errors.h"
#include "platform/dbus/connection_activity.h"
#include "platform/dbus/connection_limits.h"
#include "platform/dbus/connection_open.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <limits>

// A build with AddressSanitizer has an allocator of its own, which the C library's trim does not
// reach; elsewhere there is no such function.
extern "C" __attribute__((weak)) void __sanitizer_purge_allocator();

namespace korvian::dbus {

namespace {

constexpr int kBusCheckIntervalMs = 2000;
// How often the connection's activity is looked at while a question waits for its answer.
constexpr int kActivityLookIntervalMs = 250;
// The bus thread's processor time between two looks that counts as work (its idle wake-ups take
// microseconds).
constexpr qint64 kWorkingCpuNs = 1000000;
// How soon after an object has gone the heap is trimmed: the objects of a client that leaves go
// one after another, and one trim serves them all.
constexpr int kTrimAfterReleaseMs = 100;
// libdbus takes this time-out for none.
constexpr int kNoQuestionTimeout = std::numeric_limits<int>::max();
// RequestName: fail rather than wait in the queue for the name, and the answers that give it.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;
// What libdbus delivers on a connection it has closed itself.
constexpr char kLocalPath[] = "/org/freedesktop/DBus/Local";
constexpr char kLocalInterface[] = "org.freedesktop.DBus.Local";

QDBusMessage busQuestion(const QString& member) {
  return QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), member);
}

}  // namespace

QString factoryPath(const QString& serviceName) {
  return QLatin1Char('/') + QString(serviceName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

ServerHost::ServerHost(const QDBusConnection& bus, const QString& serviceName, QObject* parent)
    : QObject(parent),
      bus_(bus),
      serviceName_(serviceName),
      rootPath_(factoryPath(serviceName)),
      clientWatcher_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration),
      silence_(kActivityLookIntervalMs) {
  connect(&clientWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          &ServerHost::releaseClient);
  startupTimer_.setSingleShot(true);
  connect(&startupTimer_, &QTimer::timeout, this, [this] {
    if (nothingLeft()) emit idle();
  });
  busCheckTimer_.setInterval(kBusCheckIntervalMs);
  connect(&busCheckTimer_, &QTimer::timeout, this, &ServerHost::checkBus);
  clock_.start();
  trimTimer_.setSingleShot(true);
  trimTimer_.setInterval(kTrimAfterReleaseMs);
  connect(&trimTimer_, &QTimer::timeout, this, [] {
    malloc_trim(0);
    if (__sanitizer_purge_allocator != nullptr) __sanitizer_purge_allocator();
  });
}

ServerHost::~ServerHost() {
  for (const auto& [path, entry] : objects_) bus_.unregisterObject(path);
  // Retiring objects went off the bus when they were released. The name is given up without
  // waiting for the answer, which a bus that no longer answers or a held flood would delay.
  if (bus_.isConnected() && !busLost_) {
    bus_.unregisterObject(rootPath_);
    if (nameOwned_) bus_.send(nameRelease());
  }
  // An object may let events run as it closes down, and a retiring object's end then erases it
  // from retiring_: each object leaves its map before it is destroyed, and an ending host
  // reports nothing.
  blockSignals(true);
  for (auto* objects : {&objects_, &retiring_}) {
    while (!objects->empty()) objects->extract(objects->begin());
  }
}

void ServerHost::addClass(const QString& className, Factory factory) {
  factories_[className] = std::move(factory);
}

bool ServerHost::start(QString* error) {
  if (!bus_.isConnected()) {
    *error = QStringLiteral("no bus connection: %1").arg(bus_.lastError().message());
    return false;
  }
  if (!exportAll()) {
    *error = QStringLiteral("cannot export %1").arg(rootPath_);
    return false;
  }
  if (!bus_.registerService(serviceName_)) {
    *error = QStringLiteral("cannot own %1: %2").arg(serviceName_, bus_.lastError().message());
    bus_.unregisterObject(rootPath_);
    return false;
  }
  nameOwned_ = true;
  startupTimer_.start(startupGraceMs_);
  busCheckTimer_.start();
  return true;
}

void ServerHost::retire() {
  startupTimer_.stop();
  const auto reportWhenNothingLeft = [this] {
    QTimer::singleShot(0, this, [this] {
      if (nothingLeft()) emit retired();
    });
  };
  if (!nameOwned_ || !bus_.isConnected()) {
    reportWhenNothingLeft();
    return;
  }
  nameOwned_ = false;
  // Calls routed to this process before the name went reach it before the bus's answer, and
  // run first. The answer may wait behind a held flood: nobody waits for it.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(nameRelease(), kNoQuestionTimeout),
                                              this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [watcher, reportWhenNothingLeft] {
            watcher->deleteLater();
            reportWhenNothingLeft();
          });
}

// The factory and every live object at its path, on a connection that reads what this server
// takes and tells when the bus library closes it.
bool ServerHost::exportAll() {
  boundHeldMessages(bus_);
  bus_.connect(QString(), QString::fromLatin1(kLocalPath), QString::fromLatin1(kLocalInterface),
               QStringLiteral("Disconnected"), this, SLOT(connectionClosed()));
  if (!bus_.registerObject(rootPath_, this, QDBusConnection::ExportScriptableSlots)) return false;
  return std::all_of(objects_.begin(), objects_.end(), [this](const auto& entry) {
    return bus_.registerVirtualObject(entry.first, entry.second.get());
  });
}

void ServerHost::connectionClosed() {
  // After the closing has been handled on Qt's side.
  QTimer::singleShot(0, this, [this] {
    if (busCheckTimer_.isActive() && !bus_.isConnected()) checkBus();
  });
}

bool ServerHost::connectAgain() {
  if (!connectAgain_) return false;
  const QDBusConnection fresh = connectAgain_();
  if (!fresh.isConnected()) return false;
  bus_ = fresh;
  ++connectionNumber_;
  // Calls that waited for a client's process came on the closed connection: their callers were
  // told so by the bus. Without them, and with no object, the server is done (unless it waits
  // for its first object).
  if (!waitingForProcess_.empty()) {
    waitingForProcess_.clear();
    QTimer::singleShot(0, this, [this] {
      if (nothingLeft() && !startupTimer_.isActive()) emit idle();
    });
  }
  probePending_ = false;
  busCheckTimer_.setInterval(kBusCheckIntervalMs);
  // Released objects stay off the bus, but their signals go on to their owners.
  for (const auto* objects : {&objects_, &retiring_}) {
    for (const auto& [path, object] : *objects) object->setConnection(bus_);
  }
  if (!exportAll()) return false;
  clientWatcher_.setConnection(bus_);
  // A client may have left while this process was off the bus.
  for (const QString& owner : clientWatcher_.watchedServices()) askWhetherPresent(owner);
  if (nameOwned_) takeNameBack();
  qWarning("%s: the bus library closed the connection; connected again as %s",
           qPrintable(serviceName_), qPrintable(bus_.baseService()));
  return true;
}

void ServerHost::takeNameBack() {
  QDBusMessage request = busQuestion(QStringLiteral("RequestName"));
  request << serviceName_ << kDoNotQueue;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(request, kNoQuestionTimeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, number = connectionNumber_] {
            watcher->deleteLater();
            const QDBusPendingReply<uint> taken = *watcher;
            // A later connection asks again.
            if (number != connectionNumber_) return;
            if (taken.isValid() &&
                (taken.value() == kPrimaryOwner || taken.value() == kAlreadyOwner)) {
              return;
            }
            // A fresh server took the name meanwhile: this one serves its clients' objects on its
            // unique name and retires once they are gone.
            qWarning("%s: the name has another owner now; serving the objects left",
                     qPrintable(serviceName_));
            nameOwned_ = false;
            if (nothingLeft()) emit idle();
          });
}

QDBusMessage ServerHost::nameRelease() const {
  QDBusMessage release = busQuestion(QStringLiteral("ReleaseName"));
  release << serviceName_;
  return release;
}

QDBusObjectPath ServerHost::CreateObject(const QString& className) {
  if (!calledFromDBus()) {
    // In-process: no client, no bound.
    if (!factories_.contains(className)) return {};
    try {
      return QDBusObjectPath(makeObject(className, QString()));
    } catch (...) {
      return {};
    }
  }
  create(className, 0);
  return {};
}

QDBusObjectPath ServerHost::CreateNumberedObject(const QString& className, uint number) {
  if (number == 0) {
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("a call is numbered from 1"));
    return {};
  }
  create(className, number);
  return {};
}

void ServerHost::create(const QString& className, quint32 number) {
  if (!factories_.contains(className)) {
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("no class %1").arg(textExcerpt(className)));
    return;
  }
  setDelayedReply(true);
  const QDBusMessage call = message();
  const QString owner = call.service();
  if (const auto known = processOf_.find(owner); known != processOf_.end()) {
    const QString process = known->second;  // the entry may go while the factory lets events run
    QDBusConnection caller = connection();
    sendCreated(caller, answerCreate(call, className, number, owner, process));
    return;
  }
  // The bound is the client process's: its first call waits for the bus to tell which process
  // it comes from, without holding the server's loop.
  std::vector<PendingCreate>& waiting = waitingForProcess_[owner];
  waiting.push_back({call, className, number});
  if (waiting.size() == 1) askProcessOf(owner);
}

// The object goes to its client now, as it would have with the answer it missed. An answer that
// cannot go either releases it (sendCreated).
QDBusObjectPath ServerHost::CollectCreated(uint number) {
  const QDBusMessage call = message();
  const auto made = madeFor(call.service(), number);
  if (made == objects_.end()) {
    sendErrorReply(QString::fromLatin1(kNoReplyKeptErrorName),
                   QStringLiteral("no object was made for call %1 of this client").arg(number));
    return {};
  }
  made->second->setCreationNumber(0);
  setDelayedReply(true);
  sendCreated(connection(), call.createReply(QVariant::fromValue(QDBusObjectPath(made->first))));
  return {};
}

void ServerHost::ForgetCreated(uint number) {
  // Creations made without a number are not the client's to forget.
  if (number == 0) return;
  const QString owner = message().service();
  if (const auto made = madeFor(owner, number); made != objects_.end()) {
    release(made);
    return;
  }
  // Not made yet: the bus has not told the client's process.
  if (const auto waiting = waitingForProcess_.find(owner); waiting != waitingForProcess_.end()) {
    std::erase_if(waiting->second,
                  [number](const PendingCreate& create) { return create.number == number; });
  }
}

std::map<QString, std::unique_ptr<ClientObject>>::iterator ServerHost::madeFor(
    const QString& owner, quint32 number) {
  // Objects made without a number have 0, and none is collected by it.
  if (number == 0) return objects_.end();
  return std::find_if(objects_.begin(), objects_.end(), [&](const auto& entry) {
    return entry.second->owner() == owner && entry.second->creationNumber() == number;
  });
}

void ServerHost::askProcessOf(const QString& owner) {
  QDBusMessage question = busQuestion(QStringLiteral("GetConnectionUnixProcessID"));
  question << owner;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(question, kNoQuestionTimeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, owner, number = connectionNumber_] {
            watcher->deleteLater();
            // The calls came on a connection since closed: their callers were told so.
            if (number != connectionNumber_) return;
            auto waiting = waitingForProcess_.extract(owner);
            if (waiting.empty()) return;
            const QDBusPendingReply<uint> pid = *watcher;
            if (!pid.isValid() &&
                pid.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
              // The client has left: nobody to answer.
              if (nothingLeft() && !startupTimer_.isActive()) emit idle();
              return;
            }
            // A bus that does not tell: the connection counts as a process of its own.
            const QString process =
                pid.isValid() ? QStringLiteral("process %1").arg(pid.value()) : owner;
            processOf_[owner] = process;
            // A factory may let events run: each answer goes out as soon as it is made.
            for (const PendingCreate& create : waiting.mapped()) {
              sendCreated(bus_, answerCreate(create.call, create.className, create.number,
                                             owner, process));
            }
            if (objectsOf(owner) == 0) processOf_.erase(owner);
            // None made: the server may be done.
            if (nothingLeft() && !startupTimer_.isActive()) emit idle();
          });
}

void ServerHost::sendCreated(const QDBusConnection& connection, const QDBusMessage& answer) {
  QDBusConnection sending = connection;
  if (transportOpen(sending) && sending.send(answer)) return;
  if (answer.type() != QDBusMessage::ReplyMessage) return;
  // A client that numbered its call collects the object once the server is back.
  const auto made = objects_.find(qvariant_cast<QDBusObjectPath>(answer.arguments().value(0)).path());
  if (made != objects_.end() && made->second->creationNumber() == 0) release(made);
}

QDBusMessage ServerHost::answerCreate(const QDBusMessage& call, const QString& className,
                                      quint32 number, const QString& owner,
                                      const QString& process) {
  const auto making = making_.find(process);
  const int beingMade = making == making_.end() ? 0 : making->second;
  if (objectsOfProcess(process) + beingMade >= kMaxObjectsPerClient) {
    return call.createErrorReply(
        QDBusError::LimitsExceeded,
        QStringLiteral("a client process keeps at most %1 objects of this server")
            .arg(kMaxObjectsPerClient));
  }
  // A factory that lets events run may meet a further call of the same process.
  ++making_[process];
  QString path;
  try {
    path = makeObject(className, owner, number);
  } catch (...) {
    if (--making_[process] == 0) making_.erase(process);
    return errorReplyFor(call, std::current_exception());
  }
  if (--making_[process] == 0) making_.erase(process);
  // Its last other object may have gone while the factory let events run.
  if (!path.isEmpty()) processOf_.try_emplace(owner, process);
  if (path.isEmpty()) {
    return call.createErrorReply(QDBusError::Failed,
                                 QStringLiteral("cannot create %1").arg(className));
  }
  return call.createReply(QVariant::fromValue(QDBusObjectPath(path)));
}

QString ServerHost::makeObject(const QString& className, const QString& owner, quint32 number) {
  const QString path =
      QStringLiteral("%1/%2/%3").arg(rootPath_, className).arg(nextObjectNumber_++);
  std::unique_ptr<QObject> object = factories_.at(className)();
  auto exported =
      object ? std::make_unique<ClientObject>(std::move(object), owner, bus_, path) : nullptr;
  if (!exported || !bus_.registerVirtualObject(path, exported.get())) return {};
  exported->setCreationNumber(number);
  startupTimer_.stop();
  objects_.emplace(path, std::move(exported));
  if (!owner.isEmpty()) watchClient(owner);
  return path;
}

void ServerHost::ReleaseObject(const QDBusObjectPath& path) {
  const auto entry = objects_.find(path.path());
  const QString caller = calledFromDBus() ? message().service() : QString();
  if (entry == objects_.end() || entry->second->owner() != caller) {
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("no object %1 of this client").arg(textExcerpt(path.path())));
    return;
  }
  release(entry);
}

void ServerHost::watchClient(const QString& owner) {
  if (clientWatcher_.watchedServices().contains(owner)) return;
  clientWatcher_.addWatchedService(owner);
  askWhetherPresent(owner);
}

// The client may have left before the watch was in place. The question goes after the watch,
// so the bus answers it knowing whether the watch will tell of the leaving. Its answer may come
// behind a flood that the connection holds until this thread has answered it: nobody waits for
// it, and no time-out takes an unanswered question for a client that left.
void ServerHost::askWhetherPresent(const QString& owner) {
  QDBusMessage question = busQuestion(QStringLiteral("NameHasOwner"));
  question << owner;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(question, kNoQuestionTimeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, owner] {
    watcher->deleteLater();
    const QDBusPendingReply<bool> present = *watcher;
    if (present.isValid() && !present.value()) releaseClient(owner);
  });
}

void ServerHost::releaseClient(const QString& owner) {
  clientWatcher_.removeWatchedService(owner);
  processOf_.erase(owner);
  // A release may let events run (a close-down), and another client's leaving or release then
  // changes objects_: the paths are collected first and each is looked up again.
  QStringList paths;
  for (const auto& [path, object] : objects_) {
    if (object->owner() == owner) paths.append(path);
  }
  for (const QString& path : paths) {
    if (const auto entry = objects_.find(path); entry != objects_.end()) release(entry);
  }
}

void ServerHost::release(std::map<QString, std::unique_ptr<ClientObject>>::iterator entry) {
  const QString path = entry->first;
  bus_.unregisterObject(path);
  const QString owner = entry->second->owner();
  ClientObject& retiring = *retiring_.emplace(path, std::move(entry->second)).first->second;
  objects_.erase(entry);
  if (objectsOf(owner) == 0 && !owner.isEmpty()) {
    clientWatcher_.removeWatchedService(owner);
    processOf_.erase(owner);
  }
  retiring.retire([this, path] {
    retiring_.erase(path);
    // What the object kept (a client's texts lie below the allocator's mapping threshold) goes
    // back to the system, once for the objects that go together.
    if (!trimTimer_.isActive()) trimTimer_.start();
    if (nothingLeft()) emit idle();
  });
}

int ServerHost::objectsOf(const QString& owner) const {
  return static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& entry) {
    return entry.second->owner() == owner;
  }));
}

int ServerHost::objectsOfProcess(const QString& process) const {
  return static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& entry) {
    const auto known = processOf_.find(entry.second->owner());
    return known != processOf_.end() && known->second == process;
  }));
}

// A CreateObject that waits for the bus to tell its client's process keeps the server too: the
// last object of a client may go just before that client's next one is asked for.
bool ServerHost::nothingLeft() const {
  return objects_.empty() && retiring_.empty() && waitingForProcess_.empty();
}

void ServerHost::checkBus() {
  if (!bus_.isConnected()) {
    if (!connectAgain()) loseBus("its connection closed and no new one was made");
    return;
  }
  // For a message let go elsewhere than after a large call (client_object.cpp).
  resumeReading(bus_);
  if (!probePending_) {
    probeBus();
    return;
  }
  // The answer waits behind what the bus still delivers (a large message takes seconds to read
  // and decode): bytes read or work done by the bus thread since the last look are a sign of
  // life, and so is the answer read but not yet handed to this thread. A connection that no
  // longer reads leaves its unread bytes, the answer among them, as they were, and a bus that no
  // longer answers (a stopped daemon) sends nothing at all; either way the thread stays idle.
  const ConnectionActivity now = connectionActivity(bus_);
  const bool moved = probe_.isFinished() || now.unreadBytes != lastLook_.unreadBytes ||
                     now.busThreadCpuNs - lastLook_.busThreadCpuNs >= kWorkingCpuNs;
  lastLook_ = now;
  if (silence_.looked(moved, clock_.elapsed(), busProbeTimeoutMs_)) {
    loseBus("nothing moved on its connection while a question to the bus waited");
  }
}

void ServerHost::probeBus() {
  probePending_ = true;
  lastLook_ = connectionActivity(bus_);
  silence_.asked(clock_.elapsed());
  busCheckTimer_.setInterval(kActivityLookIntervalMs);
  // Without a time-out of its own: checkBus() decides when waiting means the bus is lost.
  probe_ = bus_.asyncCall(busQuestion(QStringLiteral("GetId")), kNoQuestionTimeout);
  auto* watcher = new QDBusPendingCallWatcher(probe_, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, number = connectionNumber_] {
            watcher->deleteLater();
            if (number != connectionNumber_) return;
            probePending_ = false;
            if (!busLost_) busCheckTimer_.setInterval(kBusCheckIntervalMs);
          });
}

void ServerHost::loseBus(const char* why) {
  if (!busCheckTimer_.isActive()) return;
  // Said, so that a server's end is never silent.
  qWarning("%s: the bus is gone (%s); the server ends", qPrintable(serviceName_), why);
  busCheckTimer_.stop();
  busLost_ = true;
  emit busLost();
}

}  // namespace korvian::dbus
