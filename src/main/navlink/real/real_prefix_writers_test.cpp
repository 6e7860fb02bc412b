// The writers against Debian's wine, on a copy of the prefix the test run's fixture made
// (wineboot -i), so that their wine server is their own. Skips when wine is missing; a missing
// prefix where wine is installed is a failure.
#include "common/files/ini_file.h"
#include "common/testing/event_wait.h"
#include "common/testing/pe_image_builder.h"
#include "common/testing/run_folder.h"
#include "main/navlink/testing/navi_check_fixture.h"
#include "platform/wineprefix/wine_registry.h"
#include "platform/wineprefix/wine_server.h"

#include <QProcess>
#include <QStandardPaths>

namespace korvian {
namespace {

using wine::testing::dateiSchreiben;

class RealPrefixWriters : public testing::NaviCheckTest {
 protected:
  void SetUp() override {
    NaviCheckTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) {
      GTEST_SKIP() << "wine is not installed (apt-get install wine wine64)";
    }
    const QString vorlage = korvian::testing::runFolder(QStringLiteral(KORVIAN_WINE_TEST_PREFIX));
    ASSERT_TRUE(QFileInfo::exists(vorlage + QStringLiteral("/system.reg")))
        << "wine is installed, but the fixture made no prefix at " << vorlage.toStdString() << " (run through ctest)";
    // Our prefix_ becomes a copy of the real one.
    QDir(prefix_.ordner()).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), vorlage, prefix_.ordner()}), 0);
    // A wine server is found by the prefix folder's device and inode: one that still runs for a
    // removed prefix whose inode the copy got would answer for ours. The copy is then set
    // aside, keeping that inode taken, and made again.
    for (int versuch = 0; wine::wineServerLaeuft(prefix_.ordner()); ++versuch) {
      ASSERT_LT(versuch, 5) << "every copy met another prefix's wine server";
      ASSERT_TRUE(QDir().rename(prefix_.ordner(), prefix_.ordner() + QStringLiteral("-belegt%1").arg(versuch)));
      ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), vorlage, prefix_.ordner()}), 0);
    }
    kopiert_ = true;
  }
  void TearDown() override {
    if (kopiert_) wine(QStringLiteral("wineserver"), {QStringLiteral("-k")});
  }

  // Runs a program of the prefix to its end; its output.
  QByteArray wine(const QString& programm, const QStringList& argumente) const {
    QProcess prozess;
    QProcessEnvironment umgebung = wine::WinePrefix(prefix_.ordner()).umgebung();
    umgebung.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    prozess.setProcessEnvironment(umgebung);
    prozess.start(programm, argumente);
    prozess.waitForFinished(testing::ceilingMs(40000));
    return prozess.readAllStandardOutput();
  }
  wine::WineRegistry registry() const { return wine::WineRegistry(wine::WinePrefix(prefix_.ordner())); }

  bool kopiert_ = false;
};

TEST_F(RealPrefixWriters, GarminPortReadBackByWineReg) {
  wine::WineRegistry r = registry();
  ASSERT_TRUE(r.StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Que"),
                                QStringLiteral("QuePath"), QStringLiteral("C:\\Garmin\\Que.exe")));
  dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Garmin/Que.exe")),
                 testing::peBild(testing::versionsDaten(0x00050000, 0x001E000C, QStringLiteral("040904B0"), 0x0409, 0x04B0)));
  werte_.GPSPortNr = 7;
  const auto d = pruefen();
  EXPECT_EQ(d->label(QStringLiteral("GarminLabel"))->text(), "Garmin MobilePC 5.30 -  7");
  const QByteArray ausgabe = wine(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("query"),
                                                          QStringLiteral("HKCU\\Software\\Garmin\\Que"),
                                                          QStringLiteral("/v"), QStringLiteral("ComPort")});
  EXPECT_TRUE(ausgabe.contains("ComPort")) << ausgabe.toStdString();
  EXPECT_TRUE(ausgabe.contains("REG_DWORD")) << ausgabe.toStdString();
  EXPECT_TRUE(ausgabe.contains("0x7")) << ausgabe.toStdString();
}

TEST_F(RealPrefixWriters, TheFleetButtonsPathStartsALinuxProgram) {
  wine::WineRegistry r = registry();
  ASSERT_TRUE(r.StringSchreiben(Registry::HKEY_LOCAL_MACHINE,
                                QStringLiteral("Software\\MAP&GUIDE GmbH\\fleet navigator 4\\8.00"),
                                QStringLiteral("PATH"), QStringLiteral("C:\\fleet")));
  const QString ini = prefix_.pfad(QStringLiteral("drive_c/fleet/PROG/Navigator.INI"));
  dateiSchreiben(ini, "[General]\r\nSkipIntro=0\r\n");
  werte_.GPSPortNr = 0;
  pruefen();
  const QString pfad =
      SystemAPI::INILesen(prefix_.pfad(QStringLiteral("drive_c/fleet/PROG/extapp.INI")),
                          QStringLiteral("ExternalApplicationInformation"), QStringLiteral("MainmenuIconApplication"));
  ASSERT_TRUE(pfad.endsWith(QStringLiteral("\\korvian.exe"))) << pfad.toStdString();
  // The button starts what the link names; a stand-in that leaves a mark instead of this test.
  const QString verweis = ordner_.filePath(QStringLiteral("korvian.exe"));
  ASSERT_TRUE(QFile::remove(verweis));
  ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("touch")), verweis));
  const QString marke = ordner_.filePath(QStringLiteral("gestartet"));
  wine(QStringLiteral("wine"), {QStringLiteral("cmd"), QStringLiteral("/c"), pfad, marke});
  // A Linux program started through wine may still run when cmd has returned.
  EXPECT_TRUE(testing::waitUntil([&] { return QFileInfo::exists(marke); })) << marke.toStdString();
}

}  // namespace
}  // namespace korvian
