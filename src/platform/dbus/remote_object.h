#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>

namespace korvian::dbus {

// Client side of one server object: creates it through the server's factory (which starts the
// server by activation when needed), calls its methods and properties, listens to its signals
// and releases it when destroyed. Failures never throw: they leave isValid() false or return an
// empty answer or an error reply, with the reason in lastError().
//
// Every call is sent asynchronously and awaited with this thread's event loop running, so the
// client's timers, windows and signals go on while a server works; handlers that run during the
// wait must guard against re-entry themselves (isAwaitingReply() tells them), and one may even
// delete this object. The server that holds the object is watched: when it ends, the handler
// given to onServerGone() runs from the event loop and every later call fails at once.
class RemoteObject {
 public:
  // The bus's own time-out (25 s), and none, for a member whose job runs for minutes.
  static constexpr int kBusTimeout = -1;
  static constexpr int kNoTimeout = std::numeric_limits<int>::max();

  RemoteObject(const QDBusConnection& bus, const QString& serviceName, const QString& className,
               const QString& interfaceName);
  ~RemoteObject();
  RemoteObject(const RemoteObject&) = delete;
  RemoteObject& operator=(const RemoteObject&) = delete;

  bool isValid() const { return !path_.isEmpty() && !serverGone_; }
  const QString& lastError() const { return lastError_; }
  const QString& path() const { return path_; }
  bool isAwaitingReply() const { return awaiting_ > 0; }

  // The property's value; invalid when the call failed.
  QVariant property(const QString& name) const;
  // The server takes integers of another width when the value fits the property.
  bool setProperty(const QString& name, const QVariant& value);
  // The reply; an ErrorMessage when the call failed (numberedErrorOf() reads a server's VbError).
  QDBusMessage call(const QString& method, const QList<QVariant>& arguments = {},
                    int timeoutMs = kBusTimeout) const;
  // Connects a signal of this object to a slot of the receiver.
  bool connectSignal(const QString& name, QObject* receiver, const char* slot);
  // Runs once, from the event loop, when the server holding the object has ended.
  void onServerGone(std::function<void()> handler) { serverGoneHandler_ = std::move(handler); }

 private:
  QDBusMessage send(const QString& serviceName, const QString& path, const QString& interfaceName,
                    const QString& method, const QList<QVariant>& arguments, int timeoutMs) const;
  QDBusMessage send(const QString& interfaceName, const QString& method,
                    const QList<QVariant>& arguments, int timeoutMs = kBusTimeout) const;
  void watchServer();
  void serverGone();
  void release();

  QDBusConnection bus_;
  QString serviceName_;
  QString interfaceName_;
  QString owner_;  // unique name of the server process that holds the object
  QString path_;
  mutable QString lastError_;
  mutable int awaiting_ = 0;
  bool serverGone_ = false;
  std::unique_ptr<QDBusServiceWatcher> serverWatcher_;
  std::function<void()> serverGoneHandler_;
  // Tells a wait that this object was deleted by a handler that ran inside it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvian::dbus
