#include "download/ftp_account.h"

#include "download/secure_address.h"
#include "platform/settings/registry.h"

namespace korvian {

namespace {

// Without TLS the account would cross the network in clear text: only an explicit setting or
// a server on this machine allows that.
FtpTlsMode tlsModeFromText(const QString& text, const QString& server) {
  const QString mode = text.trimmed().toLower();
  if (mode == QLatin1String("try")) return FtpTlsMode::Try;
  if (mode == QLatin1String("off")) return FtpTlsMode::Off;
  if (mode != QLatin1String("required") && isLoopbackHost(server)) return FtpTlsMode::Try;
  return FtpTlsMode::Required;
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
  account.tls =
      tlsModeFromText(StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("FtpTls")), account.server);
  return account;
}

}  // namespace korvian
