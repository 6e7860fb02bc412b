#pragma once

// A private message bus with a python3-dbusmock object on it that logs every call.

#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace korvian::testing {

class DBusMockBus {
 public:
  explicit DBusMockBus(QString connectionName) : connectionName_(std::move(connectionName)) {}
  ~DBusMockBus() {
    QDBusConnection::disconnectFromBus(connectionName_);
    stopProcess(mock_, ceilingMs(5000));
    stopProcess(bus_, ceilingMs(5000));
  }
  DBusMockBus(const DBusMockBus&) = delete;
  DBusMockBus& operator=(const DBusMockBus&) = delete;

  // Starts the bus daemon; false when it did not come up.
  bool start() {
    if (!folder_.isValid()) return false;
    bus_.setProgram("dbus-daemon");
    bus_.setArguments({"--session", "--nofork", "--print-address"});
    bus_.start();
    if (!waitForLine(bus_, eventWaitMs())) return false;
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    return true;
  }

  // The bus's address, for further connections of the test.
  const QString& address() const { return address_; }

  QDBusConnection connection() const {
    return QDBusConnection::connectToBus(address_, connectionName_);
  }

  // Starts the mock (the Debian python, which carries python3-dbusmock) with `arguments` after
  // the log option, and waits until `service` is on the bus.
  bool startMock(const QString& service, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    mock_.setProcessEnvironment(environment);
    mock_.start("/usr/bin/python3",
                QStringList{"-m", "dbusmock", "--session", "-l", logPath()} + arguments);
    QDBusConnection bus = connection();
    const QDeadlineTimer deadline(eventWaitMs());
    while (!bus.interface()->isServiceRegistered(service).value()) {
      if (deadline.hasExpired() || mock_.state() == QProcess::NotRunning) return false;
      QThread::msleep(20);
    }
    return true;
  }

  // Gives the mock object a method (python `code` as its body).
  bool addMethod(const QString& service, const QString& path, const QString& interface,
                 const QString& name, const QString& in, const QString& out,
                 const QString& code) const {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Mock",
                                                       "AddMethod");
    call << interface << name << in << out << code;
    return connection().call(call, QDBus::Block, korvian::testing::eventWaitMs()).type() == QDBusMessage::ReplyMessage;
  }

  // The logged calls, one list of words per call: method name first, then the arguments.
  QList<QStringList> loggedCalls() const {
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      QStringList words = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
      if (words.size() > 1) calls.append(words.mid(1));
    }
    return calls;
  }

 private:
  QString logPath() const { return folder_.filePath("calls.log"); }

  QString connectionName_;
  QTemporaryDir folder_;
  QProcess bus_;
  QProcess mock_;
  QString address_;
};

}  // namespace korvian::testing
