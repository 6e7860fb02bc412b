#include "platform/dbus/given_up_creation.h"

#include "platform/dbus/server_follower.h"
#include "platform/dbus/server_host.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QThread>

#include <limits>

namespace korvian::dbus {

namespace {

// libdbus takes this time-out for none: the answer comes, or the bus says the server's
// connection closed.
constexpr int kNoTimeout = std::numeric_limits<int>::max();

// The call reached no server (its connection had closed), or the server's connection closed
// before it answered.
bool cutOff(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return false;
  const QString name = reply.errorName();
  return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
         name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
}

}  // namespace

void GivenUpCreation::forget(const QDBusConnection& bus, const QString& serviceName,
                             const QString& owner, qint64 processId, quint32 number) {
  // Deleted with the application should the server never answer (on the application's thread).
  auto* forgetting = new GivenUpCreation(bus, serviceName, owner, processId, number);
  if (QCoreApplication* application = QCoreApplication::instance();
      application != nullptr && application->thread() == QThread::currentThread()) {
    forgetting->setParent(application);
  }
  forgetting->tell();
}

GivenUpCreation::GivenUpCreation(const QDBusConnection& bus, const QString& serviceName,
                                 const QString& owner, qint64 processId, quint32 number)
    : bus_(bus),
      serviceName_(serviceName),
      number_(number),
      follower_(std::make_unique<ServerFollower>(bus, serviceName, owner, factoryPath(serviceName),
                                                 QString::fromLatin1(kFactoryInterface), processId)) {
  // Nobody waits for the answer: a server stopped for long is told once it is back.
  follower_->setTimeoutMs(-1);
  connect(follower_.get(), &ServerFollower::followed, this,
          [this](const QString&, const QString&) { tell(); });
  connect(follower_.get(), &ServerFollower::ended, this, &QObject::deleteLater);
}

GivenUpCreation::~GivenUpCreation() = default;

void GivenUpCreation::tell() {
  const QString owner = follower_->owner();
  QDBusMessage forget = QDBusMessage::createMethodCall(owner, factoryPath(serviceName_),
                                                       QString::fromLatin1(kFactoryInterface),
                                                       QStringLiteral("ForgetCreated"));
  forget << number_;
  forget.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(forget, kNoTimeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, owner] {
    watcher->deleteLater();
    // An answer from a connection since followed: the message to the next one is on its way.
    if (owner != follower_->owner()) return;
    if (cutOff(watcher->reply())) {
      follower_->ownerLeft();
    } else {
      deleteLater();
    }
  });
}

}  // namespace korvian::dbus
