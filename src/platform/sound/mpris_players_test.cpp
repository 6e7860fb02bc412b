/*
 * Tests the MPRIS client against a fake player on a private D-Bus daemon. The player has a
 * connection of its own, so calls and signals really cross the bus: its adaptors record each
 * command, answer property reads and send PropertiesChanged when the status changes. The client
 * cannot find it until publish registers its name, so a test decides whether it appears before or
 * after the client is made. Results that travel over the bus are awaited with waitUntil instead of
 * being read directly.
 */
#include "platform/sound/mpris_players.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "platform/testing/dbus_mock_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A small media player exported on its own connection: the two interfaces a client uses.
class FakePlayer : public QObject {
  Q_OBJECT

 public:
  explicit FakePlayer(QDBusConnection bus) : bus_(std::move(bus)) {}

  // Sent on the player's own connection, whose unique name the client matches against the owner.
  // The signal has the standard three arguments: interface, changed values and invalidated names.
  // Metadata goes along, so a test announces a new song by setting it first.
  void setStatus(const QString& status) {
    this->status = status;
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.mpris.MediaPlayer2.Player")
            << QVariantMap{{QStringLiteral("PlaybackStatus"), status},
                           {QStringLiteral("Metadata"), metadata}}
            << QStringList();
    bus_.send(changed);
  }

  QString status = QStringLiteral("Playing");
  QVariantMap metadata{{QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Artist")}},
                       {QStringLiteral("xesam:title"), QStringLiteral("Song")}};
  bool canQuit = true;
  // The commands in their order of arrival, as the adaptors received them.
  QStringList calls;

 private:
  QDBusConnection bus_;
};

// Qt exports an adaptor's properties and slots under the interface named in Q_CLASSINFO, so the
// client's read of CanQuit and its Quit call end here. The FakePlayer is the parent and deletes
// the adaptor.
class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ canQuit)

 public:
  explicit RootAdaptor(FakePlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}
  bool canQuit() const { return player_->canQuit; }

 public slots:
  void Quit() { player_->calls.append(QStringLiteral("Quit")); }

 private:
  FakePlayer* player_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(QVariantMap Metadata READ metadata)

 public:
  explicit PlayerAdaptor(FakePlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}
  QString playbackStatus() const { return player_->status; }
  QVariantMap metadata() const { return player_->metadata; }

 public slots:
  void Play() { act(QStringLiteral("Play"), QStringLiteral("Playing")); }
  void Pause() { act(QStringLiteral("Pause"), QStringLiteral("Paused")); }
  void Stop() { act(QStringLiteral("Stop"), QStringLiteral("Stopped")); }
  void Next() { player_->calls.append(QStringLiteral("Next")); }
  void Previous() { player_->calls.append(QStringLiteral("Previous")); }

 private:
  // Answers a command with the new status as a signal, so the client's copy, already changed when
  // the command was sent, gets the same status again from the player.
  void act(const QString& call, const QString& status) {
    player_->calls.append(call);
    player_->setStatus(status);
  }
  FakePlayer* player_;
};

class MprisPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(bus_.start()) << "dbus-daemon did not start";
    playerBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), kPlayerConnection));
    ASSERT_TRUE(playerBus_->isConnected());
    player_ = std::make_unique<FakePlayer>(*playerBus_);
    new RootAdaptor(player_.get());
    new PlayerAdaptor(player_.get());
    ASSERT_TRUE(playerBus_->registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), player_.get(),
                                           QDBusConnection::ExportAdaptors));
  }
  void TearDown() override {
    // The player holds a copy of the connection, so both go before the name is released: Qt closes
    // a connection only after its last reference has gone.
    player_.reset();
    playerBus_.reset();
    QDBusConnection::disconnectFromBus(kPlayerConnection);
  }

  bool publish() { return playerBus_->registerService(kName); }
  bool withdraw() { return playerBus_->unregisterService(kName); }

  static inline const QString kName = QStringLiteral("org.mpris.MediaPlayer2.fake");
  static inline const QString kPlayerConnection = QStringLiteral("mpris-fake-player");
  testing::DBusMockBus bus_{QStringLiteral("mpris-client")};
  std::unique_ptr<QDBusConnection> playerBus_;
  std::unique_ptr<FakePlayer> player_;
};

TEST_F(MprisPlayersTest, WithoutABusNothingIsAvailable) {
  // A name under which no connection was made gives a disconnected one, so the constructor returns
  // early and the client knows no players.
  MprisPlayers players(QDBusConnection(QStringLiteral("never-connected")));
  EXPECT_FALSE(players.available());
  EXPECT_TRUE(players.players().isEmpty());
  players.Pause(kName);
  players.Quit(kName);
  EXPECT_EQ(players.info(kName).status, PlaybackStatus::Stopped);
}

TEST_F(MprisPlayersTest, APlayerIsFoundWithItsStateAndDroppedWhenItLeaves) {
  MprisPlayers players(bus_.connection());
  ASSERT_TRUE(players.available());
  EXPECT_TRUE(players.players().isEmpty());
  // The client exists already, so the player is found through NameOwnerChanged and not through the
  // constructor's listing.
  ASSERT_TRUE(publish());
  // The player's and the root interface's properties arrive in separate answers.
  ASSERT_TRUE(testing::waitUntil([&] {
    const MediaPlayerInfo info = players.info(kName);
    return info.title == QLatin1String("Song") && info.canQuit;
  }));
  EXPECT_EQ(players.players(), QStringList{kName});
  const MediaPlayerInfo info = players.info(kName);
  EXPECT_EQ(info.artists, QStringList{"Artist"});
  EXPECT_EQ(info.status, PlaybackStatus::Playing);
  ASSERT_TRUE(withdraw());
  EXPECT_TRUE(testing::waitUntil([&] { return players.players().isEmpty(); }));
}

TEST_F(MprisPlayersTest, APlayerOnTheBusBeforehandIsFoundAtOnce) {
  ASSERT_TRUE(publish());
  MprisPlayers players(bus_.connection());
  // Checked without a wait: the name comes from the constructor's own listing, and only the
  // properties need the wait below.
  EXPECT_EQ(players.players(), QStringList{kName});
  EXPECT_TRUE(testing::waitUntil([&] { return players.info(kName).canQuit; }));
}

TEST_F(MprisPlayersTest, CommandsReachThePlayerAndItsChangesComeBack) {
  ASSERT_TRUE(publish());
  MprisPlayers players(bus_.connection());
  // Quit is sent only once CanQuit has been read as true, so the commands wait for it.
  ASSERT_TRUE(testing::waitUntil([&] { return players.info(kName).canQuit; }));
  players.Pause(kName);
  EXPECT_EQ(players.info(kName).status, PlaybackStatus::Paused) << "seen at once";
  players.Next(kName);
  players.Previous(kName);
  players.Stop(kName);
  players.Play(kName);
  players.Quit(kName);
  // There is no such player, so this call is dropped: seven calls make six entries.
  players.Play(QStringLiteral("org.mpris.MediaPlayer2.absent"));
  EXPECT_TRUE(testing::waitUntil([&] { return player_->calls.size() == 6; }));
  EXPECT_EQ(player_->calls, (QStringList{"Pause", "Next", "Previous", "Stop", "Play", "Quit"}));

  // The user pauses at the player; a new song starts.
  player_->metadata = {{QStringLiteral("xesam:title"), QStringLiteral("Other")}};
  // Title and status travel in one signal, so the status can be checked as soon as the title is
  // seen. The metadata has no artist, and the old one must not remain.
  player_->setStatus(QStringLiteral("Paused"));
  EXPECT_TRUE(testing::waitUntil([&] { return players.info(kName).title == QLatin1String("Other"); }));
  EXPECT_EQ(players.info(kName).status, PlaybackStatus::Paused);
  EXPECT_TRUE(players.info(kName).artists.isEmpty());
}

TEST_F(MprisPlayersTest, APlayerThatCannotQuitIsNotAsked) {
  player_->canQuit = false;
  ASSERT_TRUE(publish());
  MprisPlayers players(bus_.connection());
  players.Next(kName);
  ASSERT_TRUE(testing::waitUntil([&] { return player_->calls.size() == 1; }));
  // Must send nothing. The second Next serves as a marker: messages from one connection to another
  // keep their order, so a Quit would show up between the two entries.
  players.Quit(kName);
  players.Next(kName);
  ASSERT_TRUE(testing::waitUntil([&] { return player_->calls.size() == 2; }));
  EXPECT_EQ(player_->calls, (QStringList{"Next", "Next"}));
}

}  // namespace
}  // namespace korvian

#include "mpris_players_test.moc"
