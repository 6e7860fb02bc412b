#pragma once

#include "common/testing/suite_time.h"
#include "download/testing/local_servers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvian::testing {

// Folders and local servers of a download test on 127.0.0.1: www_ is served over HTTP,
// remote_ is the home of the FTP account kFtpUser (with its folder "system"), local_ holds the
// files on this side.
class DownloadTest : public ::testing::Test {
 protected:
  static constexpr char kFtpUser[] = "support";

  // Writes the files into www_ and serves that folder.
  void serveHttp(const std::vector<std::pair<QString, QByteArray>>& files);
  // Starts the FTP server of the account, taking uploads at the given rate (0: unlimited).
  void serveFtp(int uploadBytesPerSecond = 0);
  // Runs events until the file has arrived in part on the FTP server; false after the time-out.
  bool waitForPartOf(const QString& remoteFile, int timeoutMs = eventWaitMs()) const;

  const QString ftpPassword_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  QTemporaryDir www_;
  QTemporaryDir local_;
  QTemporaryDir remote_;
  std::unique_ptr<LocalServer> http_;
  std::unique_ptr<LocalServer> ftpServer_;
};

}  // namespace korvian::testing
