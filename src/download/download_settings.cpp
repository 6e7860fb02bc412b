/*
 * Fills the settings from the registry store, starting from the struct's defaults.
 */
#include "download/download_settings.h"

#include "platform/settings/registry.h"

namespace korvian {

DownloadSettings readDownloadSettings() {
  DownloadSettings settings;
  settings.upload = readFtpAccount();
  const qint32 maxMegabytes = Registry::DWordLesen(
      Registry::HKEY_CURRENT_USER, QString::fromLatin1(kDownloadSettingsKey),
      QStringLiteral("MaxDownloadMB"), static_cast<qint32>(settings.maxDownloadBytes >> 20));
  // Widening before the shift keeps 2048 and more from overflowing 32 bits; zero or less leaves
  // 512 MiB.
  if (maxMegabytes > 0) settings.maxDownloadBytes = static_cast<qint64>(maxMegabytes) << 20;
  return settings;
}

}  // namespace korvian
