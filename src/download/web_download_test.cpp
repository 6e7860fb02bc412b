/*
 * Runs WebDownload, and in one test UrlDownload directly, against local HTTP and FTP servers. Most
 * tests start a job, let the log wait for InetDownload, then compare the outcome code, the
 * caller's tag, ErrorTxt and the files on disk. The checks also cover what must not happen: a
 * damaged previous file, a partial file left behind or a password in an error text.
 */
#include "download/web_download.h"

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "download/testing/download_test.h"
#include "download/testing/inet_download_log.h"
#include "download/testing/local_servers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace korvian {
namespace {

using testing::InetDownloadLog;
using testing::readAll;
using testing::writeFile;

// Serves the HTTP files. big.bin has 2 MiB, so it is too large under a 1 MiB limit yet fits under
// 4 MiB, and one file serves the refused, the cut-off and the complete transfers.
class WebDownloadTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    // A fatal failure inside serveHttp leaves only that helper; the wrapper makes it end SetUp as
    // well.
    ASSERT_NO_FATAL_FAILURE(serveHttp({{"Update.ini", kNewContent},
                                       {"empty.txt", QByteArray()},
                                       {"big.bin", QByteArray(2 * 1024 * 1024, 'x')}}));
  }

  QString target(const QString& name = "Update.ini") const { return local_.filePath(name); }

  // The target is Update.ini whatever the URL names; a test that needs another file name sets it
  // afterwards.
  std::unique_ptr<WebDownload> downloadOf(const QString& url, quint8 tag = 3,
                                          DownloadSettings settings = {}) const {
    auto download = std::make_unique<WebDownload>(std::move(settings));
    download->setTarget(tag);
    download->setURL(url);
    download->setTargetFile(target());
    return download;
  }

  // Lists the folder and not just the target, so a temporary file left by a download shows up as
  // an extra name.
  QStringList filesBesideTarget() const { return QDir(local_.path()).entryList(QDir::Files); }

  const QByteArray kOldContent = "[Update]\nVersion=1\n";
  const QByteArray kNewContent = "[Update]\nVersion=2\n";
};

TEST_F(WebDownloadTest, ADownloadReplacesTheTargetAndReportsTheCallersTag) {
  ASSERT_TRUE(writeFile(target(), kOldContent));
  auto download = downloadOf(http_->url("Update.ini"), 3);
  download->setErrorTxt("left from before");
  InetDownloadLog log(*download);
  download->StartDownload();
  EXPECT_TRUE(log.events.isEmpty());  // the job runs on the next tick
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1);
  EXPECT_EQ(log.events[0].ziel, 3);
  EXPECT_TRUE(download->ErrorTxt().isEmpty());
  EXPECT_EQ(readAll(target()), kNewContent);
  EXPECT_EQ(filesBesideTarget(), QStringList{"Update.ini"});
}

TEST_F(WebDownloadTest, AFailedDownloadKeepsThePreviousFileAndExplainsWhy) {
  const testing::RefusingPort refusing;
  // errorStart holds the libcurl code after "API:" and the HTTP status after "ModulError:", which
  // is 0 when no answer came. The empty answer has code 0 and status 200: the transfer itself
  // worked, but no data counts as a failure. The cut-off case gets 4 MiB so that the size limit
  // cannot end the 2 MiB transfer first.
  const struct {
    const char* name;
    QString url;
    qint64 maxBytes;
    const char* errorStart;
    const char* errorPart;
  } cases[] = {
      {"not found", http_->url("missing.ini"), 1 << 20, "API: 22 / ModulError: 404 - ", "404"},
      {"refused", QString("http://127.0.0.1:%1/Update.ini").arg(refusing.port()), 1 << 20,
       "API: 7 / ModulError: 0 - ", "127.0.0.1"},
      {"too large", http_->url("big.bin"), 1 << 20, "API: 63 / ", "limit of 1 MB"},
      {"too large without a length", http_->url("big.bin?chunked"), 1 << 20, "API: 63 / ", "limit of 1 MB"},
      {"cut off", http_->url("big.bin?cut"), 4 << 20, "API: 18 / ModulError: 200 - ", "remaining"},
      {"empty answer", http_->url("empty.txt"), 1 << 20, "API: 0 / ModulError: 200 - ", "no data"},
      {"other scheme", "file:///etc/hostname", 1 << 20, "API: 1 / ModulError: 0 - ",
       "Only http, https and ftp"},
      {"no address", "", 1 << 20, "API: 1 / ", "Only http"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so a case that damaged the file cannot disturb the next.
    ASSERT_TRUE(writeFile(target(), kOldContent));
    DownloadSettings settings;
    settings.maxDownloadBytes = c.maxBytes;
    auto download = downloadOf(c.url, 1, settings);
    InetDownloadLog log(*download);
    download->StartDownload();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].ergebnis, 2);
    EXPECT_EQ(log.events[0].ziel, 1);
    EXPECT_TRUE(download->ErrorTxt().startsWith(c.errorStart)) << download->ErrorTxt().toStdString();
    EXPECT_TRUE(download->ErrorTxt().contains(c.errorPart)) << download->ErrorTxt().toStdString();
    EXPECT_EQ(readAll(target()), kOldContent);
    EXPECT_EQ(filesBesideTarget(), QStringList{"Update.ini"});
  }
}

TEST_F(WebDownloadTest, MaxTimeEndsADownloadFromATricklingServer) {
  ASSERT_TRUE(writeFile(target(), kOldContent));
  auto download = downloadOf(http_->url("Update.ini?trickle"), 1);
  download->setMaxTime(1.5);
  InetDownloadLog log(*download);
  download->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 2);
  // The 1.5 s limit appears as 2 s, not cut down to 1. Status 200 shows that the answer had begun
  // before time ran out.
  EXPECT_EQ(download->ErrorTxt().toStdString(),
            "API: 28 / ModulError: 200 - The transfer did not end within its time limit of 2 s");
  EXPECT_EQ(readAll(target()), kOldContent);
  EXPECT_EQ(filesBesideTarget(), QStringList{"Update.ini"});
}

TEST_F(WebDownloadTest, ADownloadBelowTheLowSpeedLimitFails) {
  TransferLimits limits;
  limits.lowSpeedSeconds = 2;
  EXPECT_EQ(limits.totalSeconds, 300);  // the default when MaxTime is not set
  EXPECT_GT(limits.lowSpeedBytesPerSecond, 2);
  UrlDownload download(http_->url("Update.ini?trickle"), target(), 1 << 20, limits);
  std::optional<DownloadOutcome> outcome;
  download.start([&outcome](const DownloadOutcome& result) { outcome = result; });
  ASSERT_TRUE(testing::waitUntil([&outcome] { return outcome.has_value(); }));
  EXPECT_FALSE(outcome->ok);
  // Code 28 in the MaxTime test is this same libcurl value, so only the description tells the
  // low-speed limit from the total one.
  EXPECT_EQ(outcome->apiCode, CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(outcome->description,
            QString("The server sent less than %1 bytes per second for 2 s or did not answer")
                .arg(limits.lowSpeedBytesPerSecond));
  EXPECT_TRUE(filesBesideTarget().isEmpty());
}

TEST_F(WebDownloadTest, AWebDownloadIsNotRedirectedToFtp) {
  ASSERT_NO_FATAL_FAILURE(serveFtp());
  // The file really is on the FTP server, so a redirect that was followed would find it and the
  // job would not fail for want of a file.
  ASSERT_TRUE(writeFile(remote_.filePath("Update.ini"), kNewContent));
  const QString ftpFile = QString("ftp://127.0.0.1:%1/Update.ini").arg(ftpServer_->port());
  ASSERT_TRUE(writeFile(target(), kOldContent));
  auto download = downloadOf(http_->url("Update.ini?redirect=" + ftpFile), 1);
  InetDownloadLog log(*download);
  download->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 2);
  EXPECT_TRUE(download->ErrorTxt().startsWith("API: 1 / ")) << download->ErrorTxt().toStdString();
  EXPECT_TRUE(download->ErrorTxt().endsWith(" - The server redirected to an unsafe address: " + ftpFile))
      << download->ErrorTxt().toStdString();
  EXPECT_EQ(readAll(target()), kOldContent);
}

// Counterpart of the "too large without a length" case: a missing length alone must not fail a
// download.
TEST_F(WebDownloadTest, AChunkedDownloadWithinTheLimitArrivesWhole) {
  auto download = downloadOf(http_->url("big.bin?chunked"));
  InetDownloadLog log(*download);
  download->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1) << download->ErrorTxt().toStdString();
  EXPECT_EQ(readAll(target()), QByteArray(2 * 1024 * 1024, 'x'));
}

TEST_F(WebDownloadTest, AFailedDownloadWithoutPreviousFileLeavesNoFile) {
  auto download = downloadOf(http_->url("missing.ini"));
  InetDownloadLog log(*download);
  download->Download();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 2);
  EXPECT_TRUE(filesBesideTarget().isEmpty());
}

TEST_F(WebDownloadTest, ObjectsStartedTogetherBothReportEvenWhenAThirdEnds) {
  auto first = downloadOf(http_->url("Update.ini"), 1);
  auto second = downloadOf(http_->url("big.bin"), 2);
  second->setTargetFile(target("big.bin"));
  auto ending = downloadOf(http_->url("Update.ini"), 5);
  InetDownloadLog firstLog(*first);
  InetDownloadLog secondLog(*second);
  first->StartDownload();
  second->StartDownload();
  ending->StartDownload();
  // No event loop has run since the starts, so this object goes while its job still waits for the
  // tick. The other two must not depend on it.
  ending.reset();
  ASSERT_TRUE(firstLog.waitFor(1));
  ASSERT_TRUE(secondLog.waitFor(1));
  EXPECT_EQ(firstLog.events[0].ergebnis, 1);
  EXPECT_EQ(firstLog.events[0].ziel, 1);
  EXPECT_EQ(secondLog.events[0].ergebnis, 1);
  EXPECT_EQ(secondLog.events[0].ziel, 2);
  EXPECT_EQ(readAll(target()), kNewContent);
  EXPECT_EQ(readAll(target("big.bin")).size(), 2 * 1024 * 1024);
}

// The first start would fail on missing.ini, so a single event with outcome 1 shows that only the
// second start ran, with the URL set in between.
TEST_F(WebDownloadTest, ASecondStartBeforeTheTickReplacesThePendingJob) {
  auto download = downloadOf(http_->url("missing.ini"));
  InetDownloadLog log(*download);
  download->StartDownload();
  download->setURL(http_->url("Update.ini"));
  download->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  // Once the object is idle no further outcome can follow, which makes the count of one event
  // below final.
  EXPECT_TRUE(download->idle()) << "the replaced job still waits";
  ASSERT_EQ(log.events.size(), 1);
  EXPECT_EQ(log.events[0].ergebnis, 1);
  EXPECT_EQ(readAll(target()), kNewContent);
}

TEST_F(WebDownloadTest, ExistCountsAnEmptyFileWithADotAsMissing) {
  ASSERT_TRUE(writeFile(target("empty.ini"), QByteArray()));
  ASSERT_TRUE(writeFile(target("EMPTY"), QByteArray()));
  ASSERT_TRUE(writeFile(target("full.ini"), "x"));
  const WebDownload download{DownloadSettings{}};
  EXPECT_FALSE(download.exist(target("missing.ini")));
  EXPECT_FALSE(download.exist(target("empty.ini")));
  EXPECT_TRUE(download.exist(target("EMPTY")));
  EXPECT_TRUE(download.exist(target("full.ini")));
  EXPECT_FALSE(download.exist(""));
}

class WebUploadTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(serveFtp(uploadBytesPerSecond_));
    settings_.upload.server = "127.0.0.1";
    settings_.upload.port = ftpServer_->port();
    settings_.upload.user = kFtpUser;
    settings_.upload.password = ftpPassword_;
    settings_.upload.tls = FtpTlsMode::Try;  // the test server offers no TLS
    ASSERT_TRUE(writeFile(report(), kReport));
  }

  QString report() const { return local_.filePath("Log/4711.zip"); }

  // Runs one job with a log of its own, so events[0] belongs to this upload. After a timeout the
  // caller gets a default Event to compare.
  InetDownloadLog::Event upload(WebDownload& download, const QString& folder) {
    download.setTarget(4);
    download.setUpLoadFile(report());
    download.setZielUpload(folder);
    InetDownloadLog log(download);
    download.StartUpload();
    if (!log.waitFor(1)) return {};
    return log.events[0];
  }

  // The 13-byte pattern, 13,000 bytes in all, holds a line break and a zero byte, so a text-mode
  // transfer or C string handling would change it. QByteArrayLiteral takes the literal's full size
  // and keeps the zero.
  const QByteArray kReport = QByteArrayLiteral("PK\x03\x04\r\n\0binary").repeated(1000);
  int uploadBytesPerSecond_ = 0;
  DownloadSettings settings_;
};

TEST_F(WebUploadTest, AnUploadArrivesByteIdenticalInTheNamedFolder) {
  for (const char* folder : {"/system", "system", "/"}) {
    SCOPED_TRACE(folder);
    // cleanPath folds the doubled slashes: "/system" and "system" both give system/4711.zip under
    // the server's folder, and "/" gives 4711.zip directly in it.
    const QString arrived = QDir::cleanPath(remote_.path() + "/" + folder + "/4711.zip");
    WebDownload download(settings_);
    const InetDownloadLog::Event event = upload(download, folder);
    EXPECT_EQ(event.ergebnis, 1);
    EXPECT_EQ(event.ziel, 4);
    EXPECT_TRUE(download.ErrorTxt().isEmpty()) << download.ErrorTxt().toStdString();
    EXPECT_EQ(readAll(arrived), kReport);
    // The first two folders lead to the same file; without the removal the second round could pass
    // on the first one's upload.
    QFile::remove(arrived);
  }
}

TEST_F(WebUploadTest, FailuresReportTheServersAnswerAndNeverThePassword) {
  const QString wrongPassword = ftpPassword_ + "-old";
  // 550 and 530 are the FTP server's own reply codes; the other two texts come from the client
  // side. The TLS case must fail instead of falling back to the plain connection that Try accepts.
  const struct {
    const char* name;
    QString folder;
    QString password;
    QString server;
    FtpTlsMode tls;
    const char* errorStart;
  } cases[] = {
      {"missing folder", "/nowhere", ftpPassword_, "127.0.0.1", FtpTlsMode::Try, "550"},
      {"wrong password", "/system", wrongPassword, "127.0.0.1", FtpTlsMode::Try, "530"},
      {"no server configured", "/system", ftpPassword_, "", FtpTlsMode::Try,
       "No upload server is configured"},
      {"server without TLS", "/system", ftpPassword_, "127.0.0.1", FtpTlsMode::Required,
       "The server does not offer TLS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadSettings settings = settings_;
    settings.upload.password = c.password;
    settings.upload.server = c.server;
    settings.upload.tls = c.tls;
    WebDownload download(settings);
    const InetDownloadLog::Event event = upload(download, c.folder);
    EXPECT_EQ(event.ergebnis, 2);
    EXPECT_EQ(event.ziel, 4);
    EXPECT_TRUE(download.ErrorTxt().startsWith(c.errorStart)) << download.ErrorTxt().toStdString();
    EXPECT_FALSE(download.ErrorTxt().contains(c.password));
  }
  // Three of the cases aim at this folder, so a file here would mean that data arrived although
  // the job was reported as failed.
  EXPECT_EQ(QDir(remote_.filePath("system")).entryList(QDir::Files), QStringList{});
}

class SlowWebUploadTest : public WebUploadTest {
 protected:
  // Set in the constructor because the inherited SetUp already reads the rate when it starts the
  // server.
  SlowWebUploadTest() { uploadBytesPerSecond_ = 32 * 1024; }
};

TEST_F(SlowWebUploadTest, DestroyingTheObjectCutsItsUploadShort) {
  // At 32 KiB per second, 4 MiB would take 128 s, so the upload is still far from done when the
  // object goes.
  const QByteArray large(4 * 1024 * 1024, 'r');
  ASSERT_TRUE(writeFile(report(), large));
  auto download = std::make_unique<WebDownload>(settings_);
  download->setUpLoadFile(report());
  download->setZielUpload("/system");
  download->WebUpLoad();
  // Without this wait the object could go before any data arrived, and the size check would say
  // nothing about an interrupted upload.
  ASSERT_TRUE(waitForPartOf("system/4711.zip"));
  download.reset();
  EXPECT_LT(QFileInfo(remote_.filePath("system/4711.zip")).size(), large.size());
}

}  // namespace
}  // namespace korvian
