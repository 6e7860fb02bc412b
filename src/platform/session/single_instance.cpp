/*
 * Claims the program's names on the session bus and keeps track of other instances. claim() runs
 * once at the start and blocks for its answers; after that others_ is kept up to date by
 * ownerChanged(), so otherInstanceRunning() only reads the set. moveTo() repeats the claim on a
 * new connection with asynchronous calls, guided by the two ownership flags. These flags also tell
 * release() what is left to give back.
 */
#include "platform/session/single_instance.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace korvian {
namespace {

constexpr int kActivateTimeoutMs = 5000;
// RequestName's DBUS_NAME_FLAG_DO_NOT_QUEUE, and its answer DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;

// Without queueing a refusal is final: the name does not fall to this process later, when its
// owner leaves.
bool takeName(QDBusConnection& bus, const QString& name) {
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      instanceName_(instanceName(QCoreApplication::applicationPid())) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::instanceName(qint64 pid) {
  return kInstancePrefix + QString::number(pid);
}

SingleInstance::Claim SingleInstance::claim(bool besideOthers) {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return Claim::NoBus;
  ownsInstanceName_ = takeName(bus_, instanceName_);
  // Followed before they are listed, so that none goes unnoticed in between.
  followOthers(true);
  noteOthers(bus_.interface()->registeredServiceNames().value());
  if (besideOthers) return Claim::Additional;
  if (!takeName(bus_, kServiceName)) {
    // Gives the instance name back as well, so that others do not count a process that is about to
    // end.
    release();
    return Claim::OtherRunning;
  }
  ownsServiceName_ = true;
  // Only slots marked Q_SCRIPTABLE are exported, which keeps ownerChanged() off the bus.
  bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots);
  return Claim::First;
}

bool SingleInstance::otherInstanceRunning() const { return !others_.isEmpty(); }

void SingleInstance::followOthers(bool follow) {
  const QString busName = QStringLiteral("org.freedesktop.DBus");
  const QString path = QStringLiteral("/org/freedesktop/DBus");
  const QString member = QStringLiteral("NameOwnerChanged");
  const char* slot = SLOT(ownerChanged(QString, QString, QString));
  if (follow) {
    bus_.connect(busName, path, busName, member, this, slot);
  } else {
    bus_.disconnect(busName, path, busName, member, this, slot);
  }
}

void SingleInstance::noteOthers(const QStringList& names) {
  others_.clear();
  for (const QString& name : names) {
    // The own name is left out, otherwise an instance running alone would see itself as another
    // one.
    if (name.startsWith(kInstancePrefix) && name != instanceName_) others_.insert(name);
  }
}

void SingleInstance::ownerChanged(const QString& name, const QString&, const QString& newOwner) {
  if (!name.startsWith(kInstancePrefix) || name == instanceName_) return;
  // An empty new owner means the name has left the bus; a change from one owner to another keeps
  // it in the set.
  if (newOwner.isEmpty()) {
    others_.remove(name);
  } else {
    others_.insert(name);
  }
}

bool SingleInstance::activateFirst() const {
  if (!bus_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kServiceName,
                                                     QStringLiteral("Activate"));
  call.setAutoStartService(false);  // korvian is never started by the bus
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kActivateTimeoutMs);
  // A time-out or a missing owner comes back as an error message, not as a reply.
  return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::moveTo(QDBusConnection bus) {
  followOthers(false);
  bus_ = std::move(bus);
  // The ownership flags stay set here, so a later move to a working connection still knows what to
  // take back.
  if (!bus_.isConnected() || bus_.interface() == nullptr) return;
  // Exported before the name is asked for, so that a call arriving through the name finds the
  // object.
  if (ownsServiceName_) bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots);
  takeNameBack(instanceName_, ownsInstanceName_);
  takeNameBack(kServiceName, ownsServiceName_);
  followOthers(true);
  auto* watcher = new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("ListNames")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<QStringList> names = *done;
    // A failed listing leaves the earlier set in place instead of emptying it.
    if (names.isValid()) noteOthers(names.value());
  });
}

// The flag stays true while the answer is pending, so ownsProgramName() changes only on a refusal.
// The watcher is a child of this object, and so the captured reference to the member cannot
// outlive it.
void SingleInstance::takeNameBack(const QString& name, bool& owned) {
  if (!owned) return;
  auto* watcher = new QDBusPendingCallWatcher(
      bus_.interface()->asyncCall(QStringLiteral("RequestName"), name, kDoNotQueue), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, name, &owned, asked = bus_](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<uint> reply = *done;
    if (reply.isValid() && reply.value() == kPrimaryOwner) return;
    // Closed again before the answer: the next connection asks once more.
    if (!asked.isConnected()) return;
    owned = false;
    if (name == kServiceName) bus_.unregisterObject(kObjectPath);
  });
}

void SingleInstance::Activate() { emit activated(); }

// Each flag is cleared once its name is given back, so the destructor can call this again after
// claim() has already done so.
void SingleInstance::release() {
  if (ownsServiceName_) {
    bus_.unregisterObject(kObjectPath);
    bus_.unregisterService(kServiceName);
    ownsServiceName_ = false;
  }
  if (ownsInstanceName_) {
    bus_.unregisterService(instanceName_);
    ownsInstanceName_ = false;
  }
}

}  // namespace korvian
