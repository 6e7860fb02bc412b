#include "platform/dbus/remote_object.h"

#include "platform/dbus/message_size.h"
#include "platform/dbus/server_host.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>

namespace korvian::dbus {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

QString errorText(const QDBusMessage& reply) {
  return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

}  // namespace

RemoteObject::RemoteObject(const QDBusConnection& bus, const QString& serviceName,
                           const QString& className, const QString& interfaceName)
    : bus_(bus), serviceName_(serviceName), interfaceName_(interfaceName) {
  const QDBusMessage reply =
      send(serviceName_, factoryPath(serviceName_), QString::fromLatin1(kFactoryInterface),
           QStringLiteral("CreateObject"), {className}, kBusTimeout);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  owner_ = reply.service();
  path_ = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
  if (path_.isEmpty()) {
    lastError_ = QStringLiteral("the server gave no object");
    return;
  }
  watchServer();
}

RemoteObject::~RemoteObject() {
  *alive_ = false;
  release();
}

QVariant RemoteObject::property(const QString& name) const {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Get"),
                                  {interfaceName_, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

bool RemoteObject::setProperty(const QString& name, const QVariant& value) {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Set"),
                                  {interfaceName_, name, QVariant::fromValue(QDBusVariant(value))});
  return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage RemoteObject::call(const QString& method, const QList<QVariant>& arguments,
                                int timeoutMs) const {
  return send(interfaceName_, method, arguments, timeoutMs);
}

bool RemoteObject::connectSignal(const QString& name, QObject* receiver, const char* slot) {
  if (!isValid()) return false;
  return bus_.connect(owner_, path_, interfaceName_, name, receiver, slot);
}

QDBusMessage RemoteObject::send(const QString& interfaceName, const QString& method,
                                const QList<QVariant>& arguments, int timeoutMs) const {
  if (!isValid()) {
    return QDBusMessage::createError(
        QString::fromLatin1(serverGone_ ? kServerGoneErrorName : "org.korvian.Error.NoObject"),
        lastError_);
  }
  return send(owner_, path_, interfaceName, method, arguments, timeoutMs);
}

QDBusMessage RemoteObject::send(const QString& serviceName, const QString& path,
                                const QString& interfaceName, const QString& method,
                                const QList<QVariant>& arguments, int timeoutMs) const {
  const bool longMember = timeoutMs == kNoTimeout;
  if (longMember && awaitingLongMember_) {
    return QDBusMessage::createError(QString::fromLatin1(kBusyErrorName),
                                     QStringLiteral("%1 called while another long member runs")
                                         .arg(method));
  }
  QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interfaceName, method);
  message.setArguments(arguments);
  if (const qint64 bytes = estimatedSize(message); bytes > kMaxMessageBytes) {
    const QDBusMessage refused = tooLargeReply(message, bytes);
    lastError_ = errorText(refused);
    return refused;
  }
  const QDBusPendingCall pending = bus_.asyncCall(message, timeoutMs);
  if (!pending.isFinished()) {
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (serverWatcher_) {
      QObject::connect(serverWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered, &loop,
                       &QEventLoop::quit);
    }
    const std::shared_ptr<bool> alive = alive_;
    ++awaiting_;
    const bool outerLongMember = awaitingLongMember_;
    awaitingLongMember_ = awaitingLongMember_ || longMember;
    loop.exec();
    if (!*alive) return pending.isFinished() ? pending.reply() : QDBusMessage();
    --awaiting_;
    awaitingLongMember_ = outerLongMember;
    if (!pending.isFinished()) {
      return QDBusMessage::createError(QString::fromLatin1(kServerGoneErrorName), lastError_);
    }
  }
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ErrorMessage) lastError_ = errorText(reply);
  return reply;
}

void RemoteObject::watchServer() {
  serverWatcher_ = std::make_unique<QDBusServiceWatcher>(
      owner_, bus_, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(serverWatcher_.get(), &QDBusServiceWatcher::serviceUnregistered,
                   serverWatcher_.get(), [this] { serverGone(); });
  // The server may have ended before the watch was in place. Asked without waiting: a flood
  // that this process reads would hold the answer back.
  QDBusMessage question = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  question << owner_;
  auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(question), serverWatcher_.get());
  QObject::connect(asked, &QDBusPendingCallWatcher::finished, serverWatcher_.get(),
                   [this, asked] {
                     asked->deleteLater();
                     const QDBusPendingReply<bool> present = *asked;
                     if (present.isValid() && !present.value()) serverGone();
                   });
}

void RemoteObject::serverGone() {
  if (serverGone_) return;
  serverGone_ = true;
  lastError_ = QStringLiteral("the server %1 has ended").arg(serviceName_);
  // Queued on the watcher: dropped when this object is deleted first, and the handler may
  // delete it.
  QMetaObject::invokeMethod(
      serverWatcher_.get(),
      [this] {
        if (serverGoneHandler_) serverGoneHandler_();
      },
      Qt::QueuedConnection);
}

void RemoteObject::release() {
  if (!isValid() || !bus_.isConnected()) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(owner_, factoryPath(serviceName_),
                                     QString::fromLatin1(kFactoryInterface),
                                     QStringLiteral("ReleaseObject"));
  message << QVariant::fromValue(QDBusObjectPath(path_));
  // Nobody waits for the answer: a server that is gone has released the object already.
  message.setAutoStartService(false);
  bus_.send(message);
}

}  // namespace korvian::dbus
