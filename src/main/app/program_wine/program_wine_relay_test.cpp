// The built program korvian on an X display of the test's own, with the tests' Windows
// navigator under wine in the prefix of the test run: the program finds the navigator's window,
// starts the message relay, links through it, and ends the relay when it ends.
#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/run_folder.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/testing/private_x_display.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::waitUntil;

const QString kRelay = QStringLiteral(KORVIAN_BUILD_DIR "/src/main/message_relay.exe");

QByteArray inhalt(const QString& pfad) {
  QFile datei(pfad);
  return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

// Whether a relay runs with the given home folder: the program's own, not one of another test.
bool relayLaeuft(const QString& home) {
  const QByteArray eintrag = "HOME=" + QFile::encodeName(home);
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    const QString ordner = QStringLiteral("/proc/") + pid;
    if (!inhalt(ordner + QStringLiteral("/cmdline")).contains("message_relay.exe")) continue;
    if (inhalt(ordner + QStringLiteral("/environ")).split('\0').contains(eintrag)) return true;
  }
  return false;
}

class ProgramWineRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) GTEST_SKIP() << "wine is not installed";
    if (!QFile::exists(kRelay)) GTEST_SKIP() << "x86_64-w64-mingw32-g++ is not installed: no Windows programs were built";
    ASSERT_TRUE(QFile::exists(prefix_ + QStringLiteral("/system.reg")))
        << "the fixture made no prefix at " << prefix_.toStdString();
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
  }

  void TearDown() override {
    for (QProcess* prozess : {&korvian_, &navigator_}) {
      if (prozess->state() == QProcess::NotRunning) continue;
      prozess->kill();
      prozess->waitForFinished(testing::eventWaitMs());
    }
  }

  QProcessEnvironment umgebung() const {
    QProcessEnvironment u = QProcessEnvironment::systemEnvironment();
    u.insert(QStringLiteral("HOME"), home_.path());
    u.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    u.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    u.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    u.insert(QStringLiteral("DISPLAY"), testing::privateXDisplay().name());
    u.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    u.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + home_.filePath(QStringLiteral("no-system-bus")));
    u.insert(QStringLiteral("WINEPREFIX"), prefix_);
    u.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return u;
  }

  void liesNavigator() { ausgabe_ += QString::fromLocal8Bit(navigator_.readAllStandardOutput()).remove(u'\r'); }

  bool navigatorSagt(const QString& zeile, int timeoutMs = testing::eventWaitMs()) {
    return waitUntil([&] {
      liesNavigator();
      return ausgabe_.split(u'\n').contains(zeile);
    }, timeoutMs);
  }

  const QString prefix_ = testing::runFolder(QStringLiteral(KORVIAN_WINE_X11_PREFIX));
  QTemporaryDir home_;
  dbus::testing::PrivateSessionBus bus_;
  QProcess korvian_;
  QProcess navigator_;
  QString ausgabe_;
};

TEST_F(ProgramWineRelayTest, TheProgramLinksWithAWindowsNavigatorThroughTheRelayAndEndsIt) {
  navigator_.setProcessEnvironment(umgebung());
  navigator_.start(QStringLiteral("wine"), {QStringLiteral(KORVIAN_TEST_NAVIGATOR), QStringLiteral("/shown")});
  ASSERT_TRUE(navigator_.waitForStarted(testing::eventWaitMs()));
  korvian_.setProcessEnvironment(umgebung());
  korvian_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  korvian_.start(QStringLiteral(KORVIAN_BUILD_DIR "/src/main/korvian"), {});
  ASSERT_TRUE(korvian_.waitForStarted(testing::eventWaitMs()));

  // The housekeeping finds the "NCK" window and starts the relay; the navigator finds the relay's
  // window and announces itself, and the housekeeping polls it through the relay.
  // Two wine programs and the program start first: on a loaded machine that takes minutes.
  const int startCeilingMs = testing::ceilingMs(60000);
  ASSERT_TRUE(waitUntil([&] {
    liesNavigator();
    return relayLaeuft(home_.path());
  }, startCeilingMs))
      << "the program started no relay; the navigator said: " << ausgabe_.toStdString();
  ASSERT_TRUE(navigatorSagt(QStringLiteral("found relay"), startCeilingMs)) << ausgabe_.toStdString();
  ASSERT_TRUE(navigatorSagt(QStringLiteral("command 1 from relay length 0 data "))) << ausgabe_.toStdString();

  // The relay ends with the program, which ends cleanly.
  korvian_.terminate();
  ASSERT_TRUE(korvian_.waitForFinished(testing::eventWaitMs()));
  EXPECT_EQ(korvian_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(korvian_.exitCode(), 0);
  EXPECT_TRUE(waitUntil([this] { return !relayLaeuft(home_.path()); })) << "the relay outlived the program";
}

}  // namespace
}  // namespace korvian
