/*
 * Connects the program's transfers to the download server through proxy objects, and fetches the
 * update file with the update check as receiver of the result. The callbacks for the traffic side
 * only write a line to the debug log when debug mode is on.
 */
#include "main/app/internet_parts.h"

#include "common/debug_log.h"
#include "download/maker_addresses.h"
#include "download/web_download_proxy.h"
#include "main/shell/gps_window.h"
#include "platform/program_start.h"

namespace korvian {

namespace {

constexpr int kUpdateFileTarget = 3;

std::unique_ptr<WebDownloadApi> newDownloadObject() {
  auto proxy = std::make_unique<WebDownloadProxy>();
  // Null tells the transfers that no usable object could be made.
  if (!proxy->isValid()) return nullptr;
  return proxy;
}

void standIn(const char* member) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), QStringLiteral("Stand-in: ") + member);
}

}  // namespace

InternetParts::InternetParts(GPSWindow& window)
    : transfers_(newDownloadObject, window.prompts(),
                 [&window] { return window.values().texts.german(); }),
      updateCheck_(window, transfers_, *this, SystemAPI::desktopOeffner()) {}

void InternetParts::fetchUpdateFile(const QString& target) {
  const QString url = readMakerAddresses().makerUrl(QStringLiteral("/update.ini"));
  if (url.isEmpty()) return;  // no server configured: nothing to ask
  // Bound before the start, because the asynchronous result arrives through this handler.
  transfers_.bindEventDownload(DownloadSlot::EventDownload, [this](quint8 Ergebnis, qint16 Ziel) {
    updateCheck_.EventDownload_InetDownload(Ergebnis, Ziel);
  });
  transfers_.InternetDownload(url, target, true, kUpdateFileTarget);
}

void InternetParts::InternetTMCLesen() { standIn("InternetTMCLesen"); }

void InternetParts::setCommand8Caption(const QString&) { standIn("setCommand8Caption"); }

}  // namespace korvian
