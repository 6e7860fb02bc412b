#include "download/download_settings.h"

#include "platform/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

class DownloadSettingsTest : public ::testing::Test {
 protected:
  QTemporaryDir folder_;
  Registry::ScopedStoreFolder store_{folder_.path()};
  const QString key_ = kDownloadSettingsKey;
};

TEST_F(DownloadSettingsTest, WithoutValuesThereIsNoAccountTlsIsTriedAndDownloadsStopAt512MB) {
  const DownloadSettings settings = readDownloadSettings();
  EXPECT_TRUE(settings.upload.server.isEmpty());
  EXPECT_EQ(settings.upload.port, 21);
  EXPECT_TRUE(settings.upload.user.isEmpty());
  EXPECT_TRUE(settings.upload.password.isEmpty());
  EXPECT_EQ(settings.upload.tls, FtpTlsMode::Try);
  EXPECT_EQ(settings.maxDownloadBytes, 512LL * 1024 * 1024);
}

TEST_F(DownloadSettingsTest, StoredValuesAreRead) {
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
  const struct {
    const char* text;
    FtpTlsMode mode;
  } cases[] = {
      {"required", FtpTlsMode::Required}, {"Off", FtpTlsMode::Off},
      {"try", FtpTlsMode::Try},           {"sometimes", FtpTlsMode::Try},
  };
  for (const auto& c : cases) {
    Registry::StringSchreiben(HKEY_CURRENT_USER, key_, "FtpTls", c.text);
    EXPECT_EQ(readDownloadSettings().upload.tls, c.mode) << c.text;
  }
  Registry::DWordSchreiben(HKEY_CURRENT_USER, key_, "MaxDownloadMB", 0);
  EXPECT_EQ(readDownloadSettings().maxDownloadBytes, 512LL * 1024 * 1024);
}

}  // namespace
}  // namespace korvian
