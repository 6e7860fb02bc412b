#include "download/testing/inet_download_log.h"

#include "common/testing/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace korvian::testing {

InetDownloadLog::InetDownloadLog(WebDownloadApi& download) {
  QObject::connect(&download, &WebDownloadApi::InetDownload,
                   [this](quint8 ergebnis, qint16 ziel) { events.append({ergebnis, ziel}); });
}

bool InetDownloadLog::waitFor(qsizetype count, int timeoutMs) const {
  return waitUntil([&] { return events.size() >= count; }, timeoutMs);
}

void runEventsFor(int ms) {
  const QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace korvian::testing
