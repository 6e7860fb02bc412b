/*
 * Drives one libcurl transfer from a Qt timer and streams the body into a QSaveFile. After start
 * has set up the handles, poll advances the transfer, and libcurl calls write from within it for
 * each piece of data. When libcurl reports the end, outcome turns its result into a
 * DownloadOutcome and finish commits or discards the file. Early failures in start take the same
 * way through finish, so done is always called from the event loop.
 */
#include "download/url_download.h"

#include <QUrl>

namespace korvian {

namespace {

constexpr int kPollIntervalMs = 10;
constexpr long kMaxRedirects = 10;
constexpr char kProtocols[] = "http,https,ftp";
// Where a redirect may lead: never from https to a weaker scheme.
constexpr char kRedirectsFromHttps[] = "https";
constexpr char kRedirectsFromOthers[] = "http,https";
constexpr char kUserAgent[] = "Korvian-Fetchling/1.0";

}  // namespace

bool isDownloadableAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
          scheme == QLatin1String("ftp"));
}

UrlDownload::UrlDownload(const QString& url, const QString& targetFile, qint64 maxBytes,
                         TransferLimits limits)
    : url_(url), file_(targetFile), maxBytes_(maxBytes), limits_(limits) {
  pollTimer_.setInterval(kPollIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, &UrlDownload::poll);
}

UrlDownload::~UrlDownload() {
  // The transfer must leave the multi handle before either is freed. Both are still null when
  // start was not called or failed early.
  if (multi_ && transfer_) curl_multi_remove_handle(multi_.get(), transfer_.get());
}

void UrlDownload::start(Done done) {
  done_ = std::move(done);
  // Checked before the file is opened, so a refused address leaves nothing on disk.
  if (!isDownloadableAddress(url_)) {
    finish({false, CURLE_UNSUPPORTED_PROTOCOL, 0,
            QStringLiteral("Only http, https and ftp addresses can be downloaded")});
    return;
  }
  if (!file_.open(QIODevice::WriteOnly)) {
    finish({false, CURLE_WRITE_ERROR, 0,
            QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString())});
    return;
  }
  transfer_ = newCurlEasy();
  multi_ = newCurlMulti();
  headers_ = curlList({QStringLiteral("Cache-Control: no-cache"), QStringLiteral("Pragma: no-cache")});
  CURL* handle = transfer_.get();
  // libcurl copies string options, so the temporary UTF-8 text may end with this statement.
  curl_easy_setopt(handle, CURLOPT_URL, url_.toUtf8().constData());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kProtocols);
  const bool https = QUrl(url_).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, https ? kRedirectsFromHttps : kRedirectsFromOthers);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  // An HTTP status of 400 or more becomes an error, which keeps a server's error page from being
  // saved as the download.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  // Lets libcurl refuse a file whose announced size is too large; write() counts the bytes itself
  // for bodies without a known length.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  // libcurl does not copy this list, so headers_ is a member and lives as long as the transfer.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &UrlDownload::write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
  setTransferBounds(handle, errorBuffer_, limits_);
  running_.start();
  curl_multi_add_handle(multi_.get(), handle);
  // From here the transfer moves only in poll(), so the thread's event loop must run.
  pollTimer_.start();
}

void UrlDownload::poll() {
  int running = 0;
  curl_multi_perform(multi_.get(), &running);
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The result is copied first because removing the handle invalidates the message.
    const CURLcode result = message->data.result;
    curl_multi_remove_handle(multi_.get(), transfer_.get());
    finish(outcome(result));
    return;
  }
}

DownloadOutcome UrlDownload::outcome(CURLcode result) {
  long status = 0;
  curl_easy_getinfo(transfer_.get(), CURLINFO_RESPONSE_CODE, &status);
  const int serverCode = static_cast<int>(status);
  // Comes before the write error: when write() refuses a piece for its size, libcurl reports
  // CURLE_WRITE_ERROR, and only tooLarge_ tells that from a full disk. A limit of 5242880 bytes is
  // shown as 5 MB.
  if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
    return {false, CURLE_FILESIZE_EXCEEDED, serverCode,
            QStringLiteral("The download is larger than the limit of %1 MB")
                .arg(static_cast<double>(maxBytes_) / (1024.0 * 1024.0))};
  }
  if (result == CURLE_WRITE_ERROR) {
    return {false, result, serverCode,
            QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString())};
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // libcurl's total time ends at its last progress update, which can be short of the limit
    // that ended the transfer; the time since the hand-over is not.
    const double elapsedSeconds = static_cast<double>(running_.elapsed()) / 1000.0;
    return {false, result, serverCode, timeLimitText(limits_, elapsedSeconds)};
  }
  // start() has already checked the first address, so this result after a redirect means that the
  // new address has a scheme not allowed there.
  if (result == CURLE_UNSUPPORTED_PROTOCOL && redirected()) {
    char* address = nullptr;
    curl_easy_getinfo(transfer_.get(), CURLINFO_EFFECTIVE_URL, &address);
    return {false, result, serverCode,
            QStringLiteral("The server redirected to an unsafe address: %1")
                .arg(QString::fromUtf8(address != nullptr ? address : ""))};
  }
  if (result != CURLE_OK) {
    // The buffer holds the detailed message; the general text for the code stands in when libcurl
    // left it empty.
    return {false, result, serverCode,
            QString::fromUtf8(errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(result))};
  }
  // An empty body fails although apiCode stays CURLE_OK, so callers must go by ok and not by the
  // code.
  if (received_ == 0) {
    return {false, CURLE_OK, serverCode, QStringLiteral("The server sent no data")};
  }
  return {true, CURLE_OK, serverCode, QString()};
}

bool UrlDownload::redirected() const {
  long redirects = 0;
  curl_easy_getinfo(transfer_.get(), CURLINFO_REDIRECT_COUNT, &redirects);
  return redirects > 0;
}

void UrlDownload::finish(const DownloadOutcome& result) {
  pollTimer_.stop();
  DownloadOutcome reported = result;
  if (file_.isOpen()) {
    if (!result.ok) {
      file_.cancelWriting();
      file_.commit();  // discards the temporary file
    } else if (!file_.commit()) {
      reported = {false, CURLE_WRITE_ERROR, result.moduleError,
                  QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString())};
    }
  }
  // Deferred so that done never runs inside start() or poll(). Deleting the object before then
  // drops the call. done_ is moved into a local first, since done may delete this object and would
  // otherwise destroy the function while it runs.
  QTimer::singleShot(0, this, [this, reported] {
    const Done done = std::move(done_);
    if (done) done(reported);
  });
}

// Called by libcurl with the object given as CURLOPT_WRITEDATA. Returning less than the offered
// length ends the transfer.
size_t UrlDownload::write(char* data, size_t size, size_t count, void* self) {
  auto* download = static_cast<UrlDownload*>(self);
  const auto length = static_cast<qint64>(size * count);
  // The whole piece is checked before it is written: with a limit of 100 and 90 bytes received, 10
  // more pass but 20 are refused.
  if (download->received_ + length > download->maxBytes_) {
    download->tooLarge_ = true;
    return 0;
  }
  if (download->file_.write(data, length) != length) return 0;
  download->received_ += length;
  return static_cast<size_t>(length);
}

}  // namespace korvian
