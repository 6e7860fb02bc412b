// Asynchronous downloads through the download server, started by activation on a private bus.

#include "download/fetchling_names.h"
#include "main/shell/internet/update_check.h"
#include "main/shell/testing/bus_transfer_fixture.h"

#include <QDBusConnectionInterface>
#include <QTcpServer>

#include <csignal>

namespace korvian {
namespace {

class InternetDownloadBusTest : public testing::BusTransferFixture {
 protected:
  void bindHandler() {
    ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload,
                                           [this](quint8 e, qint16 z) {
                                             // Counted before the handler runs, so a report shows
                                             // in events_ whatever the handler then does with it.
                                             ++events_;
                                             check_.EventDownload_InetDownload(e, z);
                                           }),
              nullptr);
  }

  testing::RecordingTraffic traffic_;
  UpdateCheck check_{window_, transfers_, traffic_, opener_};
  int events_ = 0;
};

// The report (1, 3) makes the handler release the object and call InternetUpdate(1), which reads
// the delivered file instead of downloading it again and then asks the question.
TEST_F(InternetDownloadBusTest, TheUpdateFileArrivesAtTheHandlerWhichMakesTheOffer) {
  ASSERT_NO_FATAL_FAILURE(
      serveHttp({{"update.ini", "[Version]\r\nVersion=9.1\r\nenglish=Newer\r\n"}}));
  setMakerServer(http_->url(""));
  window_.values().texts.SprachName = "english";
  ASSERT_NO_FATAL_FAILURE(bindHandler());
  ASSERT_TRUE(
      transfers_.InternetDownload(http_->url("update.ini"), programFile("Update.ini"), true, 3));
  ASSERT_TRUE(testing::waitUntil([this] { return events_ == 1; }));
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_TRUE(prompts_.boxes.first().startsWith("question|Korvian "))
      << prompts_.boxes.first().toStdString();
  EXPECT_TRUE(prompts_.boxes.first().endsWith("|Newer\r\n"));
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  EXPECT_EQ(requests().first(), "/update.ini");
  // Neither .tst file is served, so the request for the system language fails and other.tst is
  // asked for as well: 1 + 2 = 3.
  EXPECT_EQ(requests().size(), 3) << "the update file and both language tests";
}

TEST_F(InternetDownloadBusTest, AServerKilledMidDownloadReportsFailureAndTheObjectIsReleased) {
  // A server that takes the connection and never answers keeps the download running.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ASSERT_NO_FATAL_FAILURE(bindHandler());
  const QString url =
      QStringLiteral("http://127.0.0.1:%1/rds/traffic.dat").arg(silent.serverPort());
  ASSERT_TRUE(transfers_.InternetDownload(url, programFile("traffic.dat"), true, 1));
  // The connection shows that the server process has begun the download; a kill before that would
  // not test a running request.
  ASSERT_TRUE(testing::waitUntil([&silent] { return silent.hasPendingConnections(); }));
  const auto pid = bus_.connect("killer").interface()->servicePid(kFetchlingService);
  ASSERT_TRUE(pid.isValid());
  // SIGKILL cannot be caught, so the dying server sends no report of its own. The failure has to
  // be noticed on this side.
  ASSERT_EQ(::kill(static_cast<pid_t>(pid.value()), SIGKILL), 0);
  ASSERT_TRUE(testing::waitUntil([this] { return events_ == 1; }));
  // The fields are the text, category 3, the true flag as 1 and 120 seconds, as the handler passes
  // them to Hinweis.
  EXPECT_EQ(notices_.notices, QStringList{"Internet - Download error|3|1|120"});
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  EXPECT_FALSE(QFile::exists(programFile("traffic.dat")));
  // The next request gets a new server.
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"traffic.dat", "data"}}));
  // The handler released the slot after the failure, so a new object must be bound before the next
  // request. events_ counts on, hence 2 below.
  ASSERT_NO_FATAL_FAILURE(bindHandler());
  ASSERT_TRUE(
      transfers_.InternetDownload(http_->url("traffic.dat"), programFile("traffic.dat"), true, 1));
  ASSERT_TRUE(testing::waitUntil([this] { return events_ == 2; }));
  // On success the handler reads the traffic file first and sets the caption afterwards, so the
  // caption is the last call recorded.
  EXPECT_EQ(traffic_.calls.last(), "caption:");
  EXPECT_TRUE(traffic_.calls.contains("read"));
}

}  // namespace
}  // namespace korvian
