/*
 * Binds the handler before starting the asynchronous traffic download, so that the result already
 * has a receiver when it comes.
 */
#include "main/app/housekeeping/traffic_download.h"

namespace korvian {
namespace {

constexpr int kZielVerkehrsdatei = 1;

}  // namespace

bool TransfersVerkehrsDownload::starten(const QString& url, const QString& datei) {
  transfers_.bindEventDownload(DownloadSlot::EventDownload, handler_);
  return transfers_.InternetDownload(url, datei, true, kZielVerkehrsdatei);
}

}  // namespace korvian
