/*
 * Runs the system check over a prepared Navigon folder and looks at the questions, the INI files
 * left behind, the row and the published ports. The fixture tests first call installieren, add a
 * receiver file where the case needs one, change the check's values if necessary and then call
 * pruefen. The expected texts rest on a receiver at port 3 with 4800 baud and TMC off, unless a
 * test sets something else.
 */
#include "main/navlink/program_settings/navigon_writer.h"

#include "common/files/ini_file.h"
#include "main/navlink/program_settings/navigon_settings.h"
#include "main/navlink/testing/navi_check_fixture.h"

#include <QFile>

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

const QString kOrdner = QStringLiteral("drive_c/Navigon/");
// Port and speed already equal the usual target, so a question must come from the receiver file or
// from values the test changes. The older keys have a blank before the equals sign.
const QByteArray kSpgpsAlt = "[SerialPort]\r\nPort = 3\r\nBaud Rate = 4800\r\n\r\n[BAE_NAVISTAR]\r\nInit1=$PSRF100,1,4800,8,1,0*0E\r\n";
const QByteArray kSpgpsNeu = "[SerialPort]\r\nPortNum=3\r\nBaudRate=4800\r\n";

// Puts a Navigon folder into the fixture's prefix and reads the results back. fragen() keeps only
// Navigon's questions, so boxes with other titles do not disturb the counts.
class NavigonTest : public testing::NaviCheckTest {
 protected:
  // The program file dated in `jahr` and SPGPS.INI.
  void installieren(int jahr, const QByteArray& spgps) {
    const QString programm = pfad("NavigatoR.exe");
    dateiSchreiben(programm, "MZ");
    QFile datei(programm);
    // QFile can set a file time only on an open file.
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    // 1 October lies after the limit of 1 September 2005 from the year 2005 on, so 2004 gives the
    // older keys and 2006 the newer.
    datei.setFileTime(QDateTime(QDate(jahr, 10, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    dateiSchreiben(pfad("SPGPS.INI"), spgps);
    programmWertSetzen("NavigonPfad", QStringLiteral("C:\\Navigon\\NavigatoR.exe"));
  }
  QString pfad(const char* name) const { return prefix_.pfad(kOrdner + QString::fromLatin1(name)); }
  QString ini(const char* datei, const char* abschnitt, const char* schluessel) const {
    // "-" stands for a missing key, which an empty value or "0" could not show.
    return SystemAPI::INILesen(pfad(datei), QString::fromLatin1(abschnitt), QString::fromLatin1(schluessel), QStringLiteral("-"));
  }
  QStringList fragen() const { return prompts_.boxes.filter(QStringLiteral("question|Navigon")); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "NavLabel"); }
};

TEST(NavigonKeySet, NewerAfterTheFirstOfSeptember2005) {
  // The hour on the limit day must not matter, and an invalid date must not count as new.
  EXPECT_FALSE(navigonNeueSchluessel(QDateTime(QDate(2005, 9, 1), QTime(23, 0))));
  EXPECT_TRUE(navigonNeueSchluessel(QDateTime(QDate(2005, 9, 2), QTime(0, 0))));
  EXPECT_FALSE(navigonNeueSchluessel(QDateTime()));
}

TEST_F(NavigonTest, OnlyMnIniWithTmc) {
  installieren(2004, kSpgpsAlt);
  dateiSchreiben(pfad("MN.INI"), "[Preferences]\r\nCOMPORT=5\r\nTMCReceiver=0\r\n");
  tmcAn();
  const auto d = pruefen();
  // Port 5 and "off" come from MN.INI, the speed from SPGPS.INI. The port 3 in SPGPS.INI is not
  // shown as current, because the receiver file overrides it.
  EXPECT_EQ(fragen().value(0), "question|Navigon - Setup|Now: 5 / 4800 / off\r\nDirect: 3 / 4800 / on.\r\nChange it?");
  EXPECT_EQ(ini("MN.INI", "Preferences", "COMPORT"), "3");
  EXPECT_EQ(ini("MN.INI", "Preferences", "TMCReceiver"), "1");
  EXPECT_EQ(ini("SPGPS.INI", "SerialPort", "Port "), "3");
  EXPECT_EQ(d->lauf().befund.naviVersion, "NCK4");
  // Two blanks: one ends the title, the other is put before the port number.
  EXPECT_EQ(zeile(*d), "Navigon -  3 / 4800 / on");
  EXPECT_TRUE(veroeffentlicht(3));
}

TEST_F(NavigonTest, PrefsReceiver4WithoutTmcNeedsNoChange) {
  installieren(2004, kSpgpsAlt);
  const QByteArray prefs = "[gps]\r\ncomport=3\r\nbaudrate=4800\r\nreceiver=4\r\n";
  dateiSchreiben(pfad("prefs.INI"), prefs);
  const auto d = pruefen();
  EXPECT_TRUE(fragen().isEmpty());
  EXPECT_TRUE(ok(*d, "Image5"));
  EXPECT_EQ(zeile(*d), "Navigon -  3 / 4800 / off");
  // A write would have turned receiver=4 into 3, so equal bytes show that the file was left alone.
  EXPECT_EQ(dateiLesen(pfad("prefs.INI")), prefs);
}

TEST_F(NavigonTest, NeitherReceiverFileWritesOnlySpgps) {
  installieren(2004, kSpgpsAlt);
  // Only the speed differs, 9600 against 4800; that is enough for a write, and no receiver file
  // may be created by it.
  werte_.gpsEinstellung = QStringLiteral("9600,n,8,1");
  pruefen();
  EXPECT_EQ(ini("SPGPS.INI", "SerialPort", "Baud Rate "), "9600");
  EXPECT_FALSE(QFile::exists(pfad("prefs.INI")));
  EXPECT_FALSE(QFile::exists(pfad("MN.INI")));
}

TEST_F(NavigonTest, Init1IsRenamedBehindASplitter) {
  installieren(2004, kSpgpsAlt);
  dateiSchreiben(pfad("prefs.INI"), "[gps]\r\ncomport=3\r\nbaudrate=4800\r\nreceiver=4\r\n");
  splitter(21, 22);
  const auto d = pruefen();
  // The second output first.
  EXPECT_EQ(fragen().value(0), "question|Navigon - Setup|Now: 3 / 4800 / off\r\nSplitter: 22 / 4800 / off.\r\nChange it?");
  // The initialisation text moves unchanged to the new key, and the old key is gone.
  EXPECT_EQ(ini("SPGPS.INI", "BAE_NAVISTAR", "Rem Init1"), "$PSRF100,1,4800,8,1,0*0E");
  EXPECT_EQ(ini("SPGPS.INI", "BAE_NAVISTAR", "Init1"), "-");
  EXPECT_EQ(ini("prefs.INI", "gps", "comport"), "22");
  // The file held 4 before; the older key set writes 3 for TMC off.
  EXPECT_EQ(ini("prefs.INI", "gps", "receiver"), "3");
  EXPECT_TRUE(veroeffentlicht(22));
}

TEST_F(NavigonTest, TheProgramFilesDateChoosesTheKeySet) {
  struct Fall {
    int jahr;
    QByteArray spgps;
    const char* version;
    const char* abschnitt;
    const char* portSchluessel;
  };
  const Fall faelle[] = {{2006, kSpgpsNeu, "NCK5/NavigatoR", "Serial Port", "PortNum"},
                         {2004, kSpgpsAlt, "NCK4", "SerialPort", "Port "}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.jahr);
    // The boxes of the previous case are dropped, so the first question belongs to this one.
    prompts_.boxes.clear();
    installieren(fall.jahr, fall.spgps);
    // Rewritten for each case, because the case before has changed it. It sets port 5 and TMC on
    // for both years, so the question is the same and only the keys and the version differ.
    dateiSchreiben(pfad("prefs.INI"), "[gps]\r\ncomport=5\r\nbaudrate=4800\r\nreceiver=1\r\n");
    const auto d = pruefen();
    EXPECT_EQ(fragen().value(0), "question|Navigon - Setup|Now: 5 / 4800 / on\r\nDirect: 3 / 4800 / off.\r\nChange it?");
    EXPECT_EQ(d->lauf().befund.naviVersion, QString::fromLatin1(fall.version));
    EXPECT_EQ(ini("SPGPS.INI", fall.abschnitt, fall.portSchluessel), "3");
    EXPECT_EQ(ini("prefs.INI", "gps", "receiver"), fall.jahr == 2006 ? "0" : "3");
    // Only the newer key set has this key, and it is 1 although TMC is being switched off.
    EXPECT_EQ(ini("prefs.INI", "gps", "receiver_status"), fall.jahr == 2006 ? "1" : "-");
  }
}

TEST_F(NavigonTest, NoLeavesTheFilesByteIdentical) {
  installieren(2004, kSpgpsAlt);
  const QByteArray mn = "[Preferences]\r\nCOMPORT=5\r\nTMCReceiver=0\r\n";
  dateiSchreiben(pfad("MN.INI"), mn);
  prompts_.answerYes = false;
  const auto d = pruefen();
  EXPECT_EQ(fragen().size(), 1);
  EXPECT_EQ(dateiLesen(pfad("MN.INI")), mn);
  EXPECT_EQ(dateiLesen(pfad("SPGPS.INI")), kSpgpsAlt);
  // After No the row shows the target port 3 with the current TMC word.
  EXPECT_EQ(zeile(*d), "Navigon -  3 / 4800 / off");
  EXPECT_FALSE(veroeffentlicht(3));
}

TEST_F(NavigonTest, WarningCheckOfTheNewerVersions) {
  struct Fall {
    const char* name;
    int jahr;
    QByteArray prefs;
    bool gefragt;
  };
  // In the second case the hint is off, but 95 is not below 90, so the question still comes. In
  // the third, 50 is quiet enough and nothing is asked.
  const Fall faelle[] = {
      {"hint on", 2006, "[NCK]\r\nshowsecuhint=1\r\n[Volume]\r\nvolume=50\r\n", true},
      {"hint off in Navigator, loud", 2006, "[Navigator]\r\nshowsecuhint=0\r\n[Volume]\r\nvolume=95\r\n", true},
      {"hint off, quiet", 2006, "[NCK]\r\nshowsecuhint=0\r\n[Volume]\r\nvolume=50\r\n", false},
      {"older version: no check", 2004, "[NCK]\r\nshowsecuhint=1\r\n", false},
  };
  werte_.GPSPortNr = 0;  // no port step
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    prompts_.boxes.clear();
    // The port step does not run here, so the newer SPGPS.INI text serves the 2004 case too; the
    // program file's date alone makes it an older version.
    installieren(fall.jahr, kSpgpsNeu);
    dateiSchreiben(pfad("prefs.INI"), fall.prefs);
    const auto d = pruefen();
    EXPECT_EQ(prompts_.boxes.filter(QStringLiteral("Warning off")).size(), fall.gefragt ? 1 : 0);
    if (fall.gefragt) {
      EXPECT_EQ(ini("prefs.INI", "NCK", "showsecuhint"), "0");
      // The cases hold at most one of the two hint sections, yet both must read 0 afterwards.
      EXPECT_EQ(ini("prefs.INI", "Navigator", "showsecuhint"), "0");
      EXPECT_EQ(ini("prefs.INI", "Volume", "volume"), "40");
      EXPECT_TRUE(ok(*d, "WarnImage"));
    } else {
      EXPECT_EQ(dateiLesen(pfad("prefs.INI")), fall.prefs);
      // Without a question the newer version gets the OK picture, while the older one returns
      // before its row is touched.
      EXPECT_EQ(ok(*d, "WarnImage"), fall.jahr == 2006);
    }
  }
}

}  // namespace
}  // namespace korvian
