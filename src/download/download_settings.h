#pragma once

#include "download/ftp_account.h"

namespace korvian {

// Settings of the download server (key kDownloadSettingsKey): the upload account (see
// FtpAccount) and
//   "MaxDownloadMB"  number  largest download in MiB (512); a larger one fails
struct DownloadSettings {
  FtpAccount upload;
  qint64 maxDownloadBytes = 512LL * 1024 * 1024;
};

DownloadSettings readDownloadSettings();

}  // namespace korvian
