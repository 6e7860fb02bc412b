// The internet traffic file through the download server on a private bus.

#include "main/app/housekeeping/traffic_cycle.h"
#include "main/app/housekeeping/traffic_download.h"
#include "main/app/housekeeping/testing/fake_traffic_window.h"

#include "download/fetchling_names.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/internet/update_check.h"
#include "main/shell/testing/bus_transfer_fixture.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/verkehrs_zustand.h"
#include "platform/machine/system_clock_setter.h"

#include <QDBusConnectionInterface>
#include <QTcpServer>

#include <csignal>

namespace korvian {
namespace {

// Joins the traffic block to real transfers on the test's bus: a request starts the download,
// whose handler counts the event and passes it to `check_`, which in turn calls `traffic_`.
class TrafficDownloadBusTest : public testing::BusTransferFixture {
 protected:
  void SetUp() override {
    BusTransferFixture::SetUp();
    // The lists must have their size before an index is set; 300 covers the traffic settings such
    // as 255 and 256.
    settings_.EinstCheck.resize(300);
    settings_.EinstWerte[1] = QStringList(300, QString());
    settings_.EinstCheck[217] = true;
  }
  // A user request on the next tick.
  void request() {
    verkehr_.empfang.internetIndex = -5;
    VerkehrsLage lage;
    // An odd second with S left at 0 starts nothing by schedule, so a download here comes from the
    // request alone.
    lage.sekunde = 7;
    takt_.schritt(lage);
  }

  testing::RecordingTraffic traffic_;
  UpdateCheck check_{window_, transfers_, traffic_, opener_};
  int events_ = 0;
  // Read through the lambda below at each call, so a test can change the server between two
  // requests.
  QString server_;
  TransfersVerkehrsDownload download_{transfers_,
                                      [this](quint8 e, qint16 z) {
                                        ++events_;
                                        check_.EventDownload_InetDownload(e, z);
                                      },
                                      [] { return true; }, [this] { return server_; }};
  SettingsArrays settings_;
  VerkehrsZustand verkehr_;
  MeldungsListe meldungen_;
  ManualClock clock_{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
  UnavailableClockSetter setter_;
  ClockShift zeit_{clock_, setter_};
  testing::FakeVerkehrsFenster fenster_;
  VerkehrsTakt takt_{{settings_, verkehr_, meldungen_, window_.values().texts, notices_, clock_, zeit_, fenster_,
                      download_},
                     program_.path()};
};

TEST_F(TrafficDownloadBusTest, TheFileArrivesAndAKilledServerDoesNotBlockTheNextDownload) {
  // A server that takes the connection and never answers keeps the first download running.
  QTcpServer silent;
  // Without a port argument the system picks a free one, which `serverPort()` then reports.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  server_ = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
  request();
  EXPECT_EQ(verkehr_.empfang.internetIndex, -3);
  // The pending connection proves that the download is under way before its process is killed.
  ASSERT_TRUE(testing::waitUntil([&silent] { return silent.hasPendingConnections(); }));
  const auto pid = bus_.connect("killer").interface()->servicePid(kFetchlingService);
  ASSERT_TRUE(pid.isValid());
  // SIGKILL leaves the process no chance to report a result, so the event awaited next must come
  // from this side noticing the loss.
  ASSERT_EQ(::kill(static_cast<pid_t>(pid.value()), SIGKILL), 0);
  ASSERT_TRUE(testing::waitUntil([this] { return events_ == 1; }));
  // A download object still held would keep the next request waiting at -5.
  EXPECT_FALSE(download_.gehalten());
  EXPECT_EQ(notices_.notices,
            (QStringList{"Internet - Start Daten Download|2|1|120", "Internet - Download error|3|1|120"}));

  // The next request starts a new server, which fetches the file from the maker's server.
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"rds/rdsdatas.dat", "traffic data"}}));
  server_ = http_->url("");
  request();
  ASSERT_TRUE(testing::waitUntil([this] { return events_ == 2; }));
  EXPECT_EQ(requests(), QStringList{"/rds/rdsdatas.dat"});
  EXPECT_EQ(testing::readAll(programFile("Data/TMC/TMCInternet.dat")), "traffic data");
  // Success of the traffic file's target makes the handler ask the traffic side to read it.
  EXPECT_TRUE(traffic_.calls.contains("read"));
  EXPECT_FALSE(download_.gehalten());
}

}  // namespace
}  // namespace korvian
