/*
 * Puts a registry entry and a small Navigator.INI into a test prefix, runs the check through
 * pruefen() and compares the prompts, the dialog row and the files afterwards. The fixture's
 * prompts_ holds both the answer to give and the boxes shown, and werte_ holds the settings a test
 * varies before the run. The port tests watch the M&G question, while the intro and button tests
 * set GPSPortNr to 0 to keep the port question out. Anything a test changes in prompts_, werte_ or
 * the prefix has to be in place before pruefen() is called.
 */
#include "main/navlink/program_settings/fleet_writer.h"

#include "common/files/ini_file.h"
#include "main/navlink/testing/navi_check_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

// The registry's PATH names C:\fleet, while the INI files are expected one level below it in PROG.
const QString kProg = QStringLiteral("drive_c/fleet/PROG/");
// Both ports start at 5 while the tests expect 3, the intro is shown and the volume is 100, so the
// port step and the intro step both have something to change.
const QByteArray kNavigator =
    "[GPS_HW]\r\nCOMPort=5\r\nBaudrate=4800\r\nPassiveMode=1\r\n[TMC_HW]\r\nPort=5\r\nBaudRate=4800\r\n"
    "[General]\r\nSkipIntro=0\r\n[Speaker]\r\nVolume=100\r\n";

class FleetTest : public testing::NaviCheckTest {
 protected:
  void SetUp() override {
    NaviCheckTest::SetUp();
    registryErgaenzen("system.reg", "\n[Software\\\\MAP&GUIDE GmbH\\\\fleet navigator 4\\\\8.00] 1700000000\n"
                                    "#time=1da0c4e2f6a1b2c\n\"PATH\"=\"C:\\\\fleet\"\n");
    dateiSchreiben(pfad("Navigator.INI"), kNavigator);
    dateiSchreiben(ordner_.filePath(QStringLiteral("POI/Korvian.bmp")), "BM picture");
  }
  QString pfad(const char* name) const { return prefix_.pfad(kProg + QString::fromLatin1(name)); }
  // A missing key reads as "-", which tells it apart from a key that is there with another value.
  QString ini(const char* datei, const char* abschnitt, const char* schluessel) const {
    return SystemAPI::INILesen(pfad(datei), QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), QStringLiteral("-"));
  }
  // Matches the M&G boxes alone; the intro question begins with "question|Setup" and is not
  // counted.
  QStringList fragen() const { return prompts_.boxes.filter(QStringLiteral("question|M&G")); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "TB5Label"); }
};

TEST_F(FleetTest, PortsWithAndWithoutTmc) {
  struct Fall {
    bool tmc;
    const char* tmcPort;
    const char* passiv;
    const char* frage;
  };
  // Both cases start from GPS port 5 with TMC on. Without TMC the TMC port becomes 0 and
  // PassiveMode 0; with it the TMC port follows the GPS port to 3 and PassiveMode stays 1.
  const Fall faelle[] = {
      {false, "0", "0", "question|M&G Navigator - Setup|Now: 5 / 4800 / on\r\nDirect: 3 / 4800 / off.\r\nChange it?"},
      {true, "3", "1", "question|M&G Navigator - Setup|Now: 5 / 4800 / on\r\nDirect: 3 / 4800 / on.\r\nChange it?"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.tmc);
    prompts_.boxes.clear();
    // The case before has already moved the ports to 3, so without a fresh file the second
    // question would not begin with "Now: 5".
    dateiSchreiben(pfad("Navigator.INI"), kNavigator);
    werte_.TMCAktiv = werte_.tmcEinstellung217 = fall.tmc;
    const auto d = pruefen();
    EXPECT_EQ(fragen().value(0), QString::fromLatin1(fall.frage));
    EXPECT_EQ(ini("Navigator.INI", "GPS_HW", "COMPort"), "3");
    EXPECT_EQ(ini("Navigator.INI", "TMC_HW", "Port"), QString::fromLatin1(fall.tmcPort));
    EXPECT_EQ(ini("Navigator.INI", "GPS_HW", "PassiveMode"), QString::fromLatin1(fall.passiv));
    EXPECT_TRUE(ok(*d, "Image3"));
    EXPECT_EQ(d->lauf().befund.naviPfad, "C:\\fleet");
    EXPECT_TRUE(veroeffentlicht(3));
    // Checked again: nothing left to change.
    prompts_.boxes.clear();
    pruefen();
    EXPECT_TRUE(fragen().isEmpty());
  }
}

TEST_F(FleetTest, NoLeavesTheFileByteIdentical) {
  prompts_.answerYes = false;
  const auto d = pruefen();
  EXPECT_EQ(fragen().size(), 1);
  // The intro and volume keys live in the same file, so this comparison also proves that the
  // refused intro step wrote nothing.
  EXPECT_EQ(dateiLesen(pfad("Navigator.INI")), kNavigator);
  // The row names the target port 3 although the file still holds 5.
  EXPECT_EQ(zeile(*d), "M&G Navigator -  3 / 4800 / on");
}

TEST_F(FleetTest, SkipIntroAndQuietVolumeChangeNothing) {
  // A volume of 50 is left alone, so the step does not insist on exactly 40.
  const QByteArray leise = QByteArray(kNavigator).replace("SkipIntro=0", "SkipIntro=1").replace("Volume=100", "Volume=50");
  dateiSchreiben(pfad("Navigator.INI"), leise);
  werte_.GPSPortNr = 0;
  const auto d = pruefen();
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_TRUE(ok(*d, "WarnImage"));
  EXPECT_FALSE(QFile::exists(pfad("extapp.INI")));
  EXPECT_EQ(dateiLesen(pfad("Navigator.INI")), leise);
}

TEST_F(FleetTest, ButtonsStartThisProgramAndAnExistingOneStays) {
  // The main menu button has a text and a program but no MainmenuIconActive. That key must still
  // be missing afterwards, which shows that an existing button is not even completed.
  dateiSchreiben(pfad("extapp.INI"), "[ExternalApplicationInformation]\r\nMainmenuIconText=Other\r\n"
                                     "MainmenuIconApplication=C:\\other.exe\r\n");
  werte_.GPSPortNr = 0;
  const auto d = pruefen();
  EXPECT_EQ(prompts_.boxes.value(0), "question|Setup|Warning off, volume 40 %?");
  EXPECT_EQ(ini("Navigator.INI", "General", "SkipIntro"), "1");
  EXPECT_EQ(ini("Navigator.INI", "Speaker", "Volume"), "40");
  EXPECT_TRUE(ok(*d, "WarnImage"));
  const char* abschnitt = "ExternalApplicationInformation";
  EXPECT_EQ(ini("extapp.INI", abschnitt, "MainmenuIconText"), "Other");
  EXPECT_EQ(ini("extapp.INI", abschnitt, "MainmenuIconApplication"), "C:\\other.exe");
  EXPECT_EQ(ini("extapp.INI", abschnitt, "MainmenuIconActive"), "-");
  const QString verweis = ordner_.filePath(QStringLiteral("korvian.exe"));
  EXPECT_EQ(ini("extapp.INI", abschnitt, "NavigationmenuIconText"), "Korvian");
  EXPECT_EQ(ini("extapp.INI", abschnitt, "NavigationmenuIconActive"), "1");
  EXPECT_EQ(ini("extapp.INI", abschnitt, "NavigationmenuIconBitmap"), "\\korvian.bmp");
  // The link's Linux path is expected as a path on drive Z: with backslashes, so
  // /tmp/x/korvian.exe reads Z:\tmp\x\korvian.exe.
  EXPECT_EQ(ini("extapp.INI", abschnitt, "NavigationmenuIconApplication"),
            QStringLiteral("Z:") + QDir::cleanPath(verweis).replace(u'/', u'\\'));
  EXPECT_EQ(QFileInfo(verweis).symLinkTarget(), QCoreApplication::applicationFilePath());
  // The picture belongs in the OEM folder below PROG, not in PROG itself.
  EXPECT_EQ(dateiLesen(pfad("OEM/Korvian.bmp")), "BM picture");
  EXPECT_FALSE(QFile::exists(pfad("Korvian.bmp")));
}

TEST_F(FleetTest, WithoutADriveForTheRootNoButtonIsWritten) {
  // Without z: the program's path outside drive_c has no Windows form to put into a button, yet
  // the intro is still switched off.
  QFile::remove(prefix_.pfad(QStringLiteral("dosdevices/z:")));
  werte_.GPSPortNr = 0;
  pruefen();
  EXPECT_EQ(ini("Navigator.INI", "General", "SkipIntro"), "1");
  EXPECT_FALSE(QFile::exists(pfad("extapp.INI")));
}

}  // namespace
}  // namespace korvian
