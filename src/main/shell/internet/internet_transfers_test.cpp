// Downloads and uploads of the main program: in-process against local HTTP and FTP servers, and
// handed to an in-process download object.

#include "main/shell/internet/internet_transfers.h"

#include "common/run/debug_log.h"
#include "download/download_settings.h"
#include "download/testing/inet_download_log.h"
#include "download/web_download.h"
#include "main/shell/testing/transfer_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace korvian {
namespace {

using testing::readAll;
using testing::writeFile;

// The two contents differ, so reading the target file tells whether it was replaced.
const QByteArray kOld = "previous copy\r\n";
const QByteArray kNew = "[Version]\r\nVersion=3.01\r\n";

class InternetTransfersTest : public testing::TransferFixture {
 protected:
  // Hidden files are listed too, so a temporary copy with a leading dot would be noticed.
  QStringList localFiles() const {
    return QDir(local_.path()).entryList(QDir::Files | QDir::Hidden);
  }
};

// Four of the five cases must leave the previous copy untouched: a missing file, an empty answer,
// a refused connection and an address without host. The last also has to fail without contacting
// anything.
TEST_F(InternetTransfersTest, DownloadHereReplacesTheFileOnlyWithACompleteDownload) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNew}, {"empty.ini", {}}}));
  const testing::RefusingPort refusing;
  const struct {
    const char* name;
    QString url;
    bool arrives;
    bool contacts;
  } cases[] = {
      {"success", http_->url("update.ini"), true, true},
      {"404", http_->url("missing.ini"), false, true},
      {"empty answer", http_->url("empty.ini"), false, true},
      {"refused port", QStringLiteral("http://127.0.0.1:%1/update.ini").arg(refusing.port()), false,
       true},
      {"unset address", QStringLiteral("/update.ini"), false, false},
  };
  const QString target = local_.filePath("Update.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because the success case leaves kNew in the file and the
    // failures after it expect kOld.
    ASSERT_TRUE(writeFile(target, kOld));
    bool timerFired = false;
    // A zero timer fires as soon as events are processed. As InternetDownload blocks until it has
    // a result, a fired timer right after the call shows that events ran inside it.
    QTimer::singleShot(0, [&timerFired] { timerFired = true; });
    EXPECT_EQ(transfers_.InternetDownload(c.url, target, false, 1), c.arrives);
    EXPECT_EQ(readAll(target), c.arrives ? kNew : kOld);
    EXPECT_EQ(localFiles(), QStringList{"Update.ini"}) << "no temporary or .tmp copy is left";
    // The unset address returns before any waiting, so its timer need not have fired yet.
    if (c.contacts) {
      EXPECT_TRUE(timerFired) << "events run while the download waits";
    }
    // The timer's lambda refers to timerFired, which ends with this pass of the loop, so the timer
    // has to fire before that.
    testing::waitUntil([&timerFired] { return timerFired; });
  }
}

// With no previous file there is nothing to keep, so the folder must stay empty after the failed
// request.
TEST_F(InternetTransfersTest, AFailedFirstDownloadLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({}));
  EXPECT_FALSE(
      transfers_.InternetDownload(http_->url("missing.ini"), local_.filePath("a"), false, 1));
  EXPECT_TRUE(localFiles().isEmpty());
}

TEST_F(InternetTransfersTest, ASecondRequestWhileOneWaitsIsRefused) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNew}}));
  std::optional<bool> inner;
  // Fires inside the event loop in which the outer download waits, so the inner call finds
  // waiting_ set and returns false at once.
  QTimer::singleShot(0, [&] {
    inner = transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("inner.ini"),
                                        false, 1);
  });
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("outer.ini"),
                                          false, 1));
  // Without a value the timer did not run during the outer call, and the refusal would not have
  // been tested.
  ASSERT_TRUE(inner.has_value());
  EXPECT_FALSE(*inner);
  EXPECT_FALSE(QFile::exists(local_.filePath("inner.ini")));
  // Once the first has ended, the next runs.
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("inner.ini"),
                                          false, 1));
}

TEST_F(InternetTransfersTest, UploadHereArrivesInTheFolderAndTellsTheUser) {
  ASSERT_NO_FATAL_FAILURE(serveFtp());
  QByteArray report;
  // Two thousand lines with CRLF ends and non-ASCII letters: the byte comparison below would show
  // a changed line end, a converted letter or a cut-off file.
  for (int i = 0; i < 2000; ++i) report += "Zeile " + QByteArray::number(i) + " äöü\r\n";
  const QString file = local_.filePath("K1213055900.txt");
  ASSERT_TRUE(writeFile(file, report));
  for (const char* language : {"german", "english"}) {
    SCOPED_TRACE(language);
    window_.values().texts.SprachName = language;
    prompts_.boxes.clear();
    // Target 0 is fine here, since the target is looked at just for uploads with Extern true.
    EXPECT_TRUE(transfers_.DateiHochladen(file, "system", true, false, 0));
    EXPECT_EQ(readAll(remote_.filePath("system/K1213055900.txt")), report);
    EXPECT_EQ(prompts_.boxes,
              QStringList{QString("info|Info|") + (QString(language) == "german"
                                                       ? "Daten wurden erfolgreich übertragen."
                                                       : "Data Upload sucessful.")});
  }
}

TEST_F(InternetTransfersTest, AMissingRemoteFolderFailsWithTheErrorBoxAndShowsNoPassword) {
  ASSERT_NO_FATAL_FAILURE(serveFtp());
  DebugLog& log = programDebugLog();
  // The debug log is shared by the whole program, so its folder is remembered and put back after
  // the uploads.
  const QString oldFolder = log.folder();
  log.setFolder(local_.path());
  log.setDebugModus(true);
  const QString file = local_.filePath("report.txt");
  ASSERT_TRUE(writeFile(file, "report"));
  // French stands for a language that is not German: it gets the English text.
  const struct {
    const char* language;
    const char* box;
  } cases[] = {
      {"german", "critical|Error|Keine Verbindung zum Server. Versuchen sie es später nochmal."},
      {"english", "critical|Error|No connect to server. Please try later."},
      {"french", "critical|Error|No connect to server. Please try later."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    window_.values().texts.SprachName = c.language;
    prompts_.boxes.clear();
    EXPECT_FALSE(transfers_.DateiHochladen(file, "nowhere", true, false, 0));
    EXPECT_EQ(prompts_.boxes, QStringList{c.box});
  }
  log.setDebugModus(false);
  log.setFolder(oldFolder);
  EXPECT_FALSE(QFile::exists(remote_.filePath("nowhere/report.txt")));
  // The log folder is the local folder, so whatever the failed uploads logged is searched for the
  // password along with the other files.
  for (const QString& name : QDir(local_.path()).entryList(QDir::Files)) {
    EXPECT_FALSE(readAll(local_.filePath(name)).contains(ftpPassword_.toUtf8()))
        << name.toStdString();
  }
}

// No FTP server is set up, so uploadHere finds an empty server name and returns before a job is
// made. Meldung alone decides whether the user hears of it: no box in the first call, the error
// box in the second.
TEST_F(InternetTransfersTest, WithoutUploadServerTheUploadFailsAtOnce) {
  const QString file = local_.filePath("report.txt");
  ASSERT_TRUE(writeFile(file, "report"));
  window_.values().texts.SprachName = "english";
  EXPECT_FALSE(transfers_.DateiHochladen(file, "system", false, false, 0));
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_FALSE(transfers_.DateiHochladen(file, "system", true, false, 0));
  EXPECT_EQ(prompts_.boxes, QStringList{"critical|Error|No connect to server. Please try later."});
}

TEST_F(InternetTransfersTest, AThrottledUploadLetsTimersRun) {
  constexpr int kBytesPerSecond = 40000;
  ASSERT_NO_FATAL_FAILURE(serveFtp(kBytesPerSecond));
  const QString file = local_.filePath("big.txt");
  // 3 * 40000 = 120000 bytes at 40000 bytes per second take about three seconds. The 100 ms timer
  // could then tick about 30 times; asking for 10 leaves room for a slow machine.
  ASSERT_TRUE(writeFile(file, QByteArray(3 * kBytesPerSecond, 'x')));
  int ticks = 0;
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  EXPECT_TRUE(transfers_.DateiHochladen(file, "system", false, false, 0));
  EXPECT_GE(ticks, 10) << "the upload took about three seconds";
  EXPECT_EQ(readAll(remote_.filePath("system/big.txt")).size(), 3 * kBytesPerSecond);
}

// Uses a download object living in this process instead of one from the server. The factory reads
// the FTP account when an object is bound, so a test with uploads has to call serveFtp before
// bindEventDownload.
class HeldObjectTest : public testing::TransferFixture {
 protected:
  HeldObjectTest() {
    objectFactory_ = []() -> std::unique_ptr<WebDownloadApi> {
      DownloadSettings settings;
      settings.upload = readFtpAccount();
      return std::make_unique<WebDownload>(settings);
    };
  }
  // Pairs are kept as result, then target: {1, 3} is a success for target 3, {2, 2} a failure for
  // target 2.
  void record(quint8 ergebnis, qint16 ziel) { events_.append({ergebnis, ziel}); }
  QList<std::pair<int, int>> events_;
};

TEST_F(HeldObjectTest, AnAsynchronousDownloadGoesThroughTheObjectOfItsTarget) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNew}}));
  const auto handler = [this](quint8 e, qint16 z) { record(e, z); };
  EXPECT_FALSE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("a"), true, 3))
      << "no object held";
  ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload, handler), nullptr);
  ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload2, handler), nullptr);
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("a"), true, 3));
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("missing"), local_.filePath("b"), true, 2));
  ASSERT_TRUE(testing::waitUntil([this] { return events_.size() == 2; }));
  // The two objects work independently and may finish in either order, so the events are looked up
  // rather than compared as a list.
  EXPECT_TRUE(events_.contains(std::pair(1, 3)));
  EXPECT_TRUE(events_.contains(std::pair(2, 2)));
  EXPECT_EQ(readAll(local_.filePath("a")), kNew);
  // This handler just records and releases nothing, so both objects are still held and show the
  // target they were given.
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload)->Target(), 3);
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload2)->Target(), 2);
}

TEST_F(HeldObjectTest, AnUnsetAddressFailsAtOnceAndReleasesTheObject) {
  // A QPointer does not own the object and turns null once it is deleted, which makes the deletion
  // visible below.
  const QPointer<WebDownloadApi> object =
      transfers_.bindEventDownload(DownloadSlot::EventDownload, [this](quint8 e, qint16 z) { record(e, z); });
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(transfers_.InternetDownload("/update.ini", local_.filePath("a"), true, 3));
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  // Deleted as the program's event loop deletes it, the object can report nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(object.isNull()) << "the released object is kept";
  EXPECT_TRUE(events_.isEmpty());
}

// Two refusals with different reasons: target 1 is not an upload target, and target 4 belongs to
// EventDownload2, where nothing is bound.
TEST_F(HeldObjectTest, AnAsynchronousUploadTakesTargetsThreeAndFourOnly) {
  ASSERT_NO_FATAL_FAILURE(serveFtp());
  const QString file = local_.filePath("report.txt");
  ASSERT_TRUE(writeFile(file, "report"));
  const WebDownloadApi* object =
      transfers_.bindEventDownload(DownloadSlot::EventDownload, [this](quint8 e, qint16 z) { record(e, z); });
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(transfers_.DateiHochladen(file, "refused", true, true, 1));
  EXPECT_FALSE(transfers_.DateiHochladen(file, "refused", true, true, 4)) << "no object held";
  // Both refusals happen before the first setter is called, so the object must not know the file
  // yet.
  EXPECT_TRUE(object->UpLoadFile().isEmpty()) << "a refused upload reached the object";
  EXPECT_TRUE(transfers_.DateiHochladen(file, "system", true, true, 3));
  // The object's jobs report one after the other: a refused one would have reported first.
  ASSERT_TRUE(testing::waitUntil([this] { return !events_.isEmpty(); }));
  // Exactly one event may be there: success 1 for target 3.
  EXPECT_EQ(events_, (QList<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(readAll(remote_.filePath("system/report.txt")), "report");
  EXPECT_FALSE(QFile::exists(remote_.filePath("refused/report.txt"))) << "a refused upload was sent";
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

TEST_F(HeldObjectTest, AReleasedObjectReportsNothingMore) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNew}}));
  ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload,
                                         [this](quint8 e, qint16 z) { record(e, z); }),
            nullptr);
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("a"), true, 3));
  // Fetched before the release, because the slot is empty afterwards and could no longer give the
  // pointer.
  const QPointer<WebDownloadApi> object = transfers_.heldObject(DownloadSlot::EventDownload);
  transfers_.releaseEventDownload(DownloadSlot::EventDownload);
  EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  // Deleted as the program's event loop deletes it, the object and its job are gone: nothing more
  // can be reported.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(object.isNull()) << "the released object is kept";
  EXPECT_TRUE(events_.isEmpty());
}

// Two requests in different states: target 3 has reported, which cleared its noted target, while
// target 2 is still running. So objectsLost has to add just {2, 2}.
TEST_F(HeldObjectTest, ObjectsLostWithTheirConnectionReportTheirRunningRequestsAsFailed) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNew}}));
  const auto handler = [this](quint8 e, qint16 z) { record(e, z); };
  ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload, handler), nullptr);
  ASSERT_NE(transfers_.bindEventDownload(DownloadSlot::EventDownload2, handler), nullptr);
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("a"), true, 3));
  // Waiting for this report before starting the second download makes sure that one request is
  // finished and the other is not.
  ASSERT_TRUE(testing::waitUntil([this] { return events_.size() == 1; }));
  EXPECT_TRUE(transfers_.InternetDownload(http_->url("update.ini"), local_.filePath("b"), true, 2));
  // Lost before the second request reports: it fails, the one that has reported stays as it was.
  transfers_.objectsLost();
  EXPECT_EQ(events_, (QList<std::pair<int, int>>{{1, 3}, {2, 2}}));
  // objectsLost calls the handler but leaves the object in its slot. Releasing it here stops the
  // still running job from reporting as well.
  transfers_.releaseEventDownload(DownloadSlot::EventDownload2);
  // Both slots have no target noted by now, so this call finds nothing to report.
  transfers_.objectsLost();
  EXPECT_EQ(events_.size(), 2) << "reported twice";
}

}  // namespace
}  // namespace korvian
