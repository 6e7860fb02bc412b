/*
 * Checks the FTP client in three groups: the path functions without an object, failures that need
 * no FTP server, and whole sessions against a local server. The session tests compare what the
 * client reports with the files found directly in the server's folder, remote_.
 */
#include "download/clsftp.h"

#include "common/testing/test_files.h"
#include "download/testing/download_test.h"
#include "download/testing/local_servers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stop_token>

namespace korvian {
namespace {

using testing::readAll;
using testing::writeFile;

// Bytes a text-mode transfer or a text decoder would change.
const QByteArray kBinary = QByteArrayLiteral("line 1\r\nline 2\n\0\xff\xfe end").repeated(5000);

class ClsFtpTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    // A fatal failure in serveFtp ends SetUp here, before ftpServer_ is used.
    ASSERT_NO_FATAL_FAILURE(serveFtp());
    ftp_.setServer("127.0.0.1");
    ftp_.setPort(ftpServer_->port());
    ftp_.setTlsMode(FtpTlsMode::Try);  // the test server offers no TLS
  }

  QString lastError() const {
    qint32 code = 0;
    return ftp_.LastError(code);
  }
  qint32 lastErrorCode() const {
    qint32 code = 0;
    ftp_.LastError(code);
    return code;
  }

  clsFTP ftp_;
};

TEST(ClsFtpNames, NurDateinameIsTheTextAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"track.csv", "track.csv"},
      {"/home/user/Log/track.csv", "track.csv"},
      {"C:\\Korvian\\Log\\track.csv", "track.csv"},
      {"", ""},
      {"/home/user/", ""},
  };
  // Both kinds of slash count as separators, and a path ending in one has an empty name.
  for (const auto& c : cases) EXPECT_EQ(clsFTP::NurDateiname(c.path), c.name) << c.path;
}

// The results carry no closing slash even where the name has one, and an absolute name ignores the
// current folder.
TEST(ClsFtpNames, ResolvePathGivesTheFolderAChangeLeadsTo) {
  const struct {
    const char* current;
    const char* name;
    const char* path;
  } cases[] = {
      {"/", "system/", "/system"},     {"/home", "system", "/home/system"},
      {"/home", "/system/", "/system"}, {"/home/a", "../b/./c", "/home/b/c"},
      {"/home", "/", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(clsFTP::ResolvePath(c.current, c.name), c.path) << c.name;
}

TEST(ClsFtpOffline, OperationsWithoutAConnectionFailWithAReason) {
  clsFTP ftp;
  EXPECT_FALSE(ftp.Disconnect());
  EXPECT_FALSE(ftp.Directory_Create("x"));
  // Fails on the missing session before the local file is opened, so the result does not depend on
  // that file.
  EXPECT_FALSE(ftp.File_Upload("/etc/hostname", ""));
  // Starts at -1 to show that LastError writes the 0 that marks a local reason.
  qint32 code = -1;
  EXPECT_EQ(ftp.LastError(code), "Not connected");
  EXPECT_EQ(code, 0);
}

TEST(ClsFtpOffline, ARefusedConnectionFailsWithTheLibrarysReason) {
  clsFTP ftp;
  ftp.setServer("127.0.0.1");
  const testing::RefusingPort refusing;
  ftp.setPort(refusing.port());
  EXPECT_FALSE(ftp.Connect("user", "password"));
  qint32 code = 0;
  EXPECT_FALSE(ftp.LastError(code).isEmpty());
  // No reply arrived, so perform puts libcurl's own number in place of a reply code.
  EXPECT_EQ(code, CURLE_COULDNT_CONNECT);
  EXPECT_TRUE(ftp.CurrentDirectory().isEmpty());
}

// Strict host parsing leaves no host for these names, so url returns nothing and Connect stops
// before it creates a session.
TEST(ClsFtpOffline, AnInvalidServerNameIsRefusedBeforeAnyConnection) {
  for (const char* server : {"", "host/with/path", "user@host"}) {
    clsFTP ftp;
    ftp.setServer(server);
    EXPECT_FALSE(ftp.Connect("user", "password")) << server;
  }
}

TEST_F(ClsFtpTest, AWrongPasswordIsRefusedAndNeverShowsInTheError) {
  // Contains the real password behind a prefix, so it is sure to differ from it.
  const QString wrong = "wrong-" + ftpPassword_;
  EXPECT_FALSE(ftp_.Connect(kFtpUser, wrong));
  // The server's reply code is kept because it is at least 400, and it outlives the session that
  // Connect drops.
  EXPECT_EQ(lastErrorCode(), 530);
  EXPECT_FALSE(lastError().contains(wrong));
  EXPECT_TRUE(ftp_.CurrentDirectory().isEmpty());
}

// The fixture sets only server and port: transfer mode, connection mode and TLS are a new
// object's defaults, which must carry binary files unchanged through a plain server.
TEST_F(ClsFtpTest, ByDefaultAServerWithoutTlsGetsNeitherAccountNorFile) {
  clsFTP plain;
  EXPECT_EQ(plain.TlsMode(), FtpTlsMode::Required);
  plain.setServer("127.0.0.1");
  plain.setPort(ftpServer_->port());
  EXPECT_FALSE(plain.Connect(kFtpUser, ftpPassword_));
  qint32 code = 0;
  EXPECT_EQ(plain.LastError(code), "The server does not offer TLS; nothing was sent");
  EXPECT_EQ(code, CURLE_USE_SSL_FAILED);
  EXPECT_TRUE(plain.CurrentDirectory().isEmpty());
  ASSERT_TRUE(writeFile(local_.filePath("report.txt"), kBinary));
  // The failed login left no session, so the upload is refused on this side and the server's
  // folder stays empty.
  EXPECT_FALSE(plain.File_Upload(local_.filePath("report.txt"), QString()));
  EXPECT_TRUE(QDir(remote_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ClsFtpTest, UploadWithoutRemoteNameKeepsTheLocalNameAndEveryByte) {
  const QString localFile = local_.filePath("Log/Tracking/track.csv");
  ASSERT_TRUE(writeFile(localFile, kBinary));
  ASSERT_TRUE(ftp_.Connect(kFtpUser, ftpPassword_)) << lastError().toStdString();
  EXPECT_EQ(ftp_.CurrentDirectory(), "/");
  ASSERT_TRUE(ftp_.File_Upload(localFile, "")) << lastError().toStdString();
  EXPECT_EQ(readAll(remote_.filePath("track.csv")), kBinary);
  // The last reply line of the upload is the one that counts, here the server's confirmation that
  // the transfer is complete.
  EXPECT_EQ(lastErrorCode(), 226);
  EXPECT_TRUE(ftp_.Disconnect());
}

TEST_F(ClsFtpTest, AFailedFolderChangeKeepsTheOldFolder) {
  ASSERT_TRUE(ftp_.Connect(kFtpUser, ftpPassword_));
  ftp_.setCurrentDirectory("system/");
  EXPECT_EQ(ftp_.CurrentDirectory(), "/system");
  // Resolved to "/system/missing", which the server refuses; currentDirectory_ is assigned only
  // after a successful request.
  ftp_.setCurrentDirectory("missing/");
  EXPECT_EQ(ftp_.CurrentDirectory(), "/system");
  EXPECT_EQ(lastErrorCode(), 550);
  EXPECT_TRUE(lastError().startsWith("550"));
}

TEST_F(ClsFtpTest, FolderAndFileOperationsWorkRelativeToTheCurrentFolder) {
  const QString localFile = local_.filePath("report.txt");
  ASSERT_TRUE(writeFile(localFile, kBinary));
  ASSERT_TRUE(ftp_.Connect(kFtpUser, ftpPassword_));

  ASSERT_TRUE(ftp_.Directory_Create("inbox")) << lastError().toStdString();
  ftp_.setCurrentDirectory("/inbox/");
  ASSERT_EQ(ftp_.CurrentDirectory(), "/inbox");
  // The relative name lands in "/inbox", as the path check after the rename confirms.
  ASSERT_TRUE(ftp_.File_Upload(localFile, "4711.txt"));
  ASSERT_TRUE(ftp_.File_Rename("4711.txt", "4712.txt")) << lastError().toStdString();
  EXPECT_TRUE(QFile::exists(remote_.filePath("inbox/4712.txt")));

  const QString copy = local_.filePath("copy.txt");
  ASSERT_TRUE(ftp_.File_Download("/inbox/4712.txt", copy, true)) << lastError().toStdString();
  EXPECT_EQ(readAll(copy), kBinary);
  // The copy exists from the download above, so the flag stops this one before any request.
  EXPECT_FALSE(ftp_.File_Download("4712.txt", copy, true));
  // Without the flag the request reaches the server and fails there; the uncommitted QSaveFile
  // leaves the earlier copy whole, as the next check shows.
  EXPECT_FALSE(ftp_.File_Download("missing.txt", copy, false));
  EXPECT_EQ(readAll(copy), kBinary);

  // The folder still holds 4712.txt, so the server refuses to remove it until the file is deleted.
  EXPECT_FALSE(ftp_.Directory_Remove("/inbox"));
  ASSERT_TRUE(ftp_.File_Delete("4712.txt"));
  // Works although "/inbox" is still the current folder, because the command carries an absolute
  // path and its request starts from the login folder.
  ASSERT_TRUE(ftp_.Directory_Remove("/inbox"));
  EXPECT_FALSE(QDir(remote_.filePath("inbox")).exists());
}

TEST_F(ClsFtpTest, NamesThatWouldSplitACommandAreRefused) {
  ASSERT_TRUE(writeFile(remote_.filePath("keep.txt"), "keep"));
  ASSERT_TRUE(ftp_.Connect(kFtpUser, ftpPassword_));
  // If the line break got through, the second half would reach the server as a command of its own
  // and delete keep.txt. The next name tries the same with a bare line feed.
  EXPECT_FALSE(ftp_.Directory_Create("x\r\nDELE keep.txt"));
  EXPECT_FALSE(ftp_.File_Delete("keep.txt\nDELE keep.txt"));
  EXPECT_EQ(lastError(), "Invalid remote name");
  EXPECT_TRUE(QFile::exists(remote_.filePath("keep.txt")));
}

TEST_F(ClsFtpTest, AfterAStopRequestOperationsFailWithoutTouchingTheServer) {
  const QString local = local_.filePath("track.csv");
  ASSERT_TRUE(writeFile(local, kBinary));
  std::stop_source stop;
  ftp_.setStopToken(stop.get_token());
  // The login has to come before the stop request, since perform refuses to start once a stop is
  // requested. It also runs with checkStop installed, as the token can already be stopped.
  ASSERT_TRUE(ftp_.Connect(kFtpUser, ftpPassword_)) << lastError().toStdString();
  stop.request_stop();
  EXPECT_FALSE(ftp_.File_Upload(local, ""));
  EXPECT_EQ(lastError(), "Cancelled");
  EXPECT_FALSE(ftp_.Directory_Create("inbox"));
  // Only the "system" folder may be there: neither the uploaded file nor "inbox" was created.
  EXPECT_EQ(QDir(remote_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"system"});
}

}  // namespace
}  // namespace korvian
