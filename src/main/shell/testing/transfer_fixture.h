#pragma once

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "download/ftp_account.h"
#include "download/testing/local_servers.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/internet/update_check.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::testing {

// Notices of the main window, one "text|category|sound|seconds" line each.
class RecordingNotices : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override {
    notices.append(
        QStringLiteral("%1|%2|%3|%4").arg(text).arg(category).arg(withSound).arg(seconds));
  }
  QStringList notices;
};

// The traffic side of the download handler: "read" and "caption:<text>" in call order.
class RecordingTraffic : public TrafficDownloadSide {
 public:
  void InternetTMCLesen() override { calls.append("read"); }
  void setCommand8Caption(const QString& caption) override { calls.append("caption:" + caption); }
  int InternetTMCStatus() const override { return replayIndex; }
  QStringList calls;
  int replayIndex = 0;
};

// A main window with its program folder and settings store in temporary folders, local HTTP
// and FTP servers on 127.0.0.1 (www_ served, remote_ the FTP account's home with "system"), and
// the transfers of the program with download objects from objectFactory_.
class TransferFixture : public ::testing::Test {
 protected:
  static constexpr char kFtpUser[] = "support";

  TransferFixture() {
    window_.values().ProgrammPfad = program_.path();
    window_.setNoticeSink(&notices_);
  }

  // Serves the files (paths below www_), logging every request path.
  void serveHttp(const std::vector<std::pair<QString, QByteArray>>& files) {
    for (const auto& [name, bytes] : files) ASSERT_TRUE(writeFile(www_.filePath(name), bytes));
    http_ = LocalServer::http(www_.path(), requestLog());
    ASSERT_TRUE(http_->isRunning()) << http_->error().toStdString();
  }
  QString requestLog() const { return logs_.filePath("requests.log"); }
  QStringList requests() const {
    return QString::fromUtf8(readAll(requestLog())).split(u'\n', Qt::SkipEmptyParts);
  }
  // The maker's web server of the download settings.
  void setMakerServer(const QString& address) const {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kDownloadSettingsKey, "MakerServer",
                              address);
  }

  // Starts the FTP server (uploads at most bytesPerSecond, 0 unlimited) and stores its account.
  void serveFtp(int bytesPerSecond = 0) {
    ASSERT_TRUE(QDir(remote_.path()).mkdir("system"));
    ftp_ = LocalServer::ftp(remote_.path(), kFtpUser, ftpPassword_, bytesPerSecond);
    ASSERT_TRUE(ftp_->isRunning()) << ftp_->error().toStdString();
    using Registry::HKEY_CURRENT_USER;
    Registry::StringSchreiben(HKEY_CURRENT_USER, kDownloadSettingsKey, "FtpServer", "127.0.0.1");
    Registry::DWordSchreiben(HKEY_CURRENT_USER, kDownloadSettingsKey, "FtpPort", ftp_->port());
    Registry::StringSchreiben(HKEY_CURRENT_USER, kDownloadSettingsKey, "FtpUser", kFtpUser);
    Registry::StringSchreiben(HKEY_CURRENT_USER, kDownloadSettingsKey, "FtpPassword", ftpPassword_);
  }

  QString programFile(const QString& name) const { return QDir(program_.path()).filePath(name); }

  QApplication& application_ = widgetApplication();
  QTemporaryDir store_;
  Registry::ScopedStoreFolder storeFolder_{store_.path()};
  QTemporaryDir program_;
  QTemporaryDir www_;
  QTemporaryDir remote_;
  QTemporaryDir local_;
  QTemporaryDir logs_;
  const QString ftpPassword_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  std::unique_ptr<LocalServer> http_;
  std::unique_ptr<LocalServer> ftp_;
  RecordingPrompts prompts_;
  RecordingNotices notices_;
  GPSWindow window_{&prompts_};
  InternetTransfers::ObjectFactory objectFactory_ = [] {
    return std::unique_ptr<WebDownloadApi>();
  };
  InternetTransfers transfers_{[this] { return objectFactory_(); }, prompts_,
                               [this] { return window_.values().texts.german(); }};
};

}  // namespace korvian::testing
