#pragma once

// Server processes on the session bus
// ===================================
//
// geoloom, mapquarry and fetchling each own one well-known name ("org.korvian.Fetchling") and
// are started by D-Bus activation: the server's CMakeLists.txt calls
// korvian_dbus_service(NAME org.korvian.<Server> TARGET <exe>), which writes its ".service" file
// for the build tree and for an install. No client starts a server by path. Integration tests
// use testing::PrivateSessionBus, a bus of their own that activates servers from the build tree.
//
// Exporting a class
//   The server class is a plain QObject (tested in-process). Give it a QDBusAbstractAdaptor
//   child with Q_CLASSINFO("D-Bus Interface", "org.korvian.<Server>.<Class>") that forwards the
//   members clients call (properties and methods under their own names) and relays the class's
//   events as signals (setAutoRelaySignals). Internal members stay off the adaptor.
//   In main(): ServerHost host(serverBus(), "org.korvian.<Server>");
//              host.addClass("<Class>", [] {
//                auto object = std::make_unique<Class>(...);
//                new ClassAdaptor(object.get());
//                return object;
//              });
//              connect idle() (to retire() when nothing keeps the server) and retired() to
//              quit; host.start(&error). fetchling_main.cpp is the smallest example.
//
// Factory and object paths
//   ServerHost exports "org.korvian.Server" at "/org/korvian/<Server>" with
//     CreateObject(s className) -> o path    a new object for the calling client, at
//                                            "/org/korvian/<Server>/<Class>/<n>"
//     ReleaseObject(o path)                  only the creating client may release it
//   Each object belongs to the client (unique bus name) that created it, and no other client
//   reaches it: the object is registered as a ClientObject (client_object.h), a virtual object
//   that answers any call from another sender (adaptor methods, Properties Get/Set/GetAll,
//   Introspect) with org.freedesktop.DBus.Error.AccessDenied before the object is touched.
//   Qt's own export does not tell who reads or writes a property, so ClientObject dispatches
//   its owner's calls to the adaptors itself: slots take their arguments by value or const
//   reference and answer with their return value; Set takes only the property's own D-Bus
//   type. Its signals are emitted on its own path (signal_relay.h); a client listens on the
//   path it was given.
//
// Release and the end of the process
//   An object is released by ReleaseObject or when its client leaves the bus (crash included).
//   idle() is emitted when the last object has gone, or when no object was created within the
//   start-up grace time after activation; busLost() when the bus connection dropped. The server
//   decides when to end (fetchling at once, a server with a pending job after it) and then calls
//   retire(): the well-known name is given up, so the next client activates a fresh process,
//   calls that were already on their way are still served, and retired() follows once no object
//   is left; quit on retired(). Released objects are deleted from the event loop, never inside a
//   running handler.
//
// Calls never block past the bus time-out: long work is started by a call and reported by a
// signal. Servers never raise across the bus; they set their error texts and emit their event.
// Client side: RemoteObject (remote_object.h) under a proxy with the server class's interface
// (an abstract base both derive from, see download/web_download_api.h). Client calls block
// without running events; signals reach the proxy from the event loop.

#include "platform/dbus/client_object.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace korvian::dbus {

// The name of the factory interface every server exports.
inline constexpr char kFactoryInterface[] = "org.korvian.Server";

// "/org/korvian/Fetchling" for "org.korvian.Fetchling".
QString factoryPath(const QString& serviceName);

// The bus a server answers on: the bus that activated it, else the session bus.
QDBusConnection serverBus();

class ServerHost : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Server")

 public:
  using Factory = std::function<std::unique_ptr<QObject>()>;

  ServerHost(const QDBusConnection& bus, const QString& serviceName, QObject* parent = nullptr);
  ~ServerHost() override;
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;

  // Makes className creatable; the factory builds one object with its adaptor.
  void addClass(const QString& className, Factory factory);
  // How long a server waits for its first object before it reports idle (default 60 s).
  void setStartupGraceMs(int ms) { startupGraceMs_ = ms; }
  // Exports the factory and takes the well-known name. False, with the reason, when either fails.
  bool start(QString* error);
  // Gives up the well-known name; retired() follows once queued calls are served and no object
  // is left (again after the next idle() when one was created meanwhile).
  void retire();

  // Objects on the bus; released ones still finishing their job or a call.
  int objectCount() const { return static_cast<int>(objects_.size()); }
  int retiringCount() const { return static_cast<int>(retiring_.size()); }

  // Exported members (the factory interface).
 public slots:
  Q_SCRIPTABLE QDBusObjectPath CreateObject(const QString& className);
  Q_SCRIPTABLE void ReleaseObject(const QDBusObjectPath& path);

 signals:
  void idle();
  void retired();
  void busLost();

 private:
  void watchClient(const QString& owner);
  void releaseClient(const QString& owner);
  void release(std::map<QString, std::unique_ptr<ClientObject>>::iterator entry);
  void checkBus();
  bool nothingLeft() const;

  QDBusConnection bus_;
  QString serviceName_;
  QString rootPath_;
  std::map<QString, Factory> factories_;
  std::map<QString, std::unique_ptr<ClientObject>> objects_;  // by path
  std::map<QString, std::unique_ptr<ClientObject>> retiring_;  // released, by path
  QDBusServiceWatcher clientWatcher_;
  QTimer startupTimer_;
  QTimer busCheckTimer_;
  int startupGraceMs_ = 60000;
  bool nameOwned_ = false;
  quint64 nextObjectNumber_ = 1;
};

}  // namespace korvian::dbus
