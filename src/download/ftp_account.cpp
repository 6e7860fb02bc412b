#include "download/ftp_account.h"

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

FtpAccount readFtpAccount() {
  using namespace Registry;
  const QString key = QString::fromLatin1(kDownloadSettingsKey);
  FtpAccount account;
  account.server = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpServer")).trimmed();
  account.port = DWordLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpPort"), account.port);
  account.user = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpUser"));
  account.password = StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpPassword"));
  account.tls = tlsModeFromText(StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpTls")));
  return account;
}

}  // namespace korvian
