#pragma once

#include "main/app/housekeeping/traffic_cycle.h"
#include "main/shell/internet/internet_transfers.h"

#include <functional>

namespace korvian {

// The traffic file's download through the program's transfers: a new object in `EventDownload`
// bound to the download handler for each request.
class TransfersVerkehrsDownload final : public VerkehrsDownload {
 public:
  TransfersVerkehrsDownload(InternetTransfers& transfers, InternetTransfers::Handler handler,
                            std::function<bool()> verbunden, std::function<QString()> server)
      : transfers_(transfers), handler_(std::move(handler)), verbunden_(std::move(verbunden)), server_(std::move(server)) {}

  bool gehalten() const override { return transfers_.heldObject(DownloadSlot::EventDownload) != nullptr; }
  bool starten(const QString& url, const QString& datei) override;
  bool InternetVerbunden() override { return verbunden_(); }
  QString server() const override { return server_(); }

 private:
  InternetTransfers& transfers_;
  InternetTransfers::Handler handler_;
  std::function<bool()> verbunden_;
  std::function<QString()> server_;
};

}  // namespace korvian
