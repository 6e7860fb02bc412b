#pragma once

#include "download/clsftp.h"

#include <QString>

namespace korvian {

// Settings of the download server, read from HKEY_CURRENT_USER "Software\Korvian\Download":
//   "FtpServer"      text    host of the upload server (no upload without it)
//   "FtpPort"        number  its port (21)
//   "FtpUser"        text    account name
//   "FtpPassword"    text    account password (kept out of logs, texts and events)
//   "FtpTls"         text    "try" (default: TLS when the server offers it), "required", "off"
//   "MaxDownloadMB"  number  largest download in MiB (512); a larger one fails
struct DownloadSettings {
  QString ftpServer;
  qint32 ftpPort = 21;
  QString ftpUser;
  QString ftpPassword;
  FtpTlsMode ftpTls = FtpTlsMode::Try;
  qint64 maxDownloadBytes = 512LL * 1024 * 1024;
};

inline constexpr char kDownloadSettingsKey[] = "Software\\Korvian\\Download";

DownloadSettings readDownloadSettings();

}  // namespace korvian
