#pragma once

#include "common/testing/suite_time.h"
#include "download/web_download_api.h"

#include <QList>

namespace korvian::testing {

// The InetDownload events of one download object, in the order they came.
class InetDownloadLog {
 public:
  struct Event {
    int ergebnis = 0;
    int ziel = 0;
  };

  explicit InetDownloadLog(WebDownloadApi& download);

  // Runs events until count events arrived; false after the time-out.
  bool waitFor(qsizetype count, int timeoutMs = eventWaitMs()) const;

  QList<Event> events;
};

}  // namespace korvian::testing
