#pragma once

#include "download/clsftp.h"

#include <QString>

namespace korvian {

// Settings of downloads and uploads live under HKEY_CURRENT_USER "Software\Korvian\Download".
inline constexpr char kDownloadSettingsKey[] = "Software\\Korvian\\Download";

// The account on the upload server, used by the download server's uploads and by the main
// program's own uploads. Values:
//   "FtpServer"    text    host of the upload server (no upload without it)
//   "FtpPort"      number  its port (21)
//   "FtpUser"      text    account name
//   "FtpPassword"  text    account password (kept out of logs, texts and events)
//   "FtpTls"       text    "required" (default: no upload without TLS), "try" (TLS when the
//                          server offers it; the default for a server on a loopback address),
//                          "off"
struct FtpAccount {
  QString server;
  qint32 port = 21;
  QString user;
  QString password;
  FtpTlsMode tls = FtpTlsMode::Required;
};

FtpAccount readFtpAccount();

}  // namespace korvian
