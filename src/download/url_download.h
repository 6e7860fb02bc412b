#pragma once

#include "download/curl_handles.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSaveFile>
#include <QString>
#include <QTimer>

#include <functional>

namespace korvian {

// Whether the address is one UrlDownload fetches: http, https or ftp with a host.
bool isDownloadableAddress(const QString& address);

// How a download ended. apiCode is the transfer library's result, moduleError the server's
// status code (HTTP or FTP) where there was one.
struct DownloadOutcome {
  bool ok = false;
  int apiCode = 0;
  int moduleError = 0;
  QString description;
};

// Downloads one http, https or ftp address into a file without blocking the event loop. The
// bytes go to a temporary file beside the target, which replaces the target only when the
// download is complete and not empty; otherwise the target stays as it was. A download larger
// than maxBytes fails, and so does one that breaks the time limits. Redirects from an https
// address stay on https; from http they may go to http or https. A redirect elsewhere fails
// with the address it led to.
class UrlDownload : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const DownloadOutcome&)>;

  UrlDownload(const QString& url, const QString& targetFile, qint64 maxBytes,
              TransferLimits limits = TransferLimits{});
  ~UrlDownload() override;

  // Starts the download. done runs later from the event loop, never inside start(); the
  // object may be deleted inside done.
  void start(Done done);

 private:
  void poll();
  DownloadOutcome outcome(CURLcode result);
  bool redirected() const;
  void finish(const DownloadOutcome& outcome);
  static size_t write(char* data, size_t size, size_t count, void* self);

  QString url_;
  QSaveFile file_;
  qint64 maxBytes_;
  TransferLimits limits_;
  qint64 received_ = 0;
  bool tooLarge_ = false;
  Done done_;
  CurlEasy transfer_;
  CurlMulti multi_;
  CurlList headers_;
  QTimer pollTimer_;
  QElapsedTimer running_;  // from the hand-over to libcurl, so never shorter than its own clock
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace korvian
