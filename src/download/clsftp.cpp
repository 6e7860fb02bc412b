/*
 * Runs FTP operations through one libcurl easy handle that lives from Connect to Disconnect. An
 * operation turns the remote name into an absolute path, calls prepare to reset and refill the
 * handle, adds its own options and calls perform. Replies reach receiveResponse during perform and
 * end up, like local failures, in lastResponse_ and lastResponseCode_ for LastError. The current
 * folder is kept on this side, and requests carry absolute paths built from it.
 */
#include "download/clsftp.h"

#include "common/files/path_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace korvian {

namespace {

constexpr long kResponseTimeoutS = 60;
// Counted in bytes and applied before decoding, so an overlong reply line is cut in lastResponse_.
constexpr qsizetype kMaxResponseLength = 1024;

// CURLUSESSL_ALL makes the request fail with CURLE_USE_SSL_FAILED when TLS cannot be had, the
// result perform turns into its own message; CURLUSESSL_TRY goes on without TLS.
long curlTlsMode(FtpTlsMode mode) {
  switch (mode) {
    case FtpTlsMode::Required:
      return CURLUSESSL_ALL;
    case FtpTlsMode::Off:
      return CURLUSESSL_NONE;
    case FtpTlsMode::Try:
      break;
  }
  return CURLUSESSL_TRY;
}

// A name that would end or split an FTP command line.
bool breaksCommandLine(const QString& name) {
  return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) ||
         name.contains(QChar(0));
}

}  // namespace

clsFTP::~clsFTP() { Disconnect(); }

bool clsFTP::Connect(const QString& strUsername, const QString& strPassword) {
  Disconnect();
  // The server and port are checked here, before a session exists, because prepare passes on the
  // result of url without testing it for emptiness.
  if (url(QString(), true).isEmpty()) {
    fail(QStringLiteral("No valid server name or port"));
    return false;
  }
  session_ = newCurlEasy();
  user_ = strUsername.toUtf8();
  password_ = strPassword.toUtf8();
  // Stands in as the folder when the server reports no absolute entry path after the login.
  currentDirectory_ = QStringLiteral("/");
  if (!prepare(QString(), true)) return false;
  // Without a body the request ends after the login; otherwise libcurl would list the folder.
  curl_easy_setopt(session_.get(), CURLOPT_NOBODY, 1L);
  if (!perform()) {
    // The session and credentials go, but lastResponse_ stays, so LastError can still explain the
    // failed login.
    session_.reset();
    forgetCredentials();
    currentDirectory_.clear();
    return false;
  }
  // The string belongs to the curl handle, so it is copied into currentDirectory_ while the
  // session is alive.
  const char* entryPath = nullptr;
  if (curl_easy_getinfo(session_.get(), CURLINFO_FTP_ENTRY_PATH, &entryPath) == CURLE_OK &&
      entryPath != nullptr && entryPath[0] == '/') {
    currentDirectory_ = QDir::cleanPath(QString::fromUtf8(entryPath));
  }
  return true;
}

bool clsFTP::Disconnect() {
  if (!session_) return false;
  session_.reset();
  forgetCredentials();
  currentDirectory_.clear();
  return true;
}

QString clsFTP::LastError(qint32& errorId) const {
  errorId = lastResponseCode_;
  return lastResponse_;
}

// Has no result of its own: a failure shows in LastError and in the unchanged CurrentDirectory.
// The folder is tried out by a request without a body whose URL ends in "/", which makes libcurl
// enter it.
void clsFTP::setCurrentDirectory(const QString& directory) {
  const QString path = absolutePath(directory);
  if (path.isEmpty() || !prepare(path, true)) return;
  curl_easy_setopt(session_.get(), CURLOPT_NOBODY, 1L);
  if (perform()) currentDirectory_ = path;
}

bool clsFTP::Directory_Create(const QString& strDirectoryName) {
  const QString path = absolutePath(strDirectoryName);
  return !path.isEmpty() && runCommands({QStringLiteral("MKD ") + path});
}

bool clsFTP::File_Upload(const QString& strLocalFile, const QString& strRemoteFile) {
  const QString path =
      absolutePath(strRemoteFile.isEmpty() ? NurDateiname(strLocalFile) : strRemoteFile);
  if (path.isEmpty()) return false;
  // Opened before the request, so an unreadable file fails without any traffic. It must stay open
  // until perform returns, since readFile reads from it; the next prepare clears the pointer left
  // in the handle.
  QFile local(strLocalFile);
  if (!local.open(QIODevice::ReadOnly)) {
    fail(QStringLiteral("Cannot read %1: %2").arg(strLocalFile, local.errorString()));
    return false;
  }
  if (!prepare(path, false)) return false;
  CURL* handle = session_.get();
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, &clsFTP::readFile);
  curl_easy_setopt(handle, CURLOPT_READDATA, &local);
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(local.size()));
  return perform();
}

// RNTO is valid only straight after RNFR on the same connection, so both go out in one command
// list. Each name is resolved against the current folder by itself.
bool clsFTP::File_Rename(const QString& strExistingFile, const QString& strNewFile) {
  const QString from = absolutePath(strExistingFile);
  const QString to = absolutePath(strNewFile);
  return !from.isEmpty() && !to.isEmpty() &&
         runCommands({QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
}

bool clsFTP::File_Download(const QString& strRemoteFile, const QString& strLocalFile,
                           bool bAbortIfLocalExists) {
  const QString path = absolutePath(strRemoteFile);
  if (path.isEmpty()) return false;
  if (bAbortIfLocalExists && QFileInfo::exists(strLocalFile)) {
    fail(QStringLiteral("%1 exists already").arg(strLocalFile));
    return false;
  }
  // QSaveFile collects the data in a temporary file and puts it in place on commit; the early
  // returns below drop it and leave an existing local file as it was.
  QSaveFile local(strLocalFile);
  if (!local.open(QIODevice::WriteOnly)) {
    fail(QStringLiteral("Cannot write %1: %2").arg(strLocalFile, local.errorString()));
    return false;
  }
  if (!prepare(path, false)) return false;
  curl_easy_setopt(session_.get(), CURLOPT_WRITEFUNCTION, &clsFTP::writeFile);
  curl_easy_setopt(session_.get(), CURLOPT_WRITEDATA, &local);
  if (!perform()) return false;
  if (!local.commit()) {
    fail(QStringLiteral("Cannot write %1: %2").arg(strLocalFile, local.errorString()));
    return false;
  }
  return true;
}

bool clsFTP::File_Delete(const QString& strRemoteFile) {
  const QString path = absolutePath(strRemoteFile);
  return !path.isEmpty() && runCommands({QStringLiteral("DELE ") + path});
}

bool clsFTP::Directory_Remove(const QString& strRemoteDirectory) {
  const QString path = absolutePath(strRemoteDirectory);
  return !path.isEmpty() && runCommands({QStringLiteral("RMD ") + path});
}

// The qualified name selects the free function; unqualified, the call would find this method again
// and recurse.
QString clsFTP::NurDateiname(const QString& Ladename) { return korvian::NurDateiname(Ladename); }

// Joining may double a slash or leave dots, which cleanPath removes: "/home/a" with "../b/./c"
// gives "/home/b/c", and "/" with "system/" gives "/system".
QString clsFTP::ResolvePath(const QString& current, const QString& name) {
  return QDir::cleanPath(name.startsWith(QLatin1Char('/')) ? name
                                                           : current + QLatin1Char('/') + name);
}

bool clsFTP::prepare(const QString& remotePath, bool isDirectory) {
  if (!session_) {
    fail(QStringLiteral("Not connected"));
    return false;
  }
  CURL* handle = session_.get();
  // The reset drops the previous request's options, including pointers to its local file, but
  // keeps live connections. Options for a single operation must therefore be set after prepare,
  // never before it.
  curl_easy_reset(handle);
  // libcurl copies string options, so the temporary URL may end with this statement.
  curl_easy_setopt(handle, CURLOPT_URL, url(remotePath, isDirectory).constData());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(handle, CURLOPT_USERNAME, user_.constData());
  curl_easy_setopt(handle, CURLOPT_PASSWORD, password_.constData());
  curl_easy_setopt(handle, CURLOPT_USE_SSL, curlTlsMode(tlsMode_));
  // Setting a port address switches to active mode; "-" lets libcurl use the address of the
  // control connection.
  if (!passive_) curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, binary_ ? 0L : 1L);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &clsFTP::receiveResponse);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
  setTransferBounds(handle, errorBuffer_, TransferLimits{});
  curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
  if (stop_.stop_possible()) {
    // Progress callbacks are off by default, so checkStop would not be called without this.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &clsFTP::checkStop);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
  }
  return true;
}

// Runs the request set up by prepare and makes sure that a failure leaves a reason for LastError.
bool clsFTP::perform() {
  if (stop_.stop_requested()) {
    fail(QStringLiteral("Cancelled"));
    return false;
  }
  // Both are cleared so that a reply or error text from an earlier request cannot be taken for the
  // reason of this one.
  responseSeen_ = false;
  errorBuffer_[0] = '\0';
  const CURLcode result = curl_easy_perform(session_.get());
  if (result == CURLE_OK) return true;
  if (result == CURLE_ABORTED_BY_CALLBACK) {
    fail(QStringLiteral("Cancelled"));
    return false;
  }
  if (result == CURLE_USE_SSL_FAILED) {
    fail(QStringLiteral("The server does not offer TLS; nothing was sent"));
    // Set after fail, which puts the code to 0.
    lastResponseCode_ = result;
    return false;
  }
  // A failure after a positive reply (or none) is explained by the transfer library.
  if (!responseSeen_ || lastResponseCode_ < 400) {
    // A refused login keeps the server's 530 and its text, whereas a connection that was never
    // made has no reply and takes libcurl's text and number.
    lastResponse_ = QString::fromUtf8(errorBuffer_[0] != '\0' ? errorBuffer_
                                                              : curl_easy_strerror(result));
    lastResponseCode_ = result;
  }
  return false;
}

// Sends raw commands in order after the login, with no transfer following them. The URL names the
// login folder, so the commands have to carry absolute paths.
bool clsFTP::runCommands(const QStringList& commands) {
  if (!prepare(QString(), true)) return false;
  const CurlList list = curlList(commands);
  curl_easy_setopt(session_.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(session_.get(), CURLOPT_QUOTE, list.get());
  const bool done = perform();
  // libcurl keeps only the pointer to the list, which is freed on return, so the option is cleared
  // first.
  curl_easy_setopt(session_.get(), CURLOPT_QUOTE, nullptr);
  return done;
}

// Records the reason itself, so callers only have to stop on an empty result.
QString clsFTP::absolutePath(const QString& name) {
  if (!session_) {
    fail(QStringLiteral("Not connected"));
    return {};
  }
  if (name.isEmpty() || breaksCommandLine(name)) {
    fail(QStringLiteral("Invalid remote name"));
    return {};
  }
  return ResolvePath(currentDirectory_, name);
}

// Empty for an unusable host or port. The file "/inbox/a b" becomes "/%2Finbox/a%20b" after the
// host and port; a folder also gets a closing "/", without which libcurl would take its last
// segment for a file.
QByteArray clsFTP::url(const QString& remotePath, bool isDirectory) const {
  QUrl base;
  base.setScheme(QStringLiteral("ftp"));
  base.setHost(server_, QUrl::StrictMode);
  if (base.host().isEmpty() || !base.isValid() || port_ < 1 || port_ > 65535) return {};
  base.setPort(port_);
  QByteArray text = base.toEncoded() + '/';
  // Path segments are taken relative to the login folder; "%2F" makes the first one absolute.
  const QStringList segments = remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (remotePath.startsWith(QLatin1Char('/'))) text += "%2F";
  for (qsizetype i = 0; i < segments.size(); ++i) {
    if (i > 0) text += '/';
    // Encoding each segment by itself keeps characters such as "?" or "#" in a name from being
    // read as URL syntax.
    text += QUrl::toPercentEncoding(segments[i]);
  }
  if (isDirectory && !remotePath.isEmpty()) text += '/';
  return text;
}

void clsFTP::forgetCredentials() {
  // The bytes are overwritten before clear, which by itself would only release them.
  user_.fill('\0');
  password_.fill('\0');
  user_.clear();
  password_.clear();
}

// Code 0 marks a reason found on this side, apart from reply codes and libcurl's error numbers.
void clsFTP::fail(const QString& reason) {
  lastResponse_ = reason;
  lastResponseCode_ = 0;
}

size_t clsFTP::receiveResponse(char* data, size_t size, size_t count, void* self) {
  // libcurl hands over one complete reply line per call.
  auto* ftp = static_cast<clsFTP*>(self);
  const size_t length = size * count;
  const QString line =
      QString::fromUtf8(data, static_cast<qsizetype>(std::min<size_t>(length, kMaxResponseLength)))
          .trimmed();
  if (line.isEmpty()) return length;
  ftp->lastResponse_ = line;
  // "550 Not found" gives 550; a line that does not begin with a number gives 0. Later lines
  // replace earlier ones, so the last reply of a request remains.
  ftp->lastResponseCode_ = line.left(3).toInt();
  ftp->responseSeen_ = true;
  // The full length is returned even when the text was cut, because libcurl treats any other count
  // as an error.
  return length;
}

// Returning 0 tells libcurl that the file has ended, so a read error needs the separate abort
// value.
size_t clsFTP::readFile(char* buffer, size_t size, size_t count, void* file) {
  const qint64 read = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
  return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// A count below the one offered makes libcurl fail the transfer, so File_Download never reaches
// commit after a failed write.
size_t clsFTP::writeFile(char* data, size_t size, size_t count, void* file) {
  const qint64 written =
      static_cast<QSaveFile*>(file)->write(data, static_cast<qint64>(size * count));
  return written < 0 ? 0 : static_cast<size_t>(written);
}

// A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which perform
// reports as "Cancelled".
int clsFTP::checkStop(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const clsFTP*>(self)->stop_.stop_requested() ? 1 : 0;
}

}  // namespace korvian
