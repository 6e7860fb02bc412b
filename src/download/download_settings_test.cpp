/*
 * Checks how stored values turn into download settings: defaults for an empty store, values taken
 * as written, and the fallbacks for values that make no sense. The tests write through the
 * registry functions and read back through readDownloadSettings, so account and limit go the same
 * way as in the server.
 */
#include "download/download_settings.h"

#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

class DownloadSettingsTest : public ::testing::Test {
 protected:
  QTemporaryDir folder_;
  // Built from folder_'s path, so folder_ has to be declared first.
  Registry::ScopedStoreFolder store_{folder_.path()};
  const QString key_ = kDownloadSettingsKey;
};

TEST_F(DownloadSettingsTest, WithoutValuesThereIsNoAccountTlsIsRequiredAndDownloadsStopAt512MB) {
  const DownloadSettings settings = readDownloadSettings();
  EXPECT_TRUE(settings.upload.server.isEmpty());
  EXPECT_EQ(settings.upload.port, 21);
  EXPECT_TRUE(settings.upload.user.isEmpty());
  EXPECT_TRUE(settings.upload.password.isEmpty());
  EXPECT_EQ(settings.upload.tls, FtpTlsMode::Required);
  EXPECT_EQ(settings.maxDownloadBytes, 512LL * 1024 * 1024);
}

TEST_F(DownloadSettingsTest, StoredValuesAreRead) {
  // The blanks around the host must be gone after reading; user and password are not trimmed.
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpServer", " upload.example.org ");
  Registry::DWordSchreiben(HKEY_CURRENT_USER, key_, "FtpPort", 2121);
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpUser", "support");
  Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpPassword", "from the store");
  Registry::DWordSchreiben(HKEY_CURRENT_USER, key_, "MaxDownloadMB", 64);
  const DownloadSettings settings = readDownloadSettings();
  EXPECT_EQ(settings.upload.server, "upload.example.org");
  EXPECT_EQ(settings.upload.port, 2121);
  EXPECT_EQ(settings.upload.user, "support");
  EXPECT_EQ(settings.upload.password, "from the store");
  EXPECT_EQ(settings.maxDownloadBytes, 64LL * 1024 * 1024);
}

TEST_F(DownloadSettingsTest, TlsModeAndLimitFallBackForUnknownOrNonPositiveValues) {
  // Plain FTP only when the setting says so or the server is on this machine.
  const struct {
    const char* server;
    const char* text;
    FtpTlsMode mode;
  } cases[] = {
      {"upload.example.org", "required", FtpTlsMode::Required},
      {"upload.example.org", "Off", FtpTlsMode::Off},
      {"upload.example.org", "try", FtpTlsMode::Try},
      {"upload.example.org", "sometimes", FtpTlsMode::Required},
      {"upload.example.org", "", FtpTlsMode::Required},
      {"127.0.0.2", "", FtpTlsMode::Try},
      {"localhost", "sometimes", FtpTlsMode::Try},
      {"::1", "", FtpTlsMode::Try},
      {"127.0.0.1", "required", FtpTlsMode::Required},
      {"127.0.0.1.example.org", "", FtpTlsMode::Required},
  };
  for (const auto& c : cases) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpServer", c.server);
    Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpTls", c.text);
    EXPECT_EQ(readDownloadSettings().upload.tls, c.mode) << c.server << " " << c.text;
  }
  // Zero would forbid downloads altogether, so it means the default.
  Registry::DWordSchreiben(HKEY_CURRENT_USER, key_, "MaxDownloadMB", 0);
  EXPECT_EQ(readDownloadSettings().maxDownloadBytes, 512LL * 1024 * 1024);
}

}  // namespace
}  // namespace korvian
