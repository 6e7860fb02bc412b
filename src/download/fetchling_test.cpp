// fetchling started by D-Bus activation on a private bus, driven through WebDownloadProxy.

#include "common/testing/event_wait.h"
#include "common/testing/test_files.h"
#include "download/download_settings.h"
#include "download/fetchling_names.h"
#include "download/testing/download_test.h"
#include "download/testing/inet_download_log.h"
#include "download/testing/local_servers.h"
#include "download/web_download_proxy.h"
#include "platform/dbus/bus_errors.h"
#include "platform/dbus/message_size.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/greedy_client.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/process_memory.h"
#include "platform/settings/registry.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <csignal>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::ceilingMs;
using testing::eventWaitMs;
using testing::InetDownloadLog;
using testing::readAll;
using testing::writeFile;

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// Each test runs against its own bus, settings folder and HTTP server. Making a proxy on a named
// connection lets the bus start fetchling, calls then go over the bus, and results come back as
// InetDownload events that an InetDownloadLog collects. In those events ergebnis is 1 for success
// and 2 for failure, and ziel repeats the tag set as Target.
class FetchlingTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    // An ASSERT inside a helper leaves only that helper, so the wrapper is needed to stop SetUp as
    // well.
    ASSERT_NO_FATAL_FAILURE(serveHttp({{"traffic.xml", kTraffic}, {"Update.ini", kUpdate}}));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A server started by activation gets its environment from the bus, so the variable has to be
    // in place before the bus starts.
    environment.insert("KORVIAN_CONFIG_HOME", config_.path());
    bus_ = std::make_unique<dbus::testing::PrivateSessionBus>(environment);
    ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  }

  // Server settings the activated fetchling reads from the store.
  void configureUpload() {
    // The folder must be the one the server derives from KORVIAN_CONFIG_HOME. Call this after
    // serveFtp, which provides the port, and before making the uploading object, because the
    // server reads its settings when it creates one. FtpTls stays unset, so the loopback host
    // makes the mode Try.
    const Registry::ScopedStoreFolder store(QDir(config_.path()).filePath("Korvian"));
    const QString key = kDownloadSettingsKey;
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, "FtpServer", "127.0.0.1");
    Registry::DWordSchreiben(Registry::HKEY_CURRENT_USER, key, "FtpPort", ftpServer_->port());
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, "FtpUser", kFtpUser);
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, key, "FtpPassword", ftpPassword_);
  }

  // Makes an object owned by the named client and prepares it without starting the job, so that a
  // test can attach its log first. EXPECT is used because ASSERT cannot leave a function that
  // returns a value; the caller therefore gets a proxy even when it is invalid.
  std::unique_ptr<WebDownloadProxy> download(const QString& client, const QString& url,
                                             const QString& targetFile, quint8 tag) {
    auto proxy = std::make_unique<WebDownloadProxy>(bus_->connect(client));
    EXPECT_TRUE(proxy->isValid()) << proxy->lastError().toStdString();
    proxy->setTarget(tag);
    proxy->setURL(url);
    proxy->setTargetFile(targetFile);
    return proxy;
  }

  // An upload of the file into "/system", tagged 2, not started yet.
  std::unique_ptr<WebDownloadProxy> upload(const QString& client, const QString& file) {
    auto proxy = std::make_unique<WebDownloadProxy>(bus_->connect(client));
    EXPECT_TRUE(proxy->isValid()) << proxy->lastError().toStdString();
    proxy->setTarget(2);
    proxy->setUpLoadFile(file);
    proxy->setZielUpload("/system");
    return proxy;
  }

  // A plain call from the client; false when it was not answered.
  bool call(const QString& client, const QString& path, const QString& interface,
            const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kFetchlingService, path, interface, method);
    message.setArguments(arguments);
    // An error reply and a timeout both arrive as an ErrorMessage, so either gives false.
    return bus_->connect(client).call(message, QDBus::Block, korvian::testing::eventWaitMs()).type() == QDBusMessage::ReplyMessage;
  }

  // Waits for the state instead of sampling it: false means that the server had not started, or
  // not ended, within eventWaitMs().
  bool serverRuns(bool runs) {
    return bus_->waitForName(kFetchlingService, runs, eventWaitMs());
  }

  const QByteArray kTraffic = "<traffic>jam</traffic>";
  const QByteArray kUpdate = "[Update]\nVersion=2\n";
  QTemporaryDir config_;
  // Declared after config_ and so destroyed before it: the bus goes down while the settings folder
  // still exists.
  std::unique_ptr<dbus::testing::PrivateSessionBus> bus_;
};

TEST_F(FetchlingTest, AClientStartsTheServerAndReceivesItsDownloadEvent) {
  // Nothing has asked for the service yet, so its name must be free. Without this check a server
  // that was already running would pass for one started by the client.
  ASSERT_TRUE(serverRuns(false));
  const QString target = local_.filePath("Update.ini");
  auto proxy = download("client", http_->url("Update.ini"), target, 3);
  EXPECT_TRUE(serverRuns(true));
  EXPECT_EQ(proxy->Target(), 3);
  EXPECT_EQ(proxy->TargetFile(), target);
  // The log has to be connected before the start, or a quick download could report its event to
  // nobody.
  InetDownloadLog log(*proxy);
  proxy->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1);
  EXPECT_EQ(log.events[0].ziel, 3);
  EXPECT_EQ(proxy->ErrorTxt(), "");
  EXPECT_EQ(readAll(target), kUpdate);
  EXPECT_TRUE(proxy->exist(target));
}

// A failed download must leave the file that was there, so that its reader keeps the last good
// data. ErrorTxt carries the HTTP status as ModulError, 404 for the missing file, and 0 when the
// connection is refused before any HTTP answer exists.
TEST_F(FetchlingTest, FailedDownloadsReportWhyAndKeepTheOldFile) {
  const QByteArray old = "<traffic>old</traffic>";
  const testing::RefusingPort refusing;
  const struct {
    const char* name;
    QString url;
    const char* errorPart;
  } cases[] = {
      {"not found", http_->url("gone.xml"), "API: 22 / ModulError: 404"},
      {"refused", QString("http://127.0.0.1:%1/traffic.xml").arg(refusing.port()),
       "API: 7 / ModulError: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = local_.filePath("traffic.xml");
    // Written again for each case, so that the second does not depend on what the first left
    // behind.
    ASSERT_TRUE(writeFile(target, old));
    auto proxy = download("client", c.url, target, 1);
    InetDownloadLog log(*proxy);
    proxy->StartDownload();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].ergebnis, 2);
    EXPECT_EQ(log.events[0].ziel, 1);
    EXPECT_TRUE(proxy->ErrorTxt().contains(c.errorPart)) << proxy->ErrorTxt().toStdString();
    EXPECT_EQ(readAll(target), old);
  }
}

TEST_F(FetchlingTest, TwoClientsObjectsWorkSideBySide) {
  auto traffic = download("main window", http_->url("traffic.xml"),
                          local_.filePath("traffic.xml"), 1);
  auto update = download("map window", http_->url("Update.ini"), local_.filePath("Update.ini"), 3);
  InetDownloadLog trafficLog(*traffic);
  InetDownloadLog updateLog(*update);
  traffic->StartDownload();
  update->StartDownload();
  ASSERT_TRUE(trafficLog.waitFor(1));
  ASSERT_TRUE(updateLog.waitFor(1));
  // waitFor(1) shows that an event came, the exact count that it was the sole one: an event
  // delivered to both clients would make one of the logs hold two.
  ASSERT_EQ(trafficLog.events.size(), 1);
  ASSERT_EQ(updateLog.events.size(), 1);
  EXPECT_EQ(trafficLog.events[0].ziel, 1);
  EXPECT_EQ(updateLog.events[0].ziel, 3);
  EXPECT_EQ(readAll(local_.filePath("traffic.xml")), kTraffic);
  EXPECT_EQ(readAll(local_.filePath("Update.ini")), kUpdate);
}

TEST_F(FetchlingTest, TheServerEndsWhenItsLastClientLeavesOrReleases) {
  auto stays = download("stays", http_->url("Update.ini"), local_.filePath("Update.ini"), 3);
  // Made without a proxy, so no destructor releases the object: dropping the connection is the
  // sole sign the server gets that this client has gone.
  ASSERT_FALSE(bus_->createObject("leaves", kFetchlingService, "WebDownload").isEmpty());
  bus_->disconnect("leaves");
  ASSERT_TRUE(serverRuns(true));
  // Destroying the proxy releases the last object, and the server must end although the connection
  // "stays" is still open.
  stays.reset();
  EXPECT_TRUE(serverRuns(false));

  // The service name is free again at this point, so this call also shows that the bus starts a
  // second server after the first has ended.
  ASSERT_FALSE(bus_->createObject("crashes", kFetchlingService, "WebDownload").isEmpty());
  ASSERT_TRUE(serverRuns(true));
  bus_->disconnect("crashes");
  EXPECT_TRUE(serverRuns(false));
}

// The handler destroys the proxy while that proxy is still emitting its signal, so the emitting
// code must not touch the proxy once the handlers have run.
TEST_F(FetchlingTest, AHandlerMayReleaseItsObjectInsideTheEvent) {
  auto proxy = download("client", http_->url("Update.ini"), local_.filePath("Update.ini"), 3);
  int ergebnis = 0;
  QObject::connect(proxy.get(), &WebDownloadApi::InetDownload, [&](quint8 result, qint16) {
    ergebnis = result;
    proxy.reset();
  });
  proxy->StartDownload();
  ASSERT_TRUE(serverRuns(true));
  // No log waits for the event here, so it has to be delivered during this wait. The server can
  // end only after the handler has released the object, and the result 1 below proves that the
  // handler did run.
  EXPECT_TRUE(serverRuns(false));
  EXPECT_EQ(ergebnis, 1);
  EXPECT_EQ(proxy, nullptr);
}

TEST_F(FetchlingTest, AnUploadArrivesByteIdenticalInTheFolderNamed) {
  ASSERT_NO_FATAL_FAILURE(serveFtp());
  configureUpload();
  // 13 bytes repeated 4000 times make 52000. The line break would change in a text mode transfer
  // and the zero byte would cut the data short wherever it is handled as a C string, so equality
  // at the end rules out both. QByteArrayLiteral takes the length from the literal and so keeps
  // the zero byte.
  const QByteArray report = QByteArrayLiteral("PK\x03\x04\r\n\0report").repeated(4000);
  const QString reportFile = local_.filePath("Log/4711.zip");
  ASSERT_TRUE(writeFile(reportFile, report));

  auto proxy = upload("client", reportFile);
  ASSERT_TRUE(proxy->isValid());
  InetDownloadLog log(*proxy);
  proxy->StartUpload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1) << proxy->ErrorTxt().toStdString();
  EXPECT_EQ(log.events[0].ziel, 2);
  // Only the file's own name goes to the server: the local folder "Log" is dropped and "/system"
  // takes its place.
  EXPECT_EQ(readAll(remote_.filePath("system/4711.zip")), report);
}

// Uploads at this rate take the server a few seconds per 100 KB.
constexpr int kSlowUploadBytesPerSecond = 32 * 1024;

TEST_F(FetchlingTest, WhileAnUploadRunsOtherClientsAreServed) {
  ASSERT_NO_FATAL_FAILURE(serveFtp(kSlowUploadBytesPerSecond));
  configureUpload();
  // 256 KiB at 32 KiB per second take about 8 seconds, enough to find the upload half done but
  // short enough to wait for its end.
  const QByteArray report = QByteArray(256 * 1024, 'r');
  const QString reportFile = local_.filePath("Log/4711.zip");
  ASSERT_TRUE(writeFile(reportFile, report));
  auto uploader = upload("uploader", reportFile);
  ASSERT_TRUE(uploader->isValid());
  InetDownloadLog uploadLog(*uploader);
  uploader->StartUpload();
  // StartUpload returns before the transfer is done; part of the file on the FTP side proves that
  // the job is really under way.
  ASSERT_TRUE(waitForPartOf("system/4711.zip"));

  // The FTP server is held while the other client is served, so the upload runs meanwhile.
  ftpServer_->hold(true);
  const QString target = local_.filePath("Update.ini");
  auto other = download("other", http_->url("Update.ini"), target, 3);
  EXPECT_EQ(other->TargetFile(), target);
  EXPECT_EQ(uploader->ZielUpload(), "/system");
  InetDownloadLog downloadLog(*other);
  other->StartDownload();
  // The result is kept and checked after the hold is lifted. An ASSERT here would leave the test
  // with the FTP server still held.
  const bool served = downloadLog.waitFor(1);
  ftpServer_->hold(false);
  ASSERT_TRUE(served);
  EXPECT_EQ(downloadLog.events[0].ergebnis, 1);
  EXPECT_EQ(readAll(target), kUpdate);
  // This gives the test its meaning: with no upload event so far, the download was served during
  // the upload and not after it.
  EXPECT_TRUE(uploadLog.events.isEmpty()) << "the upload ended before the download was served";

  ASSERT_TRUE(uploadLog.waitFor(1));
  EXPECT_EQ(uploadLog.events[0].ergebnis, 1) << uploader->ErrorTxt().toStdString();
  EXPECT_EQ(readAll(remote_.filePath("system/4711.zip")), report);
}

TEST_F(FetchlingTest, AnUploadCutShortByItsClientLeavesTheServerWorkingAndEnding) {
  ASSERT_NO_FATAL_FAILURE(serveFtp(kSlowUploadBytesPerSecond));
  configureUpload();
  // Far longer than the server may take to end.
  const QString reportFile = local_.filePath("Log/4711.zip");
  // 4 MiB at 32 KiB per second would take about 128 seconds, so a server that ends in time below
  // must have given up the transfer.
  ASSERT_TRUE(writeFile(reportFile, QByteArray(4 * 1024 * 1024, 'r')));
  const struct {
    const char* name;
    bool clientLeaves;  // else it releases its object
  } cases[] = {{"released", false}, {"client left", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves a partial file behind. If it stayed, waitForPartOf would succeed in
    // the second case before that upload had begun.
    QFile::remove(remote_.filePath("system/4711.zip"));
    const QString client = QString("uploader ") + c.name;
    const QString target = local_.filePath("Update.ini");
    // This second client keeps the server alive when the uploader goes, so that the server can be
    // seen working after the broken upload and before it ends.
    auto stays = download("stays", http_->url("Update.ini"), target, 3);
    // Driven by plain calls instead of a proxy, because a proxy would release its object by itself
    // and the two ways of leaving could not be told apart.
    const QString uploading = bus_->createObject(client, kFetchlingService, "WebDownload");
    ASSERT_FALSE(uploading.isEmpty());
    for (const auto& [property, value] : {std::pair{"UpLoadFile", reportFile},
                                          std::pair{"ZielUpload", QString("/system")}}) {
      // Properties.Set expects a variant as its third argument. Without the QDBusVariant wrapper
      // the text would be sent as a plain string and the call would not match the method's
      // signature.
      ASSERT_TRUE(call(client, uploading, kPropertiesInterface, "Set",
                       {kWebDownloadInterface, property, QVariant::fromValue(QDBusVariant(value))}));
    }
    ASSERT_TRUE(call(client, uploading, kWebDownloadInterface, "StartUpload", {}));
    ASSERT_TRUE(waitForPartOf("system/4711.zip"));
    if (c.clientLeaves) {
      bus_->disconnect(client);
    } else {
      ASSERT_TRUE(call(client, dbus::factoryPath(kFetchlingService), dbus::kFactoryInterface,
                       "ReleaseObject", {QVariant::fromValue(QDBusObjectPath(uploading))}));
    }

    InetDownloadLog log(*stays);
    stays->StartDownload();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].ergebnis, 1);
    EXPECT_EQ(stays->TargetFile(), target);
    stays.reset();
    // Releasing the last object must end the server even though the upload was cut off in the
    // middle; a transfer still running in the background would hold the process up.
    EXPECT_TRUE(serverRuns(false));
  }
}

TEST_F(FetchlingTest, AServerKilledUnderAJobBecomesItsFailureEvent) {
  ASSERT_NO_FATAL_FAILURE(serveFtp(kSlowUploadBytesPerSecond));
  configureUpload();
  const QString reportFile = local_.filePath("Log/4711.zip");
  ASSERT_TRUE(writeFile(reportFile, QByteArray(4 * 1024 * 1024, 'r')));
  auto uploader = upload("uploader", reportFile);
  ASSERT_TRUE(uploader->isValid());
  InetDownloadLog log(*uploader);
  uploader->StartUpload();
  ASSERT_TRUE(waitForPartOf("system/4711.zip"));

  // The bus knows which process owns the service name, so the server itself need not be asked.
  const uint pid = bus_->connect("killer").interface()->servicePid(kFetchlingService).value();
  // A pid of 0 would make kill signal the test's own process group.
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  // SIGKILL leaves the server no chance to report anything, so this event has to come from the
  // client's side, when the proxy notices that the service has gone. It carries the tag of the
  // lost job, 2, as an event from the server would.
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 2);
  EXPECT_EQ(log.events[0].ziel, 2);
  EXPECT_FALSE(uploader->isValid());
  EXPECT_TRUE(uploader->ErrorTxt().contains("has ended")) << uploader->ErrorTxt().toStdString();

  const QString target = local_.filePath("Update.ini");
  // The same client connection goes on to use a newly activated server; the dead proxy is not
  // revived and a new one is needed.
  auto fresh = download("uploader", http_->url("Update.ini"), target, 3);
  InetDownloadLog freshLog(*fresh);
  fresh->StartDownload();
  ASSERT_TRUE(freshLog.waitFor(1));
  EXPECT_EQ(freshLog.events[0].ergebnis, 1);
  // The old log must still hold just the failure: the new server's event belongs to the new object
  // alone.
  EXPECT_EQ(log.events.size(), 1);
}

// The introspection text is what foreign clients build their calls on, so names, types and
// argument order are compared literally. In D-Bus signatures y is a byte, n a 16 bit integer, d a
// double, s a string and b a boolean.
TEST_F(FetchlingTest, TheServerExportsTheMembersOfTheInterfaceClassOnly) {
  dbus::RemoteObject owned(bus_->connect("client"), kFetchlingService, "WebDownload",
                           kWebDownloadInterface);
  ASSERT_TRUE(owned.isValid()) << owned.lastError().toStdString();
  QDBusMessage introspect = QDBusMessage::createMethodCall(
      kFetchlingService, owned.path(), "org.freedesktop.DBus.Introspectable", "Introspect");
  const QString xml = bus_->connect("client").call(introspect, QDBus::Block, korvian::testing::eventWaitMs()).arguments().value(0).toString();
  for (const char* part :
       {"<interface name=\"org.korvian.Fetchling.WebDownload\">",
        "<property name=\"Target\" type=\"y\" access=\"readwrite\"/>",
        "<property name=\"MaxTime\" type=\"d\" access=\"readwrite\"/>",
        "<property name=\"ErrorTxt\" type=\"s\" access=\"readwrite\"/>",
        "<method name=\"StartDownload\">", "<method name=\"StartUpload\">",
        "<method name=\"exist\">\n      <arg name=\"Datei\" type=\"s\" direction=\"in\"/>\n"
        "      <arg type=\"b\" direction=\"out\"/>",
        "<signal name=\"InetDownload\">\n      <arg name=\"Ergebnis\" type=\"y\"/>\n"
        "      <arg name=\"Ziel\" type=\"n\"/>"}) {
    EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();
  }
  // The quotes belong to the searched text: "Download" in quotes is found only as a complete name,
  // not inside StartDownload or WebDownload.
  for (const char* internal : {"\"Download\"", "\"WebUpLoad\"", "destroyed", "objectName"}) {
    EXPECT_FALSE(xml.contains(QLatin1String(internal))) << internal;
  }
  // A client may send the tag as any integer that fits.
  EXPECT_TRUE(owned.setProperty("Target", 3));
  // 300 does not fit a byte. Cut down to 8 bits it would become 44, so the read below checks that
  // the earlier 3 survived.
  EXPECT_FALSE(owned.setProperty("Target", 300));
  EXPECT_EQ(owned.get<quint8>("Target"), 3);
}

// Knowing the object's path is not enough to use it: the server goes by the connection that sends
// the call. The caller must get an error it can recognise, and the owner's value must stay as it
// was.
TEST_F(FetchlingTest, AnotherClientCannotRedirectAClientsDownload) {
  dbus::RemoteObject owned(bus_->connect("client"), kFetchlingService, "WebDownload",
                           kWebDownloadInterface);
  ASSERT_TRUE(owned.isValid()) << owned.lastError().toStdString();
  const QString target = local_.filePath("Update.ini");
  ASSERT_TRUE(owned.setProperty("TargetFile", target));

  QDBusMessage redirect = QDBusMessage::createMethodCall(
      kFetchlingService, owned.path(), "org.freedesktop.DBus.Properties", "Set");
  redirect << kWebDownloadInterface << "TargetFile"
           << QVariant::fromValue(QDBusVariant(local_.filePath("elsewhere.ini")));
  const QDBusMessage reply = bus_->connect("intruder").call(redirect, QDBus::Block, korvian::testing::eventWaitMs());
  EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(owned.property("TargetFile").toString(), target);
}

TEST_F(FetchlingTest, AMessageOverTheBusLimitIsRefusedAndTheServerGoesOn) {
  dbus::RemoteObject owned(bus_->connect("client"), kFetchlingService, "WebDownload",
                           kWebDownloadInterface);
  ASSERT_TRUE(owned.isValid()) << owned.lastError().toStdString();
  ASSERT_TRUE(owned.setProperty("URL", http_->url("Update.ini")));
  // Each 'u' takes one byte on the wire, so the text alone reaches the limit and the rest of the
  // message takes it over.
  const QString huge(static_cast<qsizetype>(dbus::kMaxMessageBytes), u'u');
  QDBusMessage set = QDBusMessage::createMethodCall(kFetchlingService, owned.path(),
                                                    kPropertiesInterface, "Set");
  set << kWebDownloadInterface << "URL" << QVariant::fromValue(QDBusVariant(huge));
  const QDBusMessage reply = bus_->connect("client").call(set, QDBus::Block, eventWaitMs());
  EXPECT_EQ(reply.errorName().toStdString(), dbus::kTooLargeErrorName);
  // The object still answers and has the address set before, so the refused call neither ended the
  // server nor changed the value.
  EXPECT_EQ(owned.property("URL").toString(), http_->url("Update.ini"));
}

// Values longer than they can mean are refused with the reason in ErrorTxt, and not kept.
TEST_F(FetchlingTest, AnAddressOrPathLongerThanItCanBeIsRefused) {
  // PATH_MAX letters behind the folder are too long wherever the temporary folder lies.
  const QString longPath = QDir::tempPath() + QLatin1Char('/') + QString(PATH_MAX, u'p');
  auto proxy = download("client", http_->url("Update.ini"), QDir(config_.path()).filePath("u.ini"), 1);
  proxy->setURL(http_->url("Update.ini") + "?" + QString(kMaxUrlChars, u'q'));
  // A refused value does not leave the previous one in force: the valid address set by download()
  // is gone too, so a later start cannot fetch something the caller meant to replace.
  EXPECT_EQ(proxy->URL(), QString());
  EXPECT_EQ(proxy->ErrorTxt(), QStringLiteral("URL is longer than %1 characters").arg(kMaxUrlChars));
  const struct {
    // The name doubles as the start of the expected message, so it must be spelled like the
    // property.
    const char* name;
    std::function<void(const QString&)> set;
    std::function<QString()> get;
  } paths[] = {
      {"TargetFile", [&](const QString& v) { proxy->setTargetFile(v); }, [&] { return proxy->TargetFile(); }},
      {"UpLoadFile", [&](const QString& v) { proxy->setUpLoadFile(v); }, [&] { return proxy->UpLoadFile(); }},
      {"ZielUpload", [&](const QString& v) { proxy->setZielUpload(v); }, [&] { return proxy->ZielUpload(); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    path.set(longPath);
    EXPECT_EQ(path.get(), QString());
    // PATH_MAX counts the terminating zero byte, hence one byte less for the path itself: 4095
    // where PATH_MAX is 4096.
    EXPECT_EQ(proxy->ErrorTxt(), QStringLiteral("%1 is longer than the system takes (%2 bytes at most)")
                                     .arg(path.name)
                                     .arg(PATH_MAX - 1));
  }
  // What fits is kept.
  proxy->setURL(http_->url("Update.ini"));
  EXPECT_EQ(proxy->URL(), http_->url("Update.ini"));
}

// A Set of a value the server refuses is answered with an error and the reason, not with success.
TEST_F(FetchlingTest, ASetOfAValueLongerThanItCanBeAnswersWithTheReason) {
  // The plain remote object is used so that the answer to Set itself can be seen, with its error
  // name and message.
  dbus::RemoteObject owned(bus_->connect("client"), kFetchlingService, "WebDownload", kWebDownloadInterface);
  ASSERT_TRUE(owned.isValid()) << owned.lastError().toStdString();
  const QString longPath = QDir::tempPath() + QLatin1Char('/') + QString(PATH_MAX, u'p');
  const auto reason = [](const char* name) {
    return QStringLiteral("%1 is longer than the system takes (%2 bytes at most)").arg(name).arg(PATH_MAX - 1);
  };
  const struct {
    const char* property;
    QString value;
    QString reason;
  } refused[] = {
      {"URL", http_->url("Update.ini") + "?" + QString(kMaxUrlChars, u'q'),
       QStringLiteral("URL is longer than %1 characters").arg(kMaxUrlChars)},
      {"TargetFile", longPath, reason("TargetFile")},
      {"UpLoadFile", longPath, reason("UpLoadFile")},
      {"ZielUpload", longPath, reason("ZielUpload")},
  };
  for (const auto& item : refused) {
    SCOPED_TRACE(item.property);
    QDBusMessage set = QDBusMessage::createMethodCall(kFetchlingService, owned.path(), kPropertiesInterface, "Set");
    set << kWebDownloadInterface << item.property << QVariant::fromValue(QDBusVariant(item.value));
    const QDBusMessage answer = bus_->connect("client").call(set, QDBus::Block, korvian::testing::eventWaitMs());
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(answer.errorMessage(), item.reason);
    EXPECT_EQ(owned.property(item.property).toString(), QString());
    EXPECT_EQ(owned.property("ErrorTxt").toString(), item.reason) << "kept for the readers of the error property";
    // The client's own proxy member tells it too.
    EXPECT_FALSE(owned.setProperty(item.property, item.value));
    EXPECT_EQ(owned.lastError(), item.reason);
  }
  // After the refusals above the same object must still take a valid value.
  EXPECT_TRUE(owned.setProperty("URL", http_->url("Update.ini")));
  EXPECT_EQ(owned.property("URL").toString(), http_->url("Update.ini"));
}

// One client process makes the server keep at most kMaxObjectsPerClient objects, however many
// connections it opens, and once it has left the server gives back what their texts took.
TEST_F(FetchlingTest, OneProcessGetsABoundedNumberOfObjectsAndTheirMemoryComesBackWhenItLeaves) {
  constexpr int kConnections = 40;
  constexpr qint64 kSlackBytes = 20 * 1024 * 1024;
  const int ceiling = ceilingMs(40000);
  QProcessEnvironment environment = dbus::testing::givingMemoryBack(QProcessEnvironment::systemEnvironment());
  environment.insert("KORVIAN_CONFIG_HOME", config_.path());
  // Replaces the bus from SetUp, because a changed environment reaches only servers started by a
  // new bus. That is also why KORVIAN_CONFIG_HOME has to be inserted again.
  bus_ = std::make_unique<dbus::testing::PrivateSessionBus>(environment);
  ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  // A download object keeps the server running, and counts among the process's objects.
  auto keeper = download("keeper", http_->url("Update.ini"), local_.filePath("Update.ini"), 3);
  ASSERT_TRUE(keeper->isValid());
  const uint pid = bus_->connect("observer").interface()->servicePid(kFetchlingService).value();
  ASSERT_GT(pid, 0u);
  // Measured with the keeper already in place, so that the starting of the server and its first
  // object do not count as growth.
  const qint64 start = dbus::testing::residentBytes(pid);

  const dbus::testing::GreedyObjects greedy = dbus::testing::makeObjectsOverConnections(
      *bus_, kConnections, kFetchlingService, "WebDownload", kWebDownloadInterface, {"ErrorTxt"}, ceiling);
  // The added 1 is the keeper, which belongs to the same process although it has a connection of
  // its own. The sum meets the limit exactly only if objects are counted by process and not by
  // connection.
  EXPECT_EQ(greedy.paths.size() + 1, dbus::kMaxObjectsPerClient) << "objects over " << kConnections << " connections";
  EXPECT_TRUE(greedy.refusal.contains("LimitsExceeded")) << greedy.refusal.toStdString();
  const qint64 held = dbus::testing::residentBytes(pid) - start;

  ASSERT_TRUE(dbus::testing::leaveAndWaitForRelease(*bus_, greedy, kFetchlingService, kWebDownloadInterface, ceiling));
  // Polled, since the memory need not be back the moment the objects are released. Up to 20 MiB
  // over the start are accepted, as a process seldom returns to exactly its earlier size.
  EXPECT_TRUE(testing::waitUntil([&] { return dbus::testing::residentBytes(pid) < start + kSlackBytes; }))
      << (dbus::testing::residentBytes(pid) - start) / 1024 / 1024 << " MiB over the start, of "
      << held / 1024 / 1024 << " MiB the process's objects held";
  // The keeper's object was not among those released and must still work.
  InetDownloadLog log(*keeper);
  keeper->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1);
}

// The server asks the bus nothing that waits behind a flood its connection holds.
TEST_F(FetchlingTest, ANewClientsObjectMadeWhileAFloodIsHeldStaysItsOwn) {
  const dbus::RemoteObject flooder(bus_->connect("flooder"), kFetchlingService, "WebDownload",
                                   kWebDownloadInterface);
  ASSERT_TRUE(flooder.isValid()) << flooder.lastError().toStdString();
  const dbus::testing::FloodTarget target{kFetchlingService, flooder.path(), kWebDownloadInterface,
                                          "Target"};
  // The helper answers with the reason for a failure, so the empty text means success and any
  // other shows up in the test's output.
  EXPECT_EQ(dbus::testing::objectMadeUnderFloodFails(bus_->connect("newcomer"), bus_->connect("flooder"),
                                                     target, "WebDownload", ceilingMs(60000))
                .toStdString(),
            "");
}

// The bus adds the sender's name to a call at the protocol's largest size, and the bus library
// closes the server's connection as it receives it: the server connects again, and its
// client's object keeps its settings and downloads with its event.
TEST_F(FetchlingTest, TheServerConnectsAgainWhenAMessageAtTheProtocolsEdgeCutsItOff) {
  const QString target = local_.filePath("Update.ini");
  auto proxy = download("client", http_->url("Update.ini"), target, 3);
  ASSERT_TRUE(proxy->isValid());
  // As above, an empty text means success. The proxy was made before the cut, so what follows
  // concerns an object that lived through it.
  EXPECT_EQ(dbus::testing::cutOffAndBack(bus_->connect("edge"), bus_->connect("observer"), kFetchlingService,
                                         dbus::testing::edgeDeliveryCeilingMs())
                .toStdString(),
            "");
  EXPECT_EQ(proxy->TargetFile(), target);
  InetDownloadLog log(*proxy);
  proxy->StartDownload();
  ASSERT_TRUE(log.waitFor(1));
  EXPECT_EQ(log.events[0].ergebnis, 1);
  EXPECT_EQ(readAll(target), kUpdate);
  // Unlike after a killed server, the proxy stays valid, because the process and its objects never
  // went away.
  EXPECT_TRUE(proxy->isValid());
}

TEST(FetchlingOffline, AProxyWithoutServerIsInvalidAndHarmless) {
  // QCoreApplication keeps a reference to argc, so argc must be declared before it and outlive it.
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  // The bus looks for services in a folder that this test does not create, so it runs but has
  // nothing to start for the name.
  dbus::testing::PrivateSessionBus bus(QProcessEnvironment::systemEnvironment(),
                                       QDir::temp().filePath("no-korvian-services"));
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  WebDownloadProxy proxy(bus.connect("client"));
  EXPECT_FALSE(proxy.isValid());
  EXPECT_FALSE(proxy.lastError().isEmpty());
  // Without a server the calls must simply do nothing, and the getters return empty values instead
  // of failing.
  proxy.setURL("http://127.0.0.1/");
  proxy.StartDownload();
  EXPECT_EQ(proxy.URL(), "");
  // The root folder does exist, so false can only come from the absence of a server.
  EXPECT_FALSE(proxy.exist("/"));
}

}  // namespace
}  // namespace korvian
