/*
 * Tests the remote control from the inside out: first the judging of single replies, then the
 * cutting of the stream into lines, then the whole link against a fake navigator on a local port.
 * The fake looks up its answer to a command in `antworten` and records the commands in `befehle`;
 * the window and notice doubles keep what the link told them. A waiting Send() lets events run
 * until a reply is in, so its effects can be checked right after it, while lines the navigator
 * sends by itself have to be awaited.
 */
#include "main/navlink/link/navi_tcp_link.h"

#include "common/run/clock.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/navlink/testing/fake_tcp_navigator.h"
#include "main/shell/testing/fake_player_notices.h"

#include <QFile>
#include <QTime>

#include <random>

namespace korvian {
namespace {

using testing::FakeTcpNavigator;
using testing::waitUntil;

constexpr int kNaviTypTcp = 9;

// Keeps the last caption and button state but counts the two connection steps, so a step taken
// twice shows as well as one left out.
class RecordingFenster : public NaviTcpFenster {
 public:
  void setCaption(const QString& c) override { caption = c; }
  void stopKnopfZeigen(bool sichtbar) override { stopKnopf = sichtbar; }
  void verbindungSteht() override { ++steht; }
  void verbindungBereit() override { ++bereit; }
  std::optional<QString> titelZeile() const override { return titel; }
  int naviTyp() const override { return typ; }

  QString caption;
  bool stopKnopf = false;
  int steht = 0;
  int bereit = 0;
  std::optional<QString> titel;
  int typ = kNaviTypTcp;
};

class NaviTcpLinkTest : public ::testing::Test {
 protected:
  // Connects and waits until the connection's first commands are answered.
  void verbinden() {
    // Without an answer each setup command would wait out its full 100 x 20 ms before the
    // connection gets ready.
    navi.antworten["$navigation_info=sound_warning:on"] = "ok\r\n";
    navi.antworten["$gps_sending=start;nmea"] = "ok\r\n";
    link.verbinden();
    // verbindungBereit() is called after the waits for the setup commands, so nothing of the setup
    // is left to disturb the test. As the count must be exactly 1, a test can call this once.
    ASSERT_TRUE(waitUntil([&] { return fenster.bereit == 1; })) << fenster.caption.toStdString();
  }

  // Members are built in order, and the application has to exist before the sockets and timers
  // below it.
  testing::WidgetApplicationFirst app;
  FakeTcpNavigator navi;
  NaviStatusRec status;
  NmeaPuffer nmea;
  testing::FakePlayerNotices hinweise;
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0))};
  RecordingFenster fenster;
  bool eigen = true;
  // Last, because it keeps references to the members above and needs the port the fake navigator
  // got. The owner check reads `eigen` at each call, so a test can change it before connecting.
  NaviTcpLink link{{status, nmea, hinweise, clock, fenster, [this](quint16) { return eigen; }, navi.port()}};
};

TEST(NaviTcpReply, TableOfReplies) {
  using Art = NaviTcpAntwort::Art;
  struct Fall {
    const char* zeile;
    int befehl;
    bool empfaenger;
    Art art;
  };
  // The last command decides what a line means: "ok" starts a route after the destination, ends it
  // after the stop and does nothing after a setting. "sound" is recognised whatever was sent. A
  // "$" line is a sentence only when the navigator owns the receiver; otherwise "$GPGGA" is read
  // as a reply to the statistics query, and without a comma that means no route.
  const Fall faelle[] = {
      {"sound", kTcpBefehlStatistik, false, Art::Ton},
      {"sound", kTcpBefehlZiel, true, Art::Ton},
      {"$GPGGA,1,2", kTcpBefehlStatistik, true, Art::Nmea},
      {"$GPGGA", kTcpBefehlStatistik, false, Art::KeineRoute},
      {"ok", kTcpBefehlZiel, false, Art::RouteAktiv},
      {"error", kTcpBefehlZiel, false, Art::Nichts},
      {"ok", kTcpBefehlStop, false, Art::RouteBeendet},
      {"no", kTcpBefehlStop, false, Art::Nichts},
      {"no route", kTcpBefehlStatistik, false, Art::KeineRoute},
      {"a,b,1,2", kTcpBefehlStatistik, false, Art::Statistik},
      {"ok", kTcpBefehlEinstellen, false, Art::Nichts},
      {"a,b,1,2", kTcpBefehlEinstellen, false, Art::Nichts},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(naviTcpAntwort(f.zeile, f.befehl, f.empfaenger).art, f.art) << f.zeile << " after " << f.befehl;
  }
}

TEST(NaviTcpReply, StatisticsFieldsTwoAndThree) {
  // Fields count from 0: "a" and "b" are 0 and 1, the metres are 2 and the seconds 3.
  const NaviTcpAntwort a = naviTcpAntwort("a,b,12500,754", kTcpBefehlStatistik, false);
  EXPECT_EQ(a.restMeter, 12500);
  EXPECT_EQ(a.restSekunden, 754);
  // Blanks around a number do no harm, and 99.7 is cut to 99, not rounded. A field that is no
  // number is left out without spoiling the other.
  const NaviTcpAntwort b = naviTcpAntwort("a,b, 99.7 ,x", kTcpBefehlStatistik, false);
  EXPECT_EQ(b.restMeter, 99);
  EXPECT_EQ(b.restSekunden, std::nullopt);
  const NaviTcpAntwort c = naviTcpAntwort("a,b", kTcpBefehlStatistik, false);
  EXPECT_EQ(c.art, NaviTcpAntwort::Art::Statistik);
  EXPECT_EQ(c.restMeter, std::nullopt);
  // 9e99 is a number but far beyond 32 bits, so it must give no value rather than a wrapped one.
  EXPECT_EQ(naviTcpAntwort("a,b,9e99,nan", kTcpBefehlStatistik, false).restMeter, std::nullopt);
}

TEST(NaviTcpLines, SplitAtEveryByteOrJoinedGiveTheSameLines) {
  // Lines end here with CR LF and once with LF alone. The CR at the very end is not yet a line
  // end, so "last" is missing from the expected lines.
  const QByteArray strom = "sound\r\nok\r\na,b,12500,754\r\n$GPRMC,x*00\nlast\r";
  NaviTcpZeilen ganz;
  const QList<QByteArray> erwartet = {"sound", "ok", "a,b,12500,754", "$GPRMC,x*00"};
  EXPECT_EQ(ganz.anhaengen(strom), erwartet);
  NaviTcpZeilen einzeln;
  QList<QByteArray> zeilen;
  for (char c : strom) zeilen += einzeln.anhaengen(QByteArrayView(&c, 1));
  EXPECT_EQ(zeilen, erwartet);
  // The LF completes the line held back, and the CR before it goes with the line end.
  EXPECT_EQ(einzeln.anhaengen("\n"), QList<QByteArray>{"last"});
}

TEST(NaviTcpLines, OverlongLineIsDroppedUpToItsEnd) {
  NaviTcpZeilen zeilen;
  EXPECT_TRUE(zeilen.anhaengen(QByteArray(NaviTcpZeilen::kMaxZeile + 10, 'x')).isEmpty());
  // Still part of the overlong line, as no line end has come yet.
  EXPECT_TRUE(zeilen.anhaengen("yyy").isEmpty());
  // The first line end only finishes the dropped line and yields nothing, not even an empty line;
  // the next line is whole again.
  EXPECT_EQ(zeilen.anhaengen("\r\nok\r\n"), QList<QByteArray>{"ok"});
}

TEST_F(NaviTcpLinkTest, ConnectSwitchesSoundOnAndLinks) {
  // Any value but 0, to see that connecting resets it.
  status.Fuehrung = 5;
  verbinden();
  EXPECT_EQ(navi.befehle, QList<QByteArray>{"$navigation_info=sound_warning:on"});
  EXPECT_EQ(fenster.steht, 1);
  EXPECT_EQ(status.Verbindung, 1);
  EXPECT_EQ(status.Fuehrung, 0);
}

TEST_F(NaviTcpLinkTest, NavigatorOwningTheReceiverIsAskedForItsSentences) {
  // Has to come before connecting, since the sentences are asked for when the connection is set
  // up.
  link.setNaviHatEmpfaenger(true);
  verbinden();
  EXPECT_EQ(navi.befehle,
            (QList<QByteArray>{"$navigation_info=sound_warning:on", "$gps_sending=start;nmea"}));
}

TEST_F(NaviTcpLinkTest, ListenerOfAnotherUserIsRefused) {
  // The TCP connection itself still comes about; it is dropped when the owner check fails.
  eigen = false;
  link.verbinden();
  ASSERT_TRUE(waitUntil([&] { return fenster.caption.startsWith("Communication-Error"); }));
  EXPECT_EQ(fenster.caption, "Communication-Error with Navigator.. ( 0 / 9 )");
  EXPECT_FALSE(link.verbunden());
  EXPECT_EQ(fenster.steht, 0);
  EXPECT_EQ(status.Verbindung, 0);
  EXPECT_FALSE(link.Send(kTcpBefehlStatistik, "$navigation_statistics", true));
  // Not even the setup commands may reach a listener that was refused.
  EXPECT_TRUE(navi.befehle.isEmpty());
}

TEST_F(NaviTcpLinkTest, StatisticsGiveRemainingDistanceAndTime) {
  verbinden();
  navi.antworten["$navigation_statistics"] = "a,b,12500,754\r\n";
  EXPECT_TRUE(link.Send(kTcpBefehlStatistik, "$navigation_statistics", true));
  EXPECT_EQ(status.RestMeter, 12500);
  EXPECT_FLOAT_EQ(status.RestKm, 12.5f);
  EXPECT_EQ(status.RestSekunden, 754);
  // 754 s are rounded to 13 minutes, 13 / 1440 of a day, which times 86400000 is 780000 ms or
  // 0:13:00. qRound takes off the floating-point remainder.
  EXPECT_EQ(QTime::fromMSecsSinceStartOfDay(qRound(status.RestZeit * 86400000.0)), QTime(0, 13, 0));
  EXPECT_EQ(status.NeueDaten, -1);
  EXPECT_EQ(status.Verbindung, 2);
  EXPECT_TRUE(fenster.stopKnopf);

  navi.antworten["$navigation_statistics"] = "no route\r\n";
  link.Send(kTcpBefehlStatistik, "$navigation_statistics", true);
  EXPECT_EQ(status.Verbindung, 1);
  // Losing the route does not clear the last distance.
  EXPECT_EQ(status.RestMeter, 12500);
}

TEST_F(NaviTcpLinkTest, RepliesSplitAtEveryByteOrJoinedGiveTheSameState) {
  const QByteArray antwort = "sound\r\na,b,12500,754\r\n";
  auto ergebnis = [&](std::function<QList<QByteArray>(const QByteArray&)> stuecke) {
    navi.stuecke = stuecke;
    // Puts NeueDaten back, or the second run would find the -1 of the first and not wait for its
    // own reply.
    status = {};
    navi.antworten["$navigation_statistics"] = antwort;
    // Does not wait inside Send(): the "sound" line would already count as the reply and end that
    // wait before the statistics line is complete.
    link.Send(kTcpBefehlStatistik, "$navigation_statistics", false);
    EXPECT_TRUE(waitUntil([&] { return status.NeueDaten == -1; }));
    return std::tuple(status.Verbindung, status.RestMeter, status.RestSekunden, status.RestKm, status.RestZeit);
  };
  verbinden();
  const auto joined = ergebnis([](const QByteArray& b) { return QList<QByteArray>{b}; });
  const auto split = ergebnis([](const QByteArray& b) {
    QList<QByteArray> teile;
    for (char c : b) teile.append(QByteArray(1, c));
    return teile;
  });
  EXPECT_EQ(joined, split);
  EXPECT_EQ(std::get<1>(split), 12500);
}

TEST_F(NaviTcpLinkTest, DestinationAndStop) {
  verbinden();
  navi.antworten["$destination=47.5,8.25;navigate"] = "error\r\n";
  // "error" is a reply as well, so the call succeeds, yet no route becomes active.
  EXPECT_TRUE(link.zielSenden(QStringLiteral("47,5"), QStringLiteral("8,25")));
  EXPECT_EQ(navi.befehle.last(), "$destination=47.5,8.25;navigate");
  EXPECT_EQ(status.Verbindung, 1);
  EXPECT_FALSE(fenster.stopKnopf);

  navi.antworten["$destination=47.5,8.25;navigate"] = "ok\r\n";
  // The numbers must give the same text as "47,5" and "8,25" did, or the fake navigator would have
  // no answer for the command.
  link.zielSenden(47.5, 8.25);
  EXPECT_EQ(status.Verbindung, 2);
  EXPECT_TRUE(fenster.stopKnopf);

  navi.antworten["$stop_navigation"] = "ok\r\n";
  EXPECT_TRUE(link.navigationStoppen());
  EXPECT_EQ(status.Verbindung, 1);
  EXPECT_FALSE(fenster.stopKnopf);
}

TEST_F(NaviTcpLinkTest, NavigatorSpeakingBlocksTheOwnVoice) {
  verbinden();
  clock.advanceMs(777);
  navi.senden({"sound\r\n"});
  ASSERT_TRUE(waitUntil([&] { return hinweise.zeit == 777; }));
  // The program's own voice was silent, so only the time is noted.
  EXPECT_TRUE(hinweise.posted.empty());

  hinweise.speaking = true;
  // One more millisecond lets the wait below tell the second "sound" (778) from the first (777).
  clock.advanceMs(1);
  navi.senden({"sound\r\n"});
  ASSERT_TRUE(waitUntil([&] { return hinweise.zeit == 778; }));
  EXPECT_EQ(hinweise.posted, (std::vector<testing::FakePlayerNotices::Notice>{{" ", 215}}));
}

TEST_F(NaviTcpLinkTest, NoReplyLeavesTheStateAndSaysSo) {
  verbinden();
  // The fake has no answer for this command, so Send() waits its full time.
  EXPECT_FALSE(link.Send(kTcpBefehlStatistik, "$navigation_statistics", true));
  EXPECT_EQ(fenster.caption, "No Answer from Navigator. (Send: 3)");
  EXPECT_EQ(status.Verbindung, 1);
  // Send() stops the timer while it waits and must start it again when no reply came, too.
  EXPECT_TRUE(link.infoAbfrage().isActive());
}

TEST_F(NaviTcpLinkTest, InfoQueryShowsTitleAndAsksForStatistics) {
  verbinden();
  navi.antworten["$navigation_statistics"] = "a,b,100,60\r\n";
  fenster.titel = QStringLiteral("Navigation / 50 km/h");
  status.ZielText = QStringLiteral("Home");
  link.infoAbfrageTick();
  EXPECT_EQ(fenster.caption, "Navigation / 50 km/h");
  // The tick sets the title before it asks. At the first tick Verbindung is still 1, so the
  // destination is missing; the reply raises it to 2, and the second tick adds " / Home".
  EXPECT_EQ(status.RestMeter, 100);
  link.infoAbfrageTick();
  EXPECT_EQ(fenster.caption, "Navigation / 50 km/h / Home");

  // With another navigator type the tick sends no query, although the connection still stands.
  fenster.typ = 6;
  const qsizetype vorher = navi.befehle.size();
  link.infoAbfrageTick();
  EXPECT_EQ(navi.befehle.size(), vorher);
}

TEST_F(NaviTcpLinkTest, CapturedSentencesInRandomPiecesReachTheBuffer) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/ac12.log"));
  QFile log(testing::sharedDataPath(QStringLiteral("nmea/ac12.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QByteArray strom;
  QByteArray erwartet;
  int saetze = 0;
  for (QByteArray zeile : log.readAll().split('\n')) {
    // Takes off a CR the log may have, so that each sentence gets exactly one CR LF below.
    zeile = zeile.trimmed();
    if (!zeile.startsWith('$')) continue;
    strom += zeile + "\r\n";
    erwartet += zeile + "\r\n";
    ++saetze;
  }
  // Guards against a log that is nearly empty, with which the comparison would prove little.
  ASSERT_GT(saetze, 50);
  link.setNaviHatEmpfaenger(true);
  verbinden();
  // A fixed seed cuts the stream the same way on every run, so a failure can be repeated.
  std::mt19937 zufall(38);
  QList<QByteArray> teile;
  for (qsizetype i = 0; i < strom.size();) {
    // Pieces of 1 to 97 bytes cut sentences anywhere, also between CR and LF. mid() shortens the
    // last piece at the end of the stream.
    const qsizetype n = std::uniform_int_distribution<qsizetype>(1, 97)(zufall);
    teile.append(strom.mid(i, n));
    i += n;
  }
  navi.senden(teile);
  // Waits for at least the expected size; the comparison below then also catches surplus bytes.
  ASSERT_TRUE(waitUntil([&] { return nmea.size() >= erwartet.size(); }));
  EXPECT_EQ(nmea.view().toByteArray(), erwartet);
}

TEST_F(NaviTcpLinkTest, SendWithoutConnectionShowsTheSocketState) {
  EXPECT_FALSE(link.Send(kTcpBefehlStop, "$stop_navigation", true));
  EXPECT_EQ(fenster.caption, "Communication-Error with Navigator.. ( 0 / 9 )");
  // The number is noted although nothing was sent.
  EXPECT_EQ(link.letzterBefehl(), kTcpBefehlStop);
}

}  // namespace
}  // namespace korvian
