#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

#include <memory>

namespace korvian::testing {

// A server for tests on 127.0.0.1 at a free port, run by python3 until the object ends.
class LocalServer {
 public:
  // Serves the files of rootFolder over HTTP (a missing file answers 404). "<file>?chunked"
  // sends a file without Content-Length, "<file>?cut" closes the connection after half of it,
  // "<any>?trickle" sends 2 bytes a second for ten minutes, "<any>?redirect=<address>" answers
  // with a redirect there.
  // With a requestLog file, the path of every request is appended to it as a line.
  static std::unique_ptr<LocalServer> http(const QString& rootFolder,
                                           const QString& requestLog = QString());
  // An FTP server with one account whose home is rootFolder (full rights); it takes uploads at
  // no more than uploadBytesPerSecond (0: as fast as they come).
  static std::unique_ptr<LocalServer> ftp(const QString& rootFolder, const QString& user,
                                          const QString& password, int uploadBytesPerSecond = 0);

  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // False, with the reason in error(), when the server did not come up.
  bool isRunning() const { return port_ != 0; }
  const QString& error() const { return error_; }
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>/<path>"
  QString url(const QString& path) const;
  // Stops the server (SIGSTOP) or lets it go on: its connections stay open, but it takes and
  // sends nothing meanwhile, so that what it serves stays unfinished while a test looks.
  void hold(bool held);

 private:
  LocalServer(const QString& script, const QStringList& arguments,
              const QProcessEnvironment& environment);

  QProcess process_;
  quint16 port_ = 0;
  QString error_;
};

// A port on 127.0.0.1 that refuses connections while the object lives: it is bound, so no other
// server can take it, but never listens.
class RefusingPort {
 public:
  RefusingPort() { socket_.bind(QHostAddress::LocalHost, 0); }
  quint16 port() const { return socket_.localPort(); }

 private:
  QTcpSocket socket_;
};

}  // namespace korvian::testing
