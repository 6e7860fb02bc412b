/*
 * Runs small Python servers as child processes for the download tests. The factories http and ftp
 * put the options into the child's environment and pass the root folder as an argument; the
 * constructor then starts the script and blocks until it prints its port. That port is the whole
 * handshake: once it is read the server is bound, and a port of 0 marks a failed start. Tests
 * therefore check isRunning before they use url or port.
 */
#include "download/testing/local_servers.h"

#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"

#include <csignal>

namespace korvian::testing {

namespace {

// Each script binds port 0, prints the port it got and serves until it is ended.
// The HTTP server answers "<file>?chunked" without a Content-Length (chunked), "<file>?cut"
// with the whole length announced but the connection closed after half the body, and
// "<any>?trickle" with 2 bytes a second and "<any>?redirect=<address>" with a redirect there.
constexpr char kHttpScript[] = R"(
import functools, http.server, os, sys, time
class TestHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        request_log = os.environ.get("KORVIAN_TEST_HTTP_LOG")
        if request_log:
            with open(request_log, "a") as log:
                log.write(self.path + "\n")
        path, _, mode = self.path.partition("?")
        if mode == "trickle":
            return self.trickle()
        if mode.startswith("redirect="):
            self.send_response(302)
            self.send_header("Location", mode[len("redirect="):])
            self.send_header("Content-Length", "0")
            return self.end_headers()
        if mode not in ("chunked", "cut"):
            return super().do_GET()
        try:
            with open(self.translate_path(path), "rb") as file:
                body = file.read()
        except OSError:
            return self.send_error(404)
        self.protocol_version = "HTTP/1.1"
        self.close_connection = True
        self.send_response(200)
        self.send_header("Connection", "close")
        if mode == "chunked":
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(body), 65536):
                piece = body[start:start + 65536]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[:len(body) // 2])
    def trickle(self):
        self.send_response(200)
        self.send_header("Content-Length", "100000")
        self.end_headers()
        try:
            for _ in range(600):
                self.wfile.write(b"ab")
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass
handler = functools.partial(TestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// User, password and read limit come from the environment, and sys.argv[1] is the account's home.
// The throttling handler is installed only for a limit above 0. The port is flushed at once, since
// Python would otherwise buffer output to a pipe and the parent would wait in vain.
constexpr char kFtpScript[] = R"(
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(os.environ["KORVIAN_TEST_FTP_USER"], os.environ["KORVIAN_TEST_FTP_PASSWORD"],
                    sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0  # tests try wrong passwords on purpose
read_limit = int(os.environ.get("KORVIAN_TEST_FTP_READ_LIMIT", "0"))
if read_limit > 0:
    ThrottledDTPHandler.read_limit = read_limit
    FTPHandler.dtp_handler = ThrottledDTPHandler
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)";

}  // namespace

std::unique_ptr<LocalServer> LocalServer::http(const QString& rootFolder,
                                               const QString& requestLog) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without the variable the script writes no log. The child inherits the rest of the environment,
  // so one already set for the test process would take effect too.
  if (!requestLog.isEmpty()) environment.insert(QStringLiteral("KORVIAN_TEST_HTTP_LOG"), requestLog);
  return std::unique_ptr<LocalServer>(
      new LocalServer(QString::fromLatin1(kHttpScript), {rootFolder}, environment));
}

std::unique_ptr<LocalServer> LocalServer::ftp(const QString& rootFolder, const QString& user,
                                              const QString& password, int uploadBytesPerSecond) {
  // Starts from the system environment, because a process environment set on QProcess replaces the
  // inherited one and Python may need its paths.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("KORVIAN_TEST_FTP_USER"), user);
  environment.insert(QStringLiteral("KORVIAN_TEST_FTP_PASSWORD"), password);
  // Passed even when 0, which the script takes as no limit and which overrides an inherited value.
  environment.insert(QStringLiteral("KORVIAN_TEST_FTP_READ_LIMIT"),
                     QString::number(uploadBytesPerSecond));
  return std::unique_ptr<LocalServer>(
      new LocalServer(QString::fromLatin1(kFtpScript), {rootFolder}, environment));
}

LocalServer::LocalServer(const QString& script, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
  process_.setProcessEnvironment(environment);
  // Python's errors go straight to the test's own error output, which leaves standard output to
  // the port line.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // With "-c" the script text is sys.argv[0]'s place holder "-c", so the first of the arguments
  // becomes sys.argv[1].
  process_.start(QStringLiteral(KORVIAN_TEST_PYTHON), QStringList{QStringLiteral("-c"), script} + arguments);
  // A time-out, an early exit and a line that is not a number all end as 0, so one check covers
  // them. The line "54321" with its line end is trimmed and gives port 54321.
  const uint port = waitForLine(process_, eventWaitMs()) ? process_.readLine().trimmed().toUInt() : 0;
  if (port == 0 || port > 65535) {
    error_ = QStringLiteral("python3 server did not start: %1").arg(process_.errorString());
    return;
  }
  port_ = static_cast<quint16>(port);
}

LocalServer::~LocalServer() {
  // A process stopped by SIGSTOP does not act on a termination request until it continues, so a
  // held server is released first.
  hold(false);
  stopProcess(process_, ceilingMs(5000));
}

void LocalServer::hold(bool held) {
  // The state check matters: without a process processId() is 0, and kill with 0 would signal the
  // whole process group, the test included.
  if (process_.state() == QProcess::Running) ::kill(static_cast<pid_t>(process_.processId()), held ? SIGSTOP : SIGCONT);
}

QString LocalServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
}

}  // namespace korvian::testing
