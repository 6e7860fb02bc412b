/*
 * Collects the signals of a download object in a list that tests can wait on.
 */
#include "download/testing/inet_download_log.h"

#include "common/testing/event_wait.h"

namespace korvian::testing {

InetDownloadLog::InetDownloadLog(WebDownloadApi& download) {
  // The connection holds a plain pointer to this log, so the log must outlive the last signal.
  QObject::connect(&download, &WebDownloadApi::InetDownload,
                   [this](quint8 ergebnis, qint16 ziel) { events.append({ergebnis, ziel}); });
}

bool InetDownloadLog::waitFor(qsizetype count, int timeoutMs) const {
  return waitUntil([&] { return events.size() >= count; }, timeoutMs);
}

}  // namespace korvian::testing
