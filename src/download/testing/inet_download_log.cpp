#include "download/testing/inet_download_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace korvian::testing {

InetDownloadLog::InetDownloadLog(WebDownloadApi& download) {
  QObject::connect(&download, &WebDownloadApi::InetDownload,
                   [this](quint8 ergebnis, qint16 ziel) { events.append({ergebnis, ziel}); });
}

bool InetDownloadLog::waitFor(qsizetype count, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  while (events.size() < count && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return events.size() >= count;
}

void runEventsFor(int ms) {
  const QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace korvian::testing
