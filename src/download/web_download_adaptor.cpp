/*
 * Switches on signal relaying, so the download's outcomes reach the bus too.
 */
#include "download/web_download_adaptor.h"

namespace korvian {

WebDownloadAdaptor::WebDownloadAdaptor(WebDownload* download)
    : QDBusAbstractAdaptor(download), download_(download) {
  setAutoRelaySignals(true);
}

}  // namespace korvian
