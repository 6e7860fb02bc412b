#pragma once

#include "main/shell/internet_transfers.h"
#include "main/shell/update_check.h"

#include <QString>

namespace korvian {

class TemplateEnvironment;

class GPSWindow;

// The program's internet transfers and update check, with download objects of the download
// server on the session bus. The traffic side of the download handler is a stand-in until the
// traffic window is joined.
class InternetParts final : private TrafficDownloadSide {
 public:
  explicit InternetParts(GPSWindow& window);

  InternetTransfers& transfers() { return transfers_; }
  UpdateCheck& updateCheck() { return updateCheck_; }

  // The start-up's asynchronous download of `Update.ini` (target 3) into the file.
  void fetchUpdateFile(const QString& target);
  // The Info menu's "Update": the update check and the offer to send the support report.
  void updateCheckWithReport(const TemplateEnvironment& templates);

 private:
  void InternetTMCLesen() override;
  void setCommand8Caption(const QString& caption) override;

  GPSWindow& window_;
  InternetTransfers transfers_;
  UpdateCheck updateCheck_;
};

}  // namespace korvian
