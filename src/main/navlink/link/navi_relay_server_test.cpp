/*
 * Plays the relay against a real server over loopback sockets. The fixture starts the server,
 * takes port and token from the file it wrote, and joins server and link both ways: frames sent by
 * the fake relay end up in the link's navigator, client and status, and what the link or a window
 * command sends out comes back as frames to compare. FakeRelay and server share the test's thread,
 * so what one side does is awaited with waitUntil before the other side is checked. The tests on
 * crowded ports use separate loopback connections and a flood instead of FakeRelay.
 */
#include "main/navlink/link/navi_relay_server.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "main/navlink/link/navi_link_records.h"
#include "main/navlink/testing/connect_flood.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <deque>
#include <vector>

namespace korvian {
namespace {

using testing::waitUntil;

// Builds a frame body: the first number, then dwData if there is one, then the bytes as they are.
// fensterKoerper(0x42) is four bytes long, fensterKoerper(0x43, 2, x) eight plus the length of x.
QByteArray fensterKoerper(quint32 fenster, std::optional<quint32> dwData = std::nullopt, const QByteArray& daten = {}) {
  QByteArray koerper;
  relayU32Anhaengen(koerper, fenster);
  if (dwData) relayU32Anhaengen(koerper, *dwData);
  return koerper + daten;
}

// The relay's side of the connection, played by the test.
class FakeRelay {
 public:
  // Only starts the connection; verbunden() waits until it stands.
  explicit FakeRelay(quint16 port) { verbindung_.connectToHost(QHostAddress::LocalHost, port); }
  bool verbunden() { return waitUntil([&] { return verbindung_.state() == QAbstractSocket::ConnectedState; }); }
  void senden(const QByteArray& bytes) {
    verbindung_.write(bytes);
    // Hands the bytes to the system now instead of at a later turn of the event loop.
    verbindung_.flush();
  }
  void rahmen(relay::Art art, const QByteArray& koerper) { senden(relayRahmen(art, koerper)); }
  bool getrennt() { return waitUntil([&] { return verbindung_.state() == QAbstractSocket::UnconnectedState; }); }
  bool offen() const { return verbindung_.state() == QAbstractSocket::ConnectedState; }
  // The next frame the program sends.
  std::optional<RelayRahmen> empfangen() {
    std::optional<RelayRahmen> rahmen;
    // Each round first adds what has arrived and then asks for a frame, so a frame that comes in
    // pieces is completed over several rounds. A second frame that came along stays in leser_ for
    // the next call. The result is empty when the wait ends without a whole frame.
    waitUntil([&] {
      leser_.anhaengen(verbindung_.readAll());
      rahmen = leser_.naechster();
      return rahmen.has_value();
    });
    return rahmen;
  }
  void trennen() { verbindung_.disconnectFromHost(); }

 private:
  QTcpSocket verbindung_;
  RelayRahmenLeser leser_;
};

class NaviRelayServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    server_.setLink(&link_);
    ASSERT_TRUE(server_.starten(datei_));
    QFile datei(datei_);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // readLine() keeps the line end; it must go, or the token sent later would be one character
    // too long and be refused.
    port_ = datei.readLine().trimmed();
    token_ = datei.readLine().trimmed();
  }

  // A relay that showed the right token.
  std::unique_ptr<FakeRelay> angemeldeterRelay() {
    auto relay = std::make_unique<FakeRelay>(server_.port());
    EXPECT_TRUE(relay->verbunden());
    relay->rahmen(relay::Art::Token, token_);
    EXPECT_TRUE(waitUntil([&] { return server_.relayVerbunden(); }));
    // The relay learns that it is linked before anything else comes.
    const std::optional<RelayRahmen> angenommen = relay->empfangen();
    EXPECT_TRUE(angenommen && angenommen->art == relay::Art::Angenommen && angenommen->koerper.isEmpty());
    // With the Angenommen frame taken off the stream, the first empfangen() of a test returns the
    // frame that this test caused.
    return relay;
  }

  QTemporaryDir dir_;
  // Only dir_ itself exists beforehand. starten() has to make the folders below it, or SetUp
  // fails.
  QString datei_ = dir_.filePath(QStringLiteral("prefix/drive_c/korvian/relay.txt"));
  QByteArray port_;
  QByteArray token_;
  NaviStatusRec status_;
  NaviRelayServer server_;
  QStringList hinweise_;
  // Built from status_ and server_, so it must be declared after both. The server learns of the
  // link through setLink() in SetUp.
  NaviLink link_{NaviLink::Umgebung{status_, server_, [](qint64) { return std::optional<NaviLinkEintrag>(); },
                                    [this](const QString& text, int, bool, int) { hinweise_.append(text); },
                                    [](double zahl) { return QString::number(zahl); }}};
};

TEST_F(NaviRelayServerTest, TheRelayFileHoldsPortAndTokenForThisUserOnly) {
  EXPECT_EQ(port_.toUInt(), server_.port());
  EXPECT_EQ(token_.size(), 2 * relay::kTokenBytes);
  // Qt reports the owner's bits (0x7000) beside the user's (0x0700). The mask drops the former, so
  // that read and write for the user must be all that is left, with nothing for group and others.
  EXPECT_EQ(QFileInfo(datei_).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
  // Looks at the group and other bits only; the folder must grant none of them.
  EXPECT_EQ(QFile::permissions(QFileInfo(datei_).path()) & 0x0077, QFileDevice::Permissions());
  // A new start is a new token.
  ASSERT_TRUE(server_.starten(datei_));
  QFile datei(datei_);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  datei.readLine();
  EXPECT_NE(datei.readLine().trimmed(), token_);
}

TEST_F(NaviRelayServerTest, AConnectionWithoutTheRightTokenIsClosedAndChangesNothing) {
  struct Fall {
    const char* name;
    QByteArray bytes;
  };
  QByteArray falsch = token_;
  // Changes the last character only: a final 'a' becomes 'b', anything else becomes 'a', so the
  // copy has the right length and is sure to differ.
  falsch[falsch.size() - 1] = falsch.back() == 'a' ? 'b' : 'a';
  const QByteArray ankuendigung = relayRahmen(relay::Art::Ankuendigung, fensterKoerper(0x42));
  // Behind its first part each case carries a frame that would be good by itself, an announcement
  // or the right token. It must have no effect, although it may already have been received when
  // the server closes the connection.
  const std::vector<Fall> faelle = {
      {"wrong token", relayRahmen(relay::Art::Token, falsch) + ankuendigung},
      {"token cut short", relayRahmen(relay::Art::Token, token_.chopped(1)) + ankuendigung},
      {"token too long", relayRahmen(relay::Art::Token, token_ + 'a') + ankuendigung},
      {"no token first", ankuendigung + relayRahmen(relay::Art::Token, token_)},
      {"empty frame", QByteArray(4, '\0') + relayRahmen(relay::Art::Token, token_)},
      {"frame above the limit", QByteArray::fromHex("01000100") + relayRahmen(relay::Art::Token, token_)},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    FakeRelay relay(server_.port());
    ASSERT_TRUE(relay.verbunden());
    relay.senden(fall.bytes);
    EXPECT_TRUE(relay.getrennt());
    EXPECT_FALSE(server_.relayVerbunden());
    // An announcement carried out in spite of the refusal would show here as a navigator, and as 1
    // in Verbindung.
    EXPECT_TRUE(link_.navigator().isEmpty());
    EXPECT_EQ(status_.Verbindung, 0);
  }
}

TEST_F(NaviRelayServerTest, AConnectionThatShowsNoTokenInTimeIsClosed) {
  FakeRelay relay(server_.port());
  ASSERT_TRUE(relay.verbunden());
  // Two bytes are less than the four of a frame's length, so there is nothing yet to accept or
  // refuse, and only the limit of kTokenZeitMs can close the connection.
  relay.senden(QByteArray::fromHex("4100"));
  EXPECT_TRUE(relay.getrennt());
  EXPECT_FALSE(server_.relayVerbunden());
}

TEST_F(NaviRelayServerTest, ConnectionsThatShowNoTokenCannotKeepTheRelayOut) {
  std::vector<std::unique_ptr<FakeRelay>> wartend;
  // Fills every waiting place, so the relay that comes next is one more than may wait.
  for (int i = 0; i < NaviRelayServer::kHoechstWartend; ++i) {
    wartend.push_back(std::make_unique<FakeRelay>(server_.port()));
    ASSERT_TRUE(wartend.back()->verbunden());
  }
  const std::unique_ptr<FakeRelay> relay = angemeldeterRelay();
  EXPECT_TRUE(server_.relayVerbunden());
  // The oldest waiting connection made room; the others still wait.
  EXPECT_TRUE(wartend.front()->getrennt());
  relay->rahmen(relay::Art::Ankuendigung, fensterKoerper(0x42));
  EXPECT_TRUE(waitUntil([&] { return link_.navigator() == NaviRelayServer::peerName(0x42); }));
  // This holds only within kTokenZeitMs of their connecting, after which the server closes them
  // too. The waits above let a wrong close arrive before it is looked for.
  for (std::size_t i = 1; i < wartend.size(); ++i) EXPECT_TRUE(wartend[i]->offen()) << i;
}

TEST_F(NaviRelayServerTest, ARelayWhoseTokenCameBeforeMoreConnectionsThanMayWaitIsLinked) {
  // All of it stands in the listener's queue before the program accepts any: the relay's
  // connection with its token, then three times as many connections as may wait.
  const testing::LoopbackConnection relay(server_.port());
  ASSERT_TRUE(relay.send(relayRahmen(relay::Art::Token, token_)));
  // A deque builds its elements in place and does not move them as it grows, so the connections
  // need not be movable.
  std::deque<testing::LoopbackConnection> andere;
  // With eight waiting places these are 24 connections behind the relay's. The server has to make
  // room again and again, and must not pick the relay, the oldest of all, whose token is already
  // there.
  for (int i = 0; i < 3 * NaviRelayServer::kHoechstWartend; ++i) ASSERT_TRUE(andere.emplace_back(server_.port()).connected());

  ASSERT_TRUE(waitUntil([&] { return server_.relayVerbunden(); }));
  ASSERT_TRUE(relay.send(relayRahmen(relay::Art::Ankuendigung, fensterKoerper(0x42))));
  EXPECT_TRUE(waitUntil([&] { return link_.navigator() == NaviRelayServer::peerName(0x42); }));
  EXPECT_TRUE(relay.open());
}

TEST_F(NaviRelayServerTest, TheRelayIsLinkedAndStaysSoWhileAnotherProcessFloodsThePort) {
  const testing::ConnectFlood flut(server_.port());
  for (int versuch = 0; versuch < 20; ++versuch) {
    SCOPED_TRACE(versuch);
    // One relay is linked at a time, so the server must first have noticed that the relay of the
    // round before went with the end of its scope. In round 0 this holds at once.
    ASSERT_TRUE(waitUntil([&] { return !server_.relayVerbunden(); }));
    const int vorher = flut.opened();
    const testing::LoopbackConnection relay(server_.port(), testing::eventWaitMs());
    ASSERT_TRUE(relay.send(relayRahmen(relay::Art::Token, token_)));
    ASSERT_TRUE(waitUntil([&] { return server_.relayVerbunden(); }));
    // The flood goes on with many times the connections that may wait.
    ASSERT_TRUE(waitUntil([&] { return flut.opened() > vorher + 10 * NaviRelayServer::kHoechstWartend; }));
    // A new handle in each round, 0x42, 0x43 and so on, so that a navigator left from an earlier
    // round cannot end the wait below.
    ASSERT_TRUE(relay.send(relayRahmen(relay::Art::Ankuendigung, fensterKoerper(0x42 + versuch))));
    EXPECT_TRUE(waitUntil([&] { return link_.navigator() == NaviRelayServer::peerName(0x42 + versuch); }));
    EXPECT_TRUE(relay.open());
    EXPECT_TRUE(server_.relayVerbunden());
  }
  ASSERT_GT(flut.opened(), 0);
}

TEST_F(NaviRelayServerTest, TheRelaysWindowsAreTheLinksPeersBothWays) {
  std::unique_ptr<FakeRelay> relay = angemeldeterRelay();

  // Goes out although no navigator is known yet; it is how the link asks the windows to announce
  // themselves.
  link_.NaviSenden(0);
  std::optional<RelayRahmen> rahmen = relay->empfangen();
  ASSERT_TRUE(rahmen);
  EXPECT_EQ(rahmen->art, relay::Art::AnkuendigenAlle);

  // The handle needs more than 16 bits, so a cut to the low half would show in the peer's name.
  relay->rahmen(relay::Art::Ankuendigung, fensterKoerper(0x10042));
  ASSERT_TRUE(waitUntil([&] { return !link_.navigator().isEmpty(); }));
  EXPECT_EQ(link_.navigator(), QStringLiteral("wine:10042"));
  EXPECT_EQ(status_.Verbindung, 1);

  ASSERT_TRUE(link_.NaviSenden(3, 52.5, 13.25));
  rahmen = relay->empfangen();
  ASSERT_TRUE(rahmen);
  EXPECT_EQ(rahmen->art, relay::Art::CopyDataAn);
  EXPECT_EQ(rahmen->koerper, fensterKoerper(0x10042, 3, koordinatenSatz(52.5, 13.25)));

  // The answer of the navigator's window; the same record from another window is no answer.
  ASSERT_TRUE(link_.NaviSenden(1));
  // Takes the query off the stream, so that the next empfangen() finds the window command.
  ASSERT_TRUE(relay->empfangen());
  // After four zero bytes come two little-endian numbers: 0x2710 = 10000 m and 0x258 = 600 s here,
  // 0x3e8 = 1000 m and 0x78 = 120 s in the next record. The other window's record is sent first,
  // so it has been handled before the real answer arrives.
  relay->rahmen(relay::Art::CopyData, fensterKoerper(0x777, 2, QByteArray::fromHex("000000001027000058020000")));
  relay->rahmen(relay::Art::CopyData, fensterKoerper(0x10042, 2, QByteArray::fromHex("00000000e803000078000000")));
  ASSERT_TRUE(waitUntil([&] { return status_.RestMeter != 0; }));
  EXPECT_EQ(status_.RestMeter, 1000);
  EXPECT_EQ(status_.RestSekunden, 120);

  // A window command goes to the relay with the window's title.
  ASSERT_TRUE(server_.fensterBefehl(QStringLiteral("Navigator – Karte"), 40001));
  rahmen = relay->empfangen();
  ASSERT_TRUE(rahmen);
  EXPECT_EQ(rahmen->art, relay::Art::FensterBefehl);
  // Here the leading number is the command and not a window. The dash in the title takes three
  // bytes in UTF-8, so a title sent in another encoding would not match.
  EXPECT_EQ(rahmen->koerper, fensterKoerper(40001) + QStringLiteral("Navigator – Karte").toUtf8());

  // A window the relay reports gone is forgotten.
  relay->rahmen(relay::Art::Gegangen, fensterKoerper(0x10042));
  ASSERT_TRUE(waitUntil([&] { return link_.navigator().isEmpty(); }));
  EXPECT_EQ(status_.Verbindung, 0);
}

TEST_F(NaviRelayServerTest, ARelayThatLeavesTakesItsWindowsAlong) {
  std::unique_ptr<FakeRelay> relay = angemeldeterRelay();
  relay->rahmen(relay::Art::Ankuendigung, fensterKoerper(0x42));
  // The first 0x43 is the window, the second the record's dwData. QByteArrayLiteral keeps the
  // written NUL, so the text is ten bytes long.
  relay->rahmen(relay::Art::CopyData, fensterKoerper(0x43, 0x43, QByteArrayLiteral("AskWindow\0")));
  ASSERT_TRUE(waitUntil([&] { return !link_.navigator().isEmpty() && !link_.client().isEmpty(); }));
  relay->trennen();
  ASSERT_TRUE(waitUntil([&] { return !server_.relayVerbunden(); }));
  // Not awaited: the windows must already be forgotten when relayVerbunden() turns false.
  EXPECT_TRUE(link_.navigator().isEmpty());
  EXPECT_TRUE(link_.client().isEmpty());
  EXPECT_EQ(status_.Verbindung, 0);
  // Nothing goes out without a relay.
  EXPECT_FALSE(link_.NaviSenden(1));
  EXPECT_FALSE(server_.fensterBefehl(QStringLiteral("Navigator"), 1));
}

TEST(RelayToken, ComparesWholeTokens) {
  EXPECT_TRUE(tokenGleich("abc", "abc"));
  EXPECT_FALSE(tokenGleich("abc", "abd"));
  // The beginning of a token is no match, even though all the characters it has agree.
  EXPECT_FALSE(tokenGleich("abc", "ab"));
  EXPECT_FALSE(tokenGleich("", "a"));
  EXPECT_FALSE(tokenGleich("xbc", "abc"));
}

}  // namespace
}  // namespace korvian
