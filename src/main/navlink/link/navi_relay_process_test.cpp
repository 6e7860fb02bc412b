/*
 * Runs NaviRelayProzess against a fake Wine that logs its calls and ends at once. One test follows
 * the path from start through restart to the report, the other the two conditions under which
 * starten refuses.
 */
#include "main/navlink/link/navi_relay_process.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "platform/wineprefix/testing/fake_wine.h"

namespace korvian {
namespace {

using testing::waitUntil;

// The relay through a `wine` that ends at once: started, started once more, then reported.
TEST(NaviRelayProzess, ARelayThatEndsIsStartedOnceMoreThenReported) {
  // The process signals arrive through the event loop, which needs an application object.
  testing::coreApplication();
  wine::testing::FakeWine wine;
  wine::testing::TestPrefix prefix;
  QTemporaryDir dir;
  const QString relayProgramm = dir.filePath(QStringLiteral("message_relay.exe"));
  // starten only asks whether the program is a file, so these two bytes are enough.
  wine::testing::dateiSchreiben(relayProgramm, "MZ");
  // This file is never created; only its path is translated and passed on.
  const QString relayDatei = dir.filePath(QStringLiteral("relay.txt"));
  QStringList gruende;
  NaviRelayProzess relay(wine::WinePrefix(prefix.ordner()), relayProgramm,
                         [&](const QString& grund) { gruende.append(grund); });

  ASSERT_TRUE(relay.starten(relayDatei));
  ASSERT_TRUE(waitUntil([&] { return !gruende.isEmpty(); }));
  // Two runs ended but only one reason arrives, because the first end was used up by the restart.
  // Exit code 0 counts as an unwanted end too.
  EXPECT_EQ(gruende, QStringList{QStringLiteral("ended with code 0")});
  EXPECT_EQ(relay.neustarts(), 1);
  const QByteArray aufrufe = wine.calls(2);
  // One separator for each call: the start and the restart.
  EXPECT_EQ(aufrufe.count("---\n"), 2);
  // The prefix maps Z: to the root, so /tmp/relay.txt becomes Z:\tmp\relay.txt.
  const QByteArray windowsDatei = "Z:" + QFile::encodeName(relayDatei).replace('/', '\\');
  EXPECT_TRUE(aufrufe.startsWith("ARG=" + QFile::encodeName(relayProgramm) + "\nARG=" + windowsDatei + "\nWINEPREFIX=" +
                                 QFile::encodeName(prefix.ordner()) + "\n"))
      << aufrufe.toStdString();
  // Reported once only, and it stays down.
  QCoreApplication::processEvents();
  // Pending events are handled first, so a second report would have shown up by now.
  EXPECT_EQ(gruende.size(), 1);
  EXPECT_FALSE(relay.laeuft());
}

TEST(NaviRelayProzess, WithoutTheRelayProgramOrAWindowsPathNothingStarts) {
  testing::coreApplication();
  wine::testing::FakeWine wine;
  wine::testing::TestPrefix prefix;
  QTemporaryDir dir;
  // An empty callback is allowed, as prozessEndete checks it before the call.
  NaviRelayProzess fehlt(wine::WinePrefix(prefix.ordner()), dir.filePath(QStringLiteral("none.exe")), {});
  EXPECT_FALSE(fehlt.starten(dir.filePath(QStringLiteral("relay.txt"))));
  // A prefix without drives has no Windows path for the file.
  const QString relayProgramm = dir.filePath(QStringLiteral("message_relay.exe"));
  // With the program in place, only the missing Windows path can make starten fail.
  wine::testing::dateiSchreiben(relayProgramm, "MZ");
  NaviRelayProzess ohneLaufwerk(wine::WinePrefix(dir.filePath(QStringLiteral("leer"))), relayProgramm, {});
  EXPECT_FALSE(ohneLaufwerk.starten(dir.filePath(QStringLiteral("relay.txt"))));
  // No log means that the fake Wine was not called in either case.
  EXPECT_EQ(QFile(wine.log()).exists(), false);
}

}  // namespace
}  // namespace korvian
