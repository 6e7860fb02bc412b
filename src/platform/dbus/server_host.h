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
//   The server class is a plain QObject (tested in-process) that implements an abstract
//   interface class, and the client's proxy implements it too. That interface class is the one
//   description of the D-Bus interface: it carries Q_CLASSINFO("D-Bus Interface",
//   "org.korvian.<Server>.<Class>"), Q_PROPERTY lines for the properties clients use, the
//   methods they call as public slots and the events as signals; those members, and no member of
//   the server class itself, are exported (download/web_download_api.h). The proxy forwards the
//   same members through remote_members.h, so the compiler checks every name and type against
//   the interface class (name each Q_PROPERTY like its getter). A class that cannot carry the interface itself may have a
//   QDBusAbstractAdaptor child with that class info instead, whose own members are exported (the
//   probe server's ProbeAdaptor).
//   In main(): runServerProcess() (server_process.h) does what follows, given the classes:
//              ServerHost host(serverBus(), "org.korvian.<Server>");
//              host.setConnectAgain(&connectServerBusAgain);
//              host.addClass("<Class>", [] { return std::make_unique<Class>(...); });
//              connect idle() (to retire() when nothing keeps the server), retired() and
//              busLost() to quit; host.start(&error). fetchling_main.cpp is the smallest
//              example, platform/dbus/testing/probe.h shows every kind of member.
//
// Factory and object paths
//   ServerHost exports "org.korvian.Server" at "/org/korvian/<Server>" with
//     CreateObject(s className) -> o path    a new object for the calling client, at
//                                            "/org/korvian/<Server>/<Class>/<n>"
//     ReleaseObject(o path)                  only the creating client may release it
//     CreateNumberedObject(s className, u number) -> o path
//                                            CreateObject for a call the client numbers (its
//                                            numbers never repeat), so that after a cut
//     CollectCreated(u number) -> o path     answers it again: the object made for that
//                                            call, once (or NoReplyKept: none was made)
//     ForgetCreated(u number)                releases that object, or drops its creation
//                                            still waiting: the client gave the call up
//   A client process keeps at most kMaxObjectsPerClient objects, over all its connections (the
//   bus tells the process id of a connection: GetConnectionUnixProcessID, asked without waiting
//   when a connection creates its first object, whose reply follows the answer); CreateObject
//   past that is refused with org.freedesktop.DBus.Error.LimitsExceeded. A property takes a
//   text of at most kMaxPropertyTextChars (adaptor_properties.h); a server class refuses what is
//   longer than its value can mean (a path longer than the system takes), and that Set is
//   answered with org.freedesktop.DBus.Error.InvalidArgs and the reason (refuseValue()). An
//   error text repeats what a caller sent only as an excerpt (textExcerpt()), so no reply
//   outgrows its call.
//   Each object belongs to the client (unique bus name) that created it, and no other client
//   reaches it: the object is registered as a ClientObject (client_object.h), a virtual object
//   that answers any call from another sender (adaptor methods, Properties Get/Set/GetAll,
//   Introspect) with org.freedesktop.DBus.Error.AccessDenied before the object is touched.
//   Its signals are sent from its own path to its owner alone; a client listens on the path it
//   was given.
//
// Members and their types
//   Slots take their arguments by value or const reference and answer with their return value.
//   A plain reference argument (ReCache(bool& SelfRun)) is an in/out pair: its value comes with
//   the call and goes back in the reply after the return value, so the proxy keeps the C++
//   signature. Integers of another width or sign are taken when the value fits (a client may
//   send an int for a byte). A property's Set takes the property's own type the same way.
//   Custom types (a structure, a list of them) need QDBusArgument operators and
//   qDBusRegisterMetaType in server and client before the first object is made (the probe's
//   Coordinate). A reply is limited to kMaxMessageBytes (message_size.h): a larger one is
//   answered with org.korvian.Error.TooLarge instead of costing the server its connection; send
//   bulk data in pieces or through a file. A call over that limit is refused the same way before
//   the object sees it, and a proxy does not send one. The server's connection reads no
//   further while the messages it holds unanswered reach kHeldMessageBytes (connection_limits.h):
//   a flood waits with the bus and is read as it is answered, other clients' calls in turn.
//
// Errors
//   A slot raises a numbered error by throwing VbError: the caller gets org.korvian.Error.Err
//   with the description and the number, which numberedErrorOf() turns back into the same
//   VbError. Any other exception is answered as org.korvian.Error.Failed with its text; no call
//   ends the server. Members whose callers expect an event instead (fetchling's jobs) keep
//   setting their error text and emitting it.
//
// Long members and jobs
//   No handler holds the server's loop for more than about 100 ms, or every other client waits.
//   A job runs in slices on the object's own timer (as the map server's JobTimer does), or on a
//   worker thread with its own database connections (as UploadJob does). A member that the caller
//   awaits while such a job runs (ImportOSM, ReOrgDB, CompactDir) takes its reply with
//   replyLater() (delayed_reply.h) and sends it, or an error, when the job ends; the loop serves
//   other calls, CreateObject included, meanwhile. A slot that lets events run (a nested loop)
//   is safe too, but must expect other calls of its own object inside it.
//
// Questions to the bus
//   No call on the server's thread waits for the bus: while the connection holds a flood that
//   only this thread lets go, the answer would wait behind it. The host follows the clients'
//   leaving by the bus's NameOwnerChanged signals, and asks whether a new client is still there,
//   and gives up its name, without waiting for the answer.
//
// Release and the end of the process
//   An object is released by ReleaseObject or when its client leaves the bus (crash included).
//   It goes off the bus at once (no further call reaches it); a server object that implements
//   ReleaseHook (release_hook.h) is told and may let its job finish or cancel it, saying done
//   when it has ended. The object is deleted, from the event loop, only once it has said done and
//   none of its calls runs (a slot that lets events run, a delayed reply not yet sent). What the
//   objects kept goes back to the system shortly after they are deleted (malloc_trim: a
//   client's texts lie below the allocator's mapping threshold, in the heap).
//   idle() is emitted when the last object has gone, retiring ones included, or when no object
//   was created within the start-up grace time after activation; busLost() when the bus is gone
//   (the connection dropped and connecting again fails) or the connection no longer reads (a
//   question to the bus every 2 s; its answer waits behind what the bus still delivers, so
//   while it is awaited, bytes read from the socket or work of Qt's D-Bus thread are a sign of
//   life: lost is a connection on which nothing moves, its unread bytes as they were (none, when
//   the bus stopped) and that thread idle, for the probe time-out, counted in the time the
//   server ran (bus_silence.h: a server stopped by SIGSTOP and continued looks again before it
//   gives up), and the server then ends, saying why on stderr.
//   The server decides when to end (at once, or after a job) and then calls retire(): the
//   well-known name is given up, so the next client activates a fresh process, calls that were
//   already on their way are still served, and retired() follows once no object is left; quit
//   on retired().
//
// Connecting again
//   No message a client sends may take a server off the bus, but one at the protocol's largest
//   size (128 MiB) reaches the server over that size once the bus has added the sender's name,
//   and libdbus, which takes nothing larger, closes the connection itself. The host hears of
//   that at once (libdbus's Disconnected signal; the bus check finds it too) and, while the bus
//   is there, connects again (setConnectAgain(); serverBus() then answers the new connection):
//   the same limits, the factory and every live object at its own path (paths keep their
//   numbers, objects their owners; released objects stay off the bus), the objects' signals and
//   the watch of the clients on the new connection, a question whether each client is still
//   there (one may have left meanwhile), and the well-known name taken back. Jobs run on (a map
//   import on its timer, a download on its thread). A call that was awaited on the closed
//   connection gets the bus's error (NoReply); its object hands its reply, when its job ends, to
//   the caller's Collect of that call after the caller has followed the server
//   (client_object.h), signals raised while the server is off the bus are held for the new
//   connection (signal_relay.h), an object whose CreateObject answer could not go is released
//   (a client that numbered its call collects the object it may have missed, or forgets it),
//   and a signal sent in the moment the connection closed is lost; anything that sends later
//   (signals, delayed replies of later calls, the bus check, a desktop notice) takes the new
//   connection. If a fresh server
//   has taken the well-known name meanwhile, this process serves its objects on its unique name
//   and retires as it does after idle.
//
// Client side
//   RemoteObject (remote_object.h) under a proxy that derives from the interface class (see
//   download/web_download_proxy.h). Calls and property access are sent
//   asynchronously and awaited with the client's event loop running, with a per-call time-out
//   (the bus's 25 s, or kNoTimeout for a member whose job runs for minutes); handlers that run
//   during the wait guard against re-entry. Signals reach the proxy from the event loop. The
//   proxy follows its server (server_follower.h): when the server's unique name leaves, the
//   name's next owner is the same server if it is the same process and answers the client at
//   the object's path, and calls and signals go on there (a call the bus could not deliver to
//   the old name is sent again once the server is found; a call awaited as its connection closed,
//   which the bus answers NoReply, is read or written again (a property) or its reply collected
//   from the object (any other member); a signal that comes from the new name before that is
//   lost). When the server process has ended (told at once), another process
//   holds the name or the object is gone there, or the server has not come back within
//   ServerFollower::kFollowTimeoutMs, the proxy turns that into its failure event (fetchling:
//   InetDownload 2 with the reason in ErrorTxt) and every later call fails at once; a new proxy
//   activates a new server. The follower never calls the well-known name, so it starts no
//   server.
//
// Tests
//   testing::PrivateSessionBus runs a bus of their own with the real session bus's limits that
//   activates servers from the build tree; what the servers write to stderr shows in the test
//   output. A server for tests only is declared with korvian_dbus_service(... TEST_ONLY), as the
//   probe server is (built with AddressSanitizer for the tests, plain for bench_dbus).

#include "platform/dbus/bus_silence.h"
#include "platform/dbus/client_object.h"
#include "platform/dbus/connection_activity.h"
#include "platform/dbus/server_bus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace korvian::dbus {

// The most objects of one server a client process keeps at a time, whatever connections it
// opens: more than a program needs, and a bound on what one client makes a server hold.
inline constexpr int kMaxObjectsPerClient = 16;

// The name of the factory interface every server exports.
inline constexpr char kFactoryInterface[] = "org.korvian.Server";

// "/org/korvian/Fetchling" for "org.korvian.Fetchling".
QString factoryPath(const QString& serviceName);

class ServerHost : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Server")

 public:
  using Factory = std::function<std::unique_ptr<QObject>()>;
  using Connector = std::function<QDBusConnection()>;

  ServerHost(const QDBusConnection& bus, const QString& serviceName, QObject* parent = nullptr);
  ~ServerHost() override;
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;

  // Makes className creatable; the factory builds one object with its adaptor.
  void addClass(const QString& className, Factory factory);
  // How long a server waits for its first object before it reports idle (default 60 s).
  void setStartupGraceMs(int ms) { startupGraceMs_ = ms; }
  // How long a question may stay unanswered while the connection reads nothing before busLost()
  // (default 20 s).
  void setBusProbeTimeoutMs(int ms) { busProbeTimeoutMs_ = ms; }
  // Makes a new connection to the same bus when the bus library has closed this one
  // (runServerProcess: connectServerBusAgain). Without it a closed connection is a lost bus.
  void setConnectAgain(Connector connectAgain) { connectAgain_ = std::move(connectAgain); }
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
  Q_SCRIPTABLE QDBusObjectPath CreateNumberedObject(const QString& className, uint number);
  Q_SCRIPTABLE QDBusObjectPath CollectCreated(uint number);
  Q_SCRIPTABLE void ForgetCreated(uint number);
  Q_SCRIPTABLE void ReleaseObject(const QDBusObjectPath& path);

 signals:
  void idle();
  void retired();
  void busLost();

 private slots:
  void connectionClosed();

 private:
  bool exportAll();
  bool connectAgain();
  void takeNameBack();
  void watchClient(const QString& owner);
  void askWhetherPresent(const QString& owner);
  void releaseClient(const QString& owner);
  void release(std::map<QString, std::unique_ptr<ClientObject>>::iterator entry);
  void checkBus();
  void probeBus();
  void loseBus(const char* why);
  int objectsOf(const QString& owner) const;
  int objectsOfProcess(const QString& process) const;
  void askProcessOf(const QString& owner);
  // Sends CreateObject's answer; an object whose answer cannot go (the connection the call came
  // on has closed, its caller told NoReply) is released, as its client never learns of it,
  // unless the client numbered the call and so collects it.
  void sendCreated(const QDBusConnection& connection, const QDBusMessage& answer);
  // CreateObject of a client; number 0 when the client does not number the call.
  void create(const QString& className, quint32 number);
  // The answer to a CreateObject call of owner, which runs in process: the new object's path,
  // or the error that refuses it.
  QDBusMessage answerCreate(const QDBusMessage& call, const QString& className, quint32 number,
                            const QString& owner, const QString& process);
  // Makes an object of className for owner (empty in-process), made for the owner's call of
  // that number, and exports it; empty when that fails. What the factory raises goes to the
  // caller.
  QString makeObject(const QString& className, const QString& owner, quint32 number = 0);
  // The owner's object made for its call of that number, not collected yet; objects_.end() when
  // there is none.
  std::map<QString, std::unique_ptr<ClientObject>>::iterator madeFor(const QString& owner,
                                                                     quint32 number);
  bool nothingLeft() const;
  QDBusMessage nameRelease() const;

  QDBusConnection bus_;
  Connector connectAgain_;
  int connectionNumber_ = 0;  // counts the connections, so a late answer on a closed one is ignored
  QString serviceName_;
  QString rootPath_;
  std::map<QString, Factory> factories_;
  std::map<QString, std::unique_ptr<ClientObject>> objects_;  // by path
  std::map<QString, std::unique_ptr<ClientObject>> retiring_;  // released, by path
  // The process of each client with objects ("process <pid>", or its unique name where the bus
  // does not tell), and the CreateObject calls of a client whose process the bus is asked for.
  struct PendingCreate {
    QDBusMessage call;
    QString className;
    quint32 number;
  };
  std::map<QString, QString> processOf_;
  std::map<QString, std::vector<PendingCreate>> waitingForProcess_;
  std::map<QString, int> making_;  // objects of a process whose factory runs
  QTimer trimTimer_;
  QDBusServiceWatcher clientWatcher_;
  QTimer startupTimer_;
  QTimer busCheckTimer_;
  int startupGraceMs_ = 60000;
  int busProbeTimeoutMs_ = 20000;
  bool probePending_ = false;
  QDBusPendingCall probe_{QDBusPendingCall::fromError(QDBusError())};
  bool busLost_ = false;
  ConnectionActivity lastLook_;
  BusSilence silence_;  // while a question to the bus waits
  QElapsedTimer clock_;
  bool nameOwned_ = false;
  quint64 nextObjectNumber_ = 1;
};

}  // namespace korvian::dbus
