#include "download/curl_handles.h"

namespace korvian {

namespace {

constexpr long kConnectTimeoutS = 30;
constexpr long kStallTimeS = 60;

void initialiseCurl() {
  static const bool initialised = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialised;
}

}  // namespace

CurlEasy newCurlEasy() {
  initialiseCurl();
  return CurlEasy(curl_easy_init());
}

CurlMulti newCurlMulti() {
  initialiseCurl();
  return CurlMulti(curl_multi_init());
}

CurlList curlList(const QStringList& lines) {
  curl_slist* list = nullptr;
  for (const QString& line : lines) {
    curl_slist* longer = curl_slist_append(list, line.toUtf8().constData());
    if (longer == nullptr) break;
    list = longer;
  }
  return CurlList(list);
}

void setTransferBounds(CURL* handle, char* errorBuffer) {
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallTimeS);
}

}  // namespace korvian
