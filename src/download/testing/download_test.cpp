/*
 * Fills the fixture's temporary folders and starts the local servers on them. Files are written
 * before the HTTP server starts, so a test can fetch them at once. A failed ASSERT leaves only the
 * helper it stands in.
 */
#include "download/testing/download_test.h"

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"

#include <QDir>
#include <QFileInfo>

namespace korvian::testing {

void DownloadTest::serveHttp(const std::vector<std::pair<QString, QByteArray>>& files) {
  ASSERT_TRUE(www_.isValid() && local_.isValid());
  for (const auto& [name, bytes] : files) ASSERT_TRUE(writeFile(www_.filePath(name), bytes));
  http_ = LocalServer::http(www_.path());
  ASSERT_TRUE(http_->isRunning()) << http_->error().toStdString();
}

void DownloadTest::serveFtp(int uploadBytesPerSecond) {
  ASSERT_TRUE(remote_.isValid() && local_.isValid());
  // mkdir fails on an existing folder, so a test can call serveFtp only once.
  ASSERT_TRUE(QDir(remote_.path()).mkdir("system"));
  ftpServer_ = LocalServer::ftp(remote_.path(), QString::fromLatin1(kFtpUser), ftpPassword_,
                                uploadBytesPerSecond);
  ASSERT_TRUE(ftpServer_->isRunning()) << ftpServer_->error().toStdString();
}

bool DownloadTest::waitForPartOf(const QString& remoteFile, int timeoutMs) const {
  const QString path = remote_.filePath(remoteFile);
  // A new QFileInfo for each check, because one object would keep the size it read first.
  return waitUntil([&] { return QFileInfo(path).size() > 0; }, timeoutMs);
}

}  // namespace korvian::testing
