#include "download/download_settings.h"

#include "platform/registry.h"

namespace korvian {

namespace {

FtpTlsMode tlsModeFromText(const QString& text) {
  const QString mode = text.trimmed().toLower();
  if (mode == QLatin1String("required")) return FtpTlsMode::Required;
  if (mode == QLatin1String("off")) return FtpTlsMode::Off;
  return FtpTlsMode::Try;
}

}  // namespace

DownloadSettings readDownloadSettings() {
  using namespace Registry;
  const QString key = QString::fromLatin1(kDownloadSettingsKey);
  DownloadSettings settings;
  settings.ftpServer = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpServer")).trimmed();
  settings.ftpPort = DWordLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpPort"), settings.ftpPort);
  settings.ftpUser = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpUser"));
  settings.ftpPassword = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpPassword"));
  settings.ftpTls = tlsModeFromText(StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpTls")));
  const qint32 maxMegabytes = DWordLesen(HKEY_CURRENT_USER, key, QStringLiteral("MaxDownloadMB"),
                                         static_cast<qint32>(settings.maxDownloadBytes >> 20));
  if (maxMegabytes > 0) settings.maxDownloadBytes = static_cast<qint64>(maxMegabytes) << 20;
  return settings;
}

}  // namespace korvian
