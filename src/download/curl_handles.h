#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace korvian {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// A new easy handle; libcurl is initialised once per process on first use.
CurlEasy newCurlEasy();
CurlMulti newCurlMulti();
// The lines as a libcurl string list (UTF-8).
CurlList curlList(const QStringList& lines);

// How long a transfer may take. A transfer fails when it cannot connect within connectSeconds,
// when it moves fewer than lowSpeedBytesPerSecond for lowSpeedSeconds in a row, or when the
// whole of it takes longer than totalSeconds.
struct TransferLimits {
  long connectSeconds = 30;
  long lowSpeedBytesPerSecond = 256;
  long lowSpeedSeconds = 60;
  long totalSeconds = 300;
};

// What every transfer of ours sets: the limits above, no signals, and the buffer
// (CURL_ERROR_SIZE bytes) that receives the error text.
void setTransferBounds(CURL* handle, char* errorBuffer, const TransferLimits& limits);

// The reason of a transfer that ended on a limit (CURLE_OPERATION_TIMEDOUT), in words of the
// limit that ended it; elapsedSeconds is the transfer's total time.
QString timeLimitText(const TransferLimits& limits, double elapsedSeconds);

}  // namespace korvian
