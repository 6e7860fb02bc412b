/*
 * Creates libcurl handles and lists that free themselves, and holds the limits and the timeout
 * wording that transfers share. Both handle factories go through initialiseCurl first.
 */
#include "download/curl_handles.h"

namespace korvian {

namespace {

void initialiseCurl() {
  // A local static is initialised once even when several threads arrive together, so
  // curl_global_init runs a single time.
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
    // On failure the append returns null and leaves the old list intact, so the lines gathered so
    // far are still owned and freed.
    if (longer == nullptr) break;
    list = longer;
  }
  return CurlList(list);
}

void setTransferBounds(CURL* handle, char* errorBuffer, const TransferLimits& limits) {
  // libcurl keeps this pointer, so the buffer must outlive its use by the handle.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalSeconds);
}

QString timeLimitText(const TransferLimits& limits, double elapsedSeconds) {
  // With the default limits, 300.2 s names the total limit and 75 s the low speed.
  if (limits.totalSeconds > 0 && elapsedSeconds >= static_cast<double>(limits.totalSeconds)) {
    return QStringLiteral("The transfer did not end within its time limit of %1 s")
        .arg(limits.totalSeconds);
  }
  return QStringLiteral("The server sent less than %1 bytes per second for %2 s or did not answer")
      .arg(limits.lowSpeedBytesPerSecond)
      .arg(limits.lowSpeedSeconds);
}

}  // namespace korvian
