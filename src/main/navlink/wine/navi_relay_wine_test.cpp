#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/little_endian_bytes.h"
#include "common/testing/run_folder.h"
#include "main/navlink/link/navi_link.h"
#include "main/navlink/link/navi_link_records.h"
#include "main/navlink/link/navi_relay_process.h"
#include "main/navlink/link/navi_relay_server.h"
#include "main/navlink/testing/connect_flood.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace korvian {
namespace {

using testing::waitUntil;

using testing::longs;
using testing::single;

// The navigator's geocoding answer (mode 6): the address record with the position at 256 and
// 260, the state at 268 and the destination text at 272.
QByteArray geocodingAntwort(float x, float y, qint32 zustand, const QByteArray& ziel) {
  QByteArray satz = longs({400}) + QByteArray(252, '\0') + single(x) + single(y) + longs({0, zustand});
  satz += ziel.leftJustified(128, '\0', true);
  return satz;
}

// What the tests' navigator prints, line by line (Wine's console ends lines with CR LF), with the
// events running.
class NavigatorAusgabe {
 public:
  bool hat(const QString& zeile) {
    return waitUntil([&] {
      zeilen_ += QString::fromLocal8Bit(prozess_.readAllStandardOutput()).remove(u'\r');
      return zeilen_.split(u'\n').contains(zeile);
    });
  }
  QString alles() const { return zeilen_; }
  QProcess& prozess() { return prozess_; }

 private:
  QProcess prozess_;
  QString zeilen_;
};

// A real Windows navigation program and the message relay under Debian's wine, in the prefix
// of the test run (made once by the fixture), linked with the program's own link.
class NaviRelayWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) GTEST_SKIP() << "wine is not installed";
    if (QStringLiteral(KORVIAN_MESSAGE_RELAY).isEmpty()) {
      GTEST_SKIP() << "x86_64-w64-mingw32-g++ is not installed: no Windows programs were built";
    }
    ASSERT_TRUE(prefix_.vorhanden()) << "the fixture made no prefix at " << prefix_.ordner().toStdString();
    server_.setLink(&link_);
    relayDatei_ = dir_.filePath(QStringLiteral("korvian/relay.txt"));
    ASSERT_TRUE(server_.starten(relayDatei_));
  }

  void TearDown() override {
    if (navigator_.prozess().state() != QProcess::NotRunning) {
      navigator_.prozess().kill();
      navigator_.prozess().waitForFinished(testing::eventWaitMs());
    }
  }

  void navigatorStarten(const QStringList& aktionen) {
    QProcessEnvironment umgebung = prefix_.umgebung();
    umgebung.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    navigator_.prozess().setProcessEnvironment(umgebung);
    navigator_.prozess().start(prefix_.wineProgramm(), QStringList{QStringLiteral(KORVIAN_TEST_NAVIGATOR)} + aktionen);
  }

  NaviStatusRec status_;
  NaviRelayServer server_;
  QStringList hinweise_;
  NaviLink link_{NaviLink::Umgebung{
      status_, server_,
      [](qint64 index) -> std::optional<NaviLinkEintrag> {
        if (index != 3) return std::nullopt;
        return NaviLinkEintrag{QStringLiteral("A8 Stau"), 2.5f, 12.25};
      },
      [this](const QString& text, int, bool, int) { hinweise_.append(text); },
      [](double zahl) { return QString::number(zahl); }}};
  wine::WinePrefix prefix_{korvian::testing::runFolder(QStringLiteral(KORVIAN_WINE_RELAY_PREFIX))};
  QStringList gescheitert_;
  NaviRelayProzess relay_{prefix_, QStringLiteral(KORVIAN_MESSAGE_RELAY),
                          [this](const QString& grund) { gescheitert_.append(grund); }};
  QTemporaryDir dir_;
  QString relayDatei_;
  NavigatorAusgabe navigator_;
};

TEST_F(NaviRelayWineTest, EveryMessageKindCrossesTheRelayBothWays) {
  const QByteArray rest = longs({0, 10000, 600});
  const QByteArray adresse = QByteArray("D").leftJustified(10, '\0') + QByteArray("Berlin").leftJustified(100, '\0') +
                             QByteArray("10115").leftJustified(20, '\0') + QByteArray("Unter den Linden").leftJustified(100, '\0') +
                             QByteArray("77").leftJustified(20, '\0');
  const QByteArray geocodiert = geocodingAntwort(13.3777f, 52.5163f, 1, "Brandenburger Tor");
  navigatorStarten({
      QStringLiteral("1=answer:2:") + rest.toHex(),
      QStringLiteral("12=answer:9:"),
      QStringLiteral("3=answer:4:") + (longs({400}) + adresse).toHex(),
      QStringLiteral("5=answer:6:") + geocodiert.toHex(),
      QStringLiteral("7=answer:8:") + longs({0, 7, 2, 15}).toHex(),
      QStringLiteral("8=answer:19:") + longs({0, 7, 2, 1, 5}).toHex(),
      QStringLiteral("9=answer:21:") + longs({0, 0, 0, 2500, 180}).toHex(),
      QStringLiteral("10=client:AskWindow:self"),
      QStringLiteral("10=client:POI:3"),
      QStringLiteral("11=quit"),
  });
  ASSERT_TRUE(relay_.starten(relayDatei_));
  ASSERT_TRUE(waitUntil([&] { return server_.relayVerbunden(); })) << "the relay never showed its token";

  // The navigator finds the relay's window and announces its own.
  ASSERT_TRUE(navigator_.hat(QStringLiteral("found relay"))) << navigator_.alles().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !link_.navigator().isEmpty(); }));
  EXPECT_TRUE(NaviRelayServer::istRelayPeer(link_.navigator()));
  EXPECT_EQ(status_.Verbindung, 1);

  // The program's announcement reaches it as both registered messages from the relay's window.
  status_.Verbindung = 0;
  ASSERT_TRUE(link_.NaviSenden(0));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("message AnnounceServerToClient from relay"))) << navigator_.alles().toStdString();
  ASSERT_TRUE(navigator_.hat(QStringLiteral("message AnnounceClientToServer from relay")));
  ASSERT_TRUE(waitUntil([&] { return status_.Verbindung == 1; }));

  // Position request (command 1) and its answer, mode 2.
  ASSERT_TRUE(link_.NaviSenden(1));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("command 1 from relay length 0 data ")));
  ASSERT_TRUE(waitUntil([&] { return status_.RestMeter == 10000; }));
  EXPECT_EQ(status_.RestSekunden, 600);
  EXPECT_EQ(status_.Verbindung, 2);

  // A destination: commands 12 and 3 with their coordinate records; answers mode 9 and mode 4.
  ASSERT_TRUE(link_.NaviSenden(12, 52.5163, 13.3777));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("command 12 from relay length 12 data ") +
                             QString::fromLatin1(koordinatenSatz(52.5163, 13.3777).toHex())));
  ASSERT_TRUE(waitUntil([&] { return status_.Verbindung == 10; }));
  ASSERT_TRUE(link_.NaviSenden(3, 52.5163, 13.3777));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("command 3 from relay length 12 data ") +
                             QString::fromLatin1(koordinatenSatz(52.5163, 13.3777).toHex())));
  ASSERT_TRUE(waitUntil([&] { return status_.Strasse == QStringLiteral("Unter den Linden"); }));
  EXPECT_EQ(status_.Land, QStringLiteral("D"));
  EXPECT_EQ(status_.Ort, QStringLiteral("Berlin"));
  EXPECT_EQ(status_.PLZ, QStringLiteral("10115"));
  EXPECT_EQ(status_.Hausnummer, QStringLiteral("77"));

  // A geocoding request (command 5 with the address record) and its answer's coordinates.
  status_.Strasse = QStringLiteral("Pariser Platz");
  status_.Hausnummer = QStringLiteral("1");
  status_.NeueDaten = 0;
  ASSERT_TRUE(link_.NaviSenden(5));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("command 5 from relay length 400 data ") +
                             QString::fromLatin1(adressSatz(status_).toHex())));
  ASSERT_TRUE(waitUntil([&] { return status_.NeueDaten == -1; }));
  EXPECT_EQ(status_.PosLon, 13.3777f);
  EXPECT_EQ(status_.PosLat, 52.5163f);
  EXPECT_EQ(status_.Verbindung, 1);
  EXPECT_TRUE(status_.ZielText.startsWith(QStringLiteral("Brandenburger Tor")));

  // Version answers, modes 8 and 19, and the remaining way without a state change, mode 21.
  ASSERT_TRUE(link_.NaviSenden(7));
  ASSERT_TRUE(waitUntil([&] { return status_.VersionText == QStringLiteral("7.2 B15"); }));
  ASSERT_TRUE(link_.NaviSenden(8));
  ASSERT_TRUE(waitUntil([&] { return status_.VersionText == QStringLiteral("7.21 B5"); }));
  EXPECT_EQ(status_.Version, 7);
  ASSERT_TRUE(link_.NaviSenden(9));
  ASSERT_TRUE(waitUntil([&] { return status_.RestMeter == 2500; }));
  EXPECT_EQ(status_.RestSekunden, 180);

  // A client program registers its window and asks for an entry; the three answers reach it.
  ASSERT_TRUE(link_.NaviSenden(10));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("client answer 1 length 8 text A8 Stau"))) << navigator_.alles().toStdString();
  ASSERT_TRUE(navigator_.hat(QStringLiteral("client answer 2 length 4 text 2.5")));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("client answer 3 length 6 text 12.25")));
  EXPECT_TRUE(NaviRelayServer::istRelayPeer(link_.client()));
  EXPECT_TRUE(hinweise_.contains(QStringLiteral("Anfrage 3")));

  // A window command (a touch button's SENDMESSAGE) reaches the window of that title.
  ASSERT_TRUE(server_.fensterBefehl(QStringLiteral("NCK Test Navigator"), 40001));
  ASSERT_TRUE(navigator_.hat(QStringLiteral("window command 40001"))) << navigator_.alles().toStdString();

  // The navigator ends: the relay reports its windows gone, and the link forgets them.
  ASSERT_TRUE(link_.NaviSenden(11));
  ASSERT_TRUE(waitUntil([&] { return navigator_.prozess().state() == QProcess::NotRunning; }));
  EXPECT_EQ(navigator_.prozess().exitCode(), 0) << navigator_.alles().toStdString();
  ASSERT_TRUE(waitUntil([&] { return link_.navigator().isEmpty() && link_.client().isEmpty(); }));
  EXPECT_EQ(status_.Verbindung, 0);
  EXPECT_TRUE(gescheitert_.isEmpty());
}

TEST_F(NaviRelayWineTest, TheRelayLinksAndStaysLinkedWhileAnotherProcessFloodsThePort) {
  const testing::ConnectFlood flut(server_.port());
  ASSERT_TRUE(waitUntil([&] { return flut.opened() > 10 * NaviRelayServer::kHoechstWartend; }));
  navigatorStarten({QStringLiteral("1=answer:2:") + longs({0, 10000, 600}).toHex(), QStringLiteral("11=quit")});
  ASSERT_TRUE(relay_.starten(relayDatei_));
  ASSERT_TRUE(waitUntil([&] { return server_.relayVerbunden(); })) << "the relay never showed its token";
  ASSERT_TRUE(waitUntil([&] { return !link_.navigator().isEmpty(); }))
      << navigator_.alles().toStdString() << "relay restarts: " << relay_.neustarts();

  // The flood goes on with many times the connections that may wait; the link holds.
  const int vorher = flut.opened();
  ASSERT_TRUE(waitUntil([&] { return flut.opened() > vorher + 10 * NaviRelayServer::kHoechstWartend; }));
  ASSERT_TRUE(link_.NaviSenden(1));
  ASSERT_TRUE(waitUntil([&] { return status_.RestMeter == 10000; })) << navigator_.alles().toStdString();
  EXPECT_TRUE(server_.relayVerbunden());
  EXPECT_EQ(relay_.neustarts(), 0);
  EXPECT_TRUE(gescheitert_.isEmpty());

  ASSERT_TRUE(link_.NaviSenden(11));
  ASSERT_TRUE(waitUntil([&] { return navigator_.prozess().state() == QProcess::NotRunning; }));
}

TEST_F(NaviRelayWineTest, ARelayWithoutTheRightTokenIsRefusedRestartedOnceAndReported) {
  QFile datei(relayDatei_);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  const QByteArray port = datei.readLine().trimmed();
  datei.close();
  // Another program's file: the right port, a wrong token.
  QTemporaryDir fremd;
  const QString fremdeDatei = fremd.filePath(QStringLiteral("relay.txt"));
  QFile falsch(fremdeDatei);
  ASSERT_TRUE(falsch.open(QIODevice::WriteOnly));
  falsch.write(port + '\n' + QByteArray(64, 'a') + '\n');
  falsch.close();

  ASSERT_TRUE(relay_.starten(fremdeDatei));
  ASSERT_TRUE(waitUntil([&] { return !gescheitert_.isEmpty(); })) << "the refused relay was never reported";
  EXPECT_EQ(relay_.neustarts(), 1);
  EXPECT_FALSE(server_.relayVerbunden());
  EXPECT_FALSE(relay_.laeuft());
}

}  // namespace
}  // namespace korvian
