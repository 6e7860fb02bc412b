/*
 * Runs the link end to end on a private session bus, with the program, a navigator and a client
 * each on its own connection but all in one process. Calls therefore go out asynchronously while
 * waitUntil() keeps events running, since the link object answers from that same event loop. Tests
 * act on link_ or through rufen() of a FakeLinkPeer, then check the returned error name, the
 * shared status, the notices and the records the peers collected.
 */
#include "main/navlink/link/navi_link_bus.h"

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/navlink/link/navi_link_records.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QDBusPendingCall>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvian {
namespace {

using testing::waitUntil;

// A program on the other end of the link, on a connection of its own: it exports the peer
// object, records the records the program sends it and the announcements it hears, and calls
// the program's link object. `stumm` makes it take the program's calls and never answer.
class FakeLinkPeer : public QDBusVirtualObject {
  Q_OBJECT

 public:
  struct Satz {
    quint32 dwData;
    QByteArray daten;
    bool operator==(const Satz&) const = default;
  };

  explicit FakeLinkPeer(QDBusConnection bus) : bus_(std::move(bus)) {
    bus_.registerVirtualObject(NaviLinkBus::kPeerPfad, this);
    for (const char* name : {"AnnounceServerToClient", "AnnounceClientToServer"}) {
      // An empty service name means the signals are taken from whoever sends them; the slot's
      // QDBusMessage argument lets one slot tell the two apart by member name.
      bus_.connect(QString(), NaviLinkBus::kPfad, NaviLinkBus::kSchnittstelle, QString::fromLatin1(name), this,
                   SLOT(angekuendigt(QDBusMessage)));
    }
  }

  QString name() const { return bus_.baseService(); }

  // A call of the program's link object, waited for with events running; the error name or
  // empty.
  QString rufen(const QString& methode, const QVariantList& argumente = {}) {
    QDBusMessage aufruf = QDBusMessage::createMethodCall(QStringLiteral("org.korvian.Korvian"), NaviLinkBus::kPfad,
                                                         NaviLinkBus::kSchnittstelle, methode);
    aufruf.setArguments(argumente);
    // A blocking call would stall here, as the program that must answer runs in this same process
    // and event loop.
    QDBusPendingCall antwort = bus_.asyncCall(aufruf, korvian::testing::eventWaitMs());
    if (!waitUntil([&] { return antwort.isFinished(); })) return QStringLiteral("no reply");
    return antwort.isError() ? antwort.error().name() : QString();
  }
  QString copyData(quint32 dwData, const QByteArray& daten) {
    return rufen(QStringLiteral("CopyData"), {QVariant::fromValue(dwData), daten});
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("CopyData") || message.arguments().size() != 2) return false;
    saetze.push_back({message.arguments()[0].toUInt(), message.arguments()[1].toByteArray()});
    // A silent peer still returns true: on false Qt would send an error reply in its place.
    if (!stumm) connection.send(message.createReply());
    return true;
  }

  std::vector<Satz> saetze;
  QStringList ankuendigungen;
  bool stumm = false;

 public Q_SLOTS:
  void angekuendigt(const QDBusMessage& signal) { ankuendigungen.append(signal.member()); }

 private:
  QDBusConnection bus_;
};

class NaviLinkBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::widgetApplication();
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDBusConnection eigene = bus_.connect(QStringLiteral("korvian"));
    ASSERT_TRUE(eigene.registerService(QStringLiteral("org.korvian.Korvian")));
    linkBus_ = std::make_unique<NaviLinkBus>(eigene);
    link_ = std::make_unique<NaviLink>(NaviLink::Umgebung{
        status, *linkBus_,
        [this](qint64 i) -> std::optional<NaviLinkEintrag> {
          // Index 0 counts as outside, so the usable entries of the three in meldungen are 1 and
          // 2.
          if (i < 1 || i >= qint64(meldungen.size())) return std::nullopt;
          return meldungen[size_t(i)];
        },
        [this](const QString& text, int kat, bool, int) { hinweise.append(QString::number(kat) + "|" + text); },
        [](double z) { return QString::number(z); }});
    ASSERT_TRUE(linkBus_->anmelden(*link_));
    navi_ = std::make_unique<FakeLinkPeer>(bus_.connect(QStringLiteral("navi")));
    client_ = std::make_unique<FakeLinkPeer>(bus_.connect(QStringLiteral("client")));
  }

  // The navigator announces itself and is linked.
  void ankuendigen() {
    // The reply comes after the slot has run, so the link can be checked without another wait.
    ASSERT_EQ(navi_->rufen(QStringLiteral("AnnounceNavigator")), QString());
    ASSERT_EQ(link_->navigator(), navi_->name());
  }

  // Members are destroyed from the last up: the peers, then the link, then the linkBus_ it refers
  // to, with the bus and status outliving them.
  dbus::testing::PrivateSessionBus bus_;
  NaviStatusRec status;
  std::vector<NaviLinkEintrag> meldungen{{}, {QStringLiteral("Stau A8"), 1.5f, 12.25}, {}};
  QStringList hinweise;
  std::unique_ptr<NaviLinkBus> linkBus_;
  std::unique_ptr<NaviLink> link_;
  std::unique_ptr<FakeLinkPeer> navi_;
  std::unique_ptr<FakeLinkPeer> client_;
};

TEST_F(NaviLinkBusTest, AnnouncementOnlyWhileNotLinked) {
  EXPECT_TRUE(link_->NaviSenden(0));
  ASSERT_TRUE(waitUntil([&] { return navi_->ankuendigungen.size() == 2; }));
  EXPECT_EQ(navi_->ankuendigungen, (QStringList{"AnnounceServerToClient", "AnnounceClientToServer"}));
  EXPECT_EQ(link_->navigator(), QString()) << "its own broadcast never links the program to itself";
  EXPECT_EQ(status.Verbindung, 0);
  EXPECT_FALSE(link_->NaviSenden(1));

  ankuendigen();
  EXPECT_EQ(status.Verbindung, 1);
  navi_->ankuendigungen.clear();
  EXPECT_TRUE(link_->NaviSenden(0));
  EXPECT_FALSE(link_->NaviSenden(25));
  // Serves as a marker: messages of one connection arrive in order, so a broadcast sent before it
  // would have been heard by the time the record is there.
  ASSERT_TRUE(link_->NaviSenden(1));
  ASSERT_TRUE(waitUntil([&] { return navi_->saetze.size() == 1; }));
  EXPECT_TRUE(navi_->ankuendigungen.isEmpty());
}

TEST_F(NaviLinkBusTest, CallsThatComeBeforeTheCallersUserIsKnownAreAllAnswered) {
  QDBusConnection neu = bus_.connect(QStringLiteral("neu"));
  QList<QDBusPendingCall> antworten;
  // The first call starts the query for this new caller's user; the other two can come in before
  // its answer and must wait in the queue, then run in order.
  for (int i = 0; i < 3; ++i) {
    antworten.append(neu.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.korvian.Korvian"), NaviLinkBus::kPfad, NaviLinkBus::kSchnittstelle,
        QStringLiteral("AnnounceNavigator")), korvian::testing::eventWaitMs()));
  }
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(antworten.begin(), antworten.end(), [](const QDBusPendingCall& a) { return a.isFinished(); });
  }));
  for (const QDBusPendingCall& antwort : antworten) EXPECT_FALSE(antwort.isError()) << antwort.error().name().toStdString();
  EXPECT_EQ(link_->navigator(), neu.baseService());
}

TEST_F(NaviLinkBusTest, CommandsAndTheNavigatorsAnswers) {
  ankuendigen();
  ASSERT_TRUE(link_->NaviSenden(12, 47.5, 8.25));
  ASSERT_TRUE(waitUntil([&] { return navi_->saetze.size() == 1; }));
  EXPECT_EQ(navi_->saetze[0], (FakeLinkPeer::Satz{12, koordinatenSatz(47.5, 8.25)}));
  EXPECT_TRUE(link_->antwortErwartet());

  // Another program's record while the answer is awaited changes nothing.
  status.Verbindung = 1;
  QByteArray zwoelf(12, '\0');
  zwoelf[4] = char(0x10);  // 16 m
  zwoelf[8] = char(0x3c);  // 60 s
  // Refused on both counts: the sender is not the navigator, and with no client registered the
  // text would have to be AskWindow.
  EXPECT_EQ(client_->copyData(2, zwoelf), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(status.RestMeter, 0);
  EXPECT_TRUE(link_->antwortErwartet());

  // The same bytes from the navigator are taken as the answer; reading them also moves Verbindung
  // from 1 to 2.
  EXPECT_EQ(navi_->copyData(2, zwoelf), QString());
  EXPECT_EQ(status.RestMeter, 16);
  EXPECT_EQ(status.RestSekunden, 60);
  EXPECT_EQ(status.Verbindung, 2);
  EXPECT_EQ(status.NeueDaten, -1);
  EXPECT_FALSE(link_->antwortErwartet());
  // Not awaited any more: refused.
  EXPECT_EQ(navi_->copyData(9, {}), "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(status.Verbindung, 2);
}

TEST_F(NaviLinkBusTest, AddressCommandCarriesTheDestination) {
  ankuendigen();
  status.Ort = QStringLiteral("Köln");
  ASSERT_TRUE(link_->NaviSenden(5));
  ASSERT_TRUE(waitUntil([&] { return navi_->saetze.size() == 1; }));
  EXPECT_EQ(navi_->saetze[0].dwData, 5u);
  EXPECT_EQ(navi_->saetze[0].daten, adressSatz(status));
  // Any command but 3, 5 and 12 goes out with an empty record.
  ASSERT_TRUE(link_->NaviSenden(7));
  ASSERT_TRUE(waitUntil([&] { return navi_->saetze.size() == 2; }));
  EXPECT_EQ(navi_->saetze[1], (FakeLinkPeer::Satz{7, {}}));
}

TEST_F(NaviLinkBusTest, ClientAsksForTrafficEntries) {
  EXPECT_EQ(client_->copyData(1, "POI"), "org.freedesktop.DBus.Error.AccessDenied") << "no client registered yet";
  // The length 10 counts the nine letters and the closing zero, which clientText() must drop for
  // the exact comparison with AskWindow to match. The command number is free at registration and
  // shows up in the notice.
  EXPECT_EQ(client_->copyData(4711, QByteArray("AskWindow\0", 10)), QString());
  EXPECT_EQ(link_->client(), client_->name());
  EXPECT_EQ(hinweise, QStringList{"0|Anfrage 4711"});

  EXPECT_EQ(navi_->copyData(0, "AskWindow"), "org.freedesktop.DBus.Error.AccessDenied") << "one client at a time";
  EXPECT_EQ(client_->copyData(1, "POI"), QString());
  EXPECT_EQ(client_->copyData(2, "POI"), QString());
  // Index 3 equals the table's size, so nothing is sent, yet the request came from the client and
  // is not refused.
  EXPECT_EQ(client_->copyData(3, "POI"), QString()) << "outside the table: ignored";
  ASSERT_TRUE(waitUntil([&] { return client_->saetze.size() == 6; }));
  const std::vector<FakeLinkPeer::Satz> erwartet = {
      {1, clientAntwort("Stau A8")}, {2, clientAntwort("1.5")}, {3, clientAntwort("12.25")},
      {1, clientAntwort("")},        {2, clientAntwort("0")},   {3, clientAntwort("0")}};
  EXPECT_EQ(client_->saetze, erwartet);
}

TEST_F(NaviLinkBusTest, AnswerWithoutClientIsANotice) {
  EXPECT_FALSE(link_->ClientSenden(1, QStringLiteral("x")));
  EXPECT_EQ(hinweise, QStringList{"0|Ask-Error: No Destination"});
}

TEST_F(NaviLinkBusTest, PeersThatLeaveTheBusAreForgotten) {
  ankuendigen();
  ASSERT_EQ(client_->copyData(0, "AskWindow"), QString());
  const QString clientName = client_->name();
  // The peer holds a copy of the connection, so it goes first; closing the named connection then
  // makes the name leave the bus, which is what the watcher reports.
  navi_.reset();
  bus_.disconnect(QStringLiteral("navi"));
  ASSERT_TRUE(waitUntil([&] { return link_->navigator().isEmpty(); }));
  // With the navigator forgotten, commands are refused again; Verbindung back at 0 lets command 0
  // broadcast once more.
  EXPECT_FALSE(link_->NaviSenden(1));
  EXPECT_EQ(status.Verbindung, 0);
  client_.reset();
  bus_.disconnect(QStringLiteral("client"));
  ASSERT_TRUE(waitUntil([&] { return link_->client().isEmpty(); }));
}

TEST_F(NaviLinkBusTest, APeerThatNeverAnswersHoldsNothing) {
  // Silence covers CopyData calls to the peer; the announcement below goes the other way and still
  // gets its reply.
  navi_->stumm = true;
  ankuendigen();
  QTimer takt;
  int ticks = 0;
  QObject::connect(&takt, &QTimer::timeout, [&] { ++ticks; });
  takt.start(10);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(link_->NaviSenden(1));
  // The timer needs the event loop, so a single tick would mean that a send had run events while
  // waiting.
  EXPECT_EQ(ticks, 0) << "no command waited for its peer";
  // Now events run: all 20 records arrive and the timer ticks on although no reply ever comes.
  ASSERT_TRUE(waitUntil([&] { return navi_->saetze.size() == 20 && ticks >= 5; }));
}

}  // namespace
}  // namespace korvian

#include "navi_link_bus_test.moc"
