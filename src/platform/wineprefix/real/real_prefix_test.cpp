// Against Debian's wine on the prefix the test run's fixture made (wineboot -i). Skips when wine
// is missing; a missing prefix where wine is installed is a failure.
#include "common/testing/core_application.h"
#include "common/testing/run_folder.h"
#include "common/testing/suite_time.h"
#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"
#include "platform/serial/serial_port.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_com_ports.h"
#include "platform/wineprefix/wine_folders.h"
#include "platform/wineprefix/wine_registry.h"
#include "platform/wineprefix/wine_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace korvian::wine {
namespace {

using enum Registry::RootKey;

const QString kKey = QStringLiteral("Software\\Korvian\\WineTest");

// A run of a program of the prefix, the start of its wine server included.
int wineRunCeilingMs() { return korvian::testing::ceilingMs(60000); }

class RealPrefix : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) {
      GTEST_SKIP() << "wine is not installed (apt-get install wine wine64)";
    }
    ASSERT_TRUE(prefix_.vorhanden()) << "wine is installed, but the fixture made no prefix at "
                                     << prefix_.ordner().toStdString() << " (run through ctest)";
  }
  void TearDown() override {
    if (prefix_.vorhanden()) wine(QStringLiteral("wineserver"), {QStringLiteral("-k")});
  }

  // Runs a program of the prefix to its end; its output.
  QByteArray wine(const QString& programm, const QStringList& argumente) const {
    QProcess prozess;
    QProcessEnvironment umgebung = prefix_.umgebung();
    umgebung.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    prozess.setProcessEnvironment(umgebung);
    prozess.start(programm, argumente);
    prozess.waitForFinished(wineRunCeilingMs());
    return prozess.readAllStandardOutput();
  }
  QByteArray abfragen(const QString& name) const {
    return wine(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("query"), QStringLiteral("HKCU\\") + kKey,
                                         QStringLiteral("/v"), name});
  }
  void warteAufServer(bool laeuft) const {
    QElapsedTimer uhr;
    uhr.start();
    const int ceiling = korvian::testing::eventWaitMs();
    while (wineServerLaeuft(prefix_.ordner()) != laeuft && uhr.elapsed() < ceiling) QThread::msleep(50);
    ASSERT_EQ(wineServerLaeuft(prefix_.ordner()), laeuft);
  }

  WinePrefix prefix_{korvian::testing::runFolder(QStringLiteral(KORVIAN_WINE_TEST_PREFIX))};
};

TEST_F(RealPrefix, FoldersWritesWithAndWithoutServerAndAPublishedPair) {
  // Its folders, from the registry files wineboot wrote.
  WineRegistry registry(prefix_);
  const WineOrdner o = wineOrdnerLesen(registry);
  EXPECT_TRUE(o.abVista);
  EXPECT_TRUE(o.userProfile.startsWith(QStringLiteral("C:\\users\\"))) << o.userProfile.toStdString();
  EXPECT_EQ(o.appData, o.userProfile + QStringLiteral("\\AppData\\Roaming"));
  EXPECT_EQ(o.programFiles, QStringLiteral("C:\\Program Files"));
  EXPECT_EQ(o.programFilesX86, QStringLiteral("C:\\Program Files (x86)"));
  EXPECT_EQ(o.programData, QStringLiteral("C:\\ProgramData"));
  EXPECT_EQ(o.allUsersProfile, QStringLiteral("C:\\ProgramData"));
  for (const QString& ordner : {o.userProfile, o.programFiles, o.programFilesX86, o.programData}) {
    EXPECT_TRUE(QFileInfo(prefix_.linuxPfad(ordner)).isDir()) << ordner.toStdString();
  }

  // With no server the file is rewritten; Wine reads the value back.
  warteAufServer(false);
  ASSERT_TRUE(registry.StringSchreiben(HKEY_CURRENT_USER, kKey, QStringLiteral("NoServer"), QStringLiteral("C:\\a \"b\"")));
  EXPECT_TRUE(abfragen(QStringLiteral("NoServer")).contains("C:\\a \"b\"")) << abfragen(QStringLiteral("NoServer")).constData();

  // While a server runs the write goes through it.
  wine(QStringLiteral("wineserver"), {QStringLiteral("-p")});
  warteAufServer(true);
  ASSERT_TRUE(registry.DWordSchreiben(HKEY_CURRENT_USER, kKey, QStringLiteral("WithServer"), 4242));
  EXPECT_TRUE(abfragen(QStringLiteral("WithServer")).contains("0x1092")) << abfragen(QStringLiteral("WithServer")).constData();

  // A real pair: COM20 published for Windows programs, this program's side COM21.
  QTemporaryDir ordner;
  const Registry::ScopedStoreFolder store(ordner.path());
  const ComPortTabelle tabelle(ordner.path() + QStringLiteral("/Data/VirtualPort"));
  QString fehler;
  const auto paar = VirtuellesPortpaar::anlegen(tabelle, 21, 20, &fehler);
  ASSERT_TRUE(paar) << fehler.toStdString();
  ASSERT_TRUE(comVeroeffentlichen(registry, 20, tabelle.geraet(20)));
  W32Comms comms(tabelle);
  ComPortRec eigener;
  eigener.PortNr = 21;
  comms.ComOeffnen(eigener);
  ASSERT_TRUE(eigener.Offen);
  // COM10 and above are device names only in the \\.\ form; a bare "COM20" would be a file.
  QProcess cmd;
  cmd.setProcessEnvironment(prefix_.umgebung());
  cmd.setWorkingDirectory(ordner.path());
  cmd.start(prefix_.wineProgramm(), {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo $GPGGA,test> \\\\.\\COM20")});
  QByteArray empfangen;
  QElapsedTimer uhr;
  uhr.start();
  while (!empfangen.contains("$GPGGA,test") && uhr.elapsed() < wineRunCeilingMs()) {
    QCoreApplication::processEvents();
    empfangen += comms.ComLesen(eigener);
    QThread::msleep(5);
  }
  cmd.waitForFinished(wineRunCeilingMs());
  EXPECT_TRUE(empfangen.contains("$GPGGA,test")) << empfangen.constData();
  comms.ComSchliessen(eigener);
  EXPECT_TRUE(comZuruecknehmen(registry, 20));
}

}  // namespace
}  // namespace korvian::wine
