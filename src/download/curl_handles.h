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

// What every transfer of ours sets: bounded waits for the connection and for a stalled
// transfer, no signals, and the buffer (CURL_ERROR_SIZE bytes) that receives the error text.
void setTransferBounds(CURL* handle, char* errorBuffer);

}  // namespace korvian
