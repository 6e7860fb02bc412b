#include "platform/dbus/server_follower.h"

#include <QDBusPendingCallWatcher>
#include <QFile>

#include <utility>

namespace korvian::dbus {

namespace {

// How often a server process that has left the bus is looked at while it may come back.
constexpr int kProcessLookMs = 50;

QDBusMessage busQuestion(const QString& member, const QVariant& argument) {
  QDBusMessage question = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), member);
  question << argument;
  return question;
}

}  // namespace

bool serverProcessEnded(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  // "pid (name) state ...": the name may hold spaces and parentheses.
  const QByteArray text = stat.readAll();
  const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
  return state.isEmpty() || state == "Z" || state == "X";
}

ServerFollower::ServerFollower(const QDBusConnection& bus, QString serviceName, QString owner,
                               QString path, QString interfaceName, qint64 processId)
    : bus_(bus),
      serviceName_(std::move(serviceName)),
      owner_(std::move(owner)),
      path_(std::move(path)),
      interfaceName_(std::move(interfaceName)),
      processId_(processId),
      ownerWatcher_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration),
      nameWatcher_(QString(), bus, QDBusServiceWatcher::WatchForOwnerChange) {
  connect(&ownerWatcher_, &QDBusServiceWatcher::serviceUnregistered, this,
          &ServerFollower::ownerLeft);
  connect(&nameWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            if (!newOwner.isEmpty()) lookAt(newOwner);
          });
  timeout_.setSingleShot(true);
  connect(&timeout_, &QTimer::timeout, this, &ServerFollower::end);
  processLook_.setInterval(kProcessLookMs);
  connect(&processLook_, &QTimer::timeout, this, [this] {
    if (serverProcessEnded(processId_)) end();
  });
  watchOwner();
  if (processId_ != 0) return;
  // Asked once, while the owner is there: the process of a name that has left is not told.
  ask(busQuestion(QStringLiteral("GetConnectionUnixProcessID"), owner_),
      [this](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ReplyMessage) {
          processId_ = answer.arguments().value(0).toLongLong();
        }
      });
}

void ServerFollower::watchOwner() {
  ownerWatcher_.setWatchedServices({owner_});
  // The owner may have left before the watch was in place. Asked without waiting: a flood that
  // this process reads would hold the answer back.
  ask(busQuestion(QStringLiteral("NameHasOwner"), owner_), [this](const QDBusMessage& answer) {
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().value(0).toBool()) {
      ownerLeft();
    }
  });
}

void ServerFollower::ownerLeft() {
  if (checking_ || ended_) return;
  // A process that has ended does not come back; a killed server is reported at once.
  if (processId_ == 0 || serverProcessEnded(processId_)) {
    end();
    return;
  }
  checking_ = true;
  ++checks_;
  ownerWatcher_.setWatchedServices({});
  if (timeoutMs_ >= 0) timeout_.start(timeoutMs_);
  processLook_.start();
  // The watch goes first, so that an owner that comes after the answer is seen.
  nameWatcher_.setWatchedServices({serviceName_});
  ask(busQuestion(QStringLiteral("GetNameOwner"), serviceName_),
      [this](const QDBusMessage& answer) {
        // None yet: the watch tells when the name has one.
        const QString owner = answer.arguments().value(0).toString();
        if (answer.type() == QDBusMessage::ReplyMessage && !owner.isEmpty()) lookAt(owner);
      });
}

void ServerFollower::lookAt(const QString& candidate) {
  if (!checking_) return;
  ask(busQuestion(QStringLiteral("GetConnectionUnixProcessID"), candidate),
      [this, candidate](const QDBusMessage& answer) {
        // Gone again: the watch tells of the name's next owner.
        if (answer.type() != QDBusMessage::ReplyMessage) return;
        // Another process holds the name: the server cannot take it back.
        if (answer.arguments().value(0).toLongLong() != processId_) {
          end();
          return;
        }
        // Our object answers its owner; one released meanwhile is no longer there.
        QDBusMessage introspect =
            QDBusMessage::createMethodCall(candidate, path_,
                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                           QStringLiteral("Introspect"));
        introspect.setAutoStartService(false);
        ask(introspect, [this, candidate](const QDBusMessage& reply) {
          const QString ours = QStringLiteral("<interface name=\"%1\">").arg(interfaceName_);
          if (reply.type() == QDBusMessage::ReplyMessage &&
              reply.arguments().value(0).toString().contains(ours)) {
            follow(candidate);
          } else {
            end();
          }
        });
      });
}

void ServerFollower::follow(const QString& candidate) {
  // The name's new owner may be looked at twice (its change told, and the answer to the question
  // asked when the owner left): it is followed once, and the other look's answers are dropped.
  if (!checking_) return;
  ++checks_;
  checking_ = false;
  timeout_.stop();
  processLook_.stop();
  nameWatcher_.setWatchedServices({});
  const QString previous = std::exchange(owner_, candidate);
  watchOwner();
  emit followed(previous, owner_);
}

void ServerFollower::end() {
  if (ended_) return;
  ended_ = true;
  checking_ = false;
  timeout_.stop();
  processLook_.stop();
  ownerWatcher_.setWatchedServices({});
  nameWatcher_.setWatchedServices({});
  emit ended();
}

void ServerFollower::ask(const QDBusMessage& question,
                         std::function<void(const QDBusMessage&)> answered) {
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(question), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, watcher, check = checks_, answered = std::move(answered)] {
            watcher->deleteLater();
            if (ended_ || check != checks_) return;
            answered(watcher->reply());
          });
}

}  // namespace korvian::dbus
