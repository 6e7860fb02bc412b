#pragma once

#include "main/shell/internet/internet_transfers.h"
#include "main/shell/internet/update_check.h"
#include "platform/dbus/program_bus.h"

#include <QString>

namespace korvian {

class TemplateEnvironment;

class GPSWindow;

// The program's internet transfers and update check, with download objects of the download
// server on the session bus.
class InternetParts final : private TrafficDownloadSide {
 public:
  // Download objects are made on the connection `sessionBus` holds at the time; when it is
  // replaced, the requests that ran on the closed one fail.
  InternetParts(GPSWindow& window, const dbus::ProgramBus& sessionBus);
  ~InternetParts();
  InternetParts(const InternetParts&) = delete;
  InternetParts& operator=(const InternetParts&) = delete;

  InternetTransfers& transfers() { return transfers_; }
  UpdateCheck& updateCheck() { return updateCheck_; }

  // The start-up's asynchronous download of `Update.ini` (target 3) into the file.
  void fetchUpdateFile(const QString& target);
  // The Info menu's "Update": the update check and the offer to send the support report.
  void updateCheckWithReport(const TemplateEnvironment& templates);
  // The traffic side of the download handler: the internet traffic file and the traffic
  // window's request button.
  void setTrafficSide(TrafficDownloadSide* traffic) { traffic_ = traffic; }

  // Reads the internet traffic file into the traffic decoding, while the traffic window is there.
  void InternetTMCLesen() override;

 private:
  void setCommand8Caption(const QString& caption) override;
  int InternetTMCStatus() const override;

  GPSWindow& window_;
  TrafficDownloadSide* traffic_ = nullptr;
  InternetTransfers transfers_;
  UpdateCheck updateCheck_;
  QMetaObject::Connection busWechsel_;
};

}  // namespace korvian
