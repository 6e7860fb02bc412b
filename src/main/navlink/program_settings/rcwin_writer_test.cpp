/*
 * Runs the system check against a small Wine prefix with an RC-Win installation of each generation
 * and compares questions, row texts and file contents. The RCWinTest helpers write the program
 * file, registry value and settings; a test then sets ports and the answer, calls pruefen() and
 * looks at the recorded boxes and the files. RCWinWarnungTest builds on this for the warning and
 * volume step. The code functions and the category dialog are tested directly, without the check.
 */
#include "main/navlink/program_settings/rcwin_writer.h"

#include "common/testing/screenshot.h"

#include "common/text/text_encoding.h"
#include "main/navlink/program_settings/rcwin_category_dialog.h"
#include "main/navlink/program_settings/rcwin_settings.h"
#include "main/navlink/testing/navi_check_fixture.h"
#include "main/shell/program_values/program_values.h"
#include "platform/formats/xml_access.h"

#include <QListWidget>
#include <QPushButton>

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

const QString kOrdner4 = QStringLiteral("drive_c/Programme/Kraemer Automotive/RC-Win 4/");
const QString kOrdner3 = QStringLiteral("drive_c/Programme/Kraemer Automotive/RC-Win 3/");

// Starts at COM3 and 4800 with empty TMC entries, so a test can tell written values from the
// initial ones.
const QByteArray kConfigurator =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n <GPS>\n  <UserComGPS>COM3</UserComGPS>\n"
    "  <UserBaudGPS>4800</UserBaudGPS>\n  <UserComTMC></UserComTMC>\n  <UserBaudTMC></UserBaudTMC>\n </GPS>\n"
    "</config>\n";

// Holds the same state as kConfigurator, under the names generation 4 uses in its registry export.
const QByteArray kHmiReg =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Elektrobit\\streetdirector_hmi\\DataPool]\r\n"
    "\"2132017153\"=\"COM3\"\r\n\"2132607122\"=\"4800\"\r\n\"2132017154\"=\"\"\r\n\"2132607126\"=\"\"\r\n";

// A generation 3 export as the registry editor saves it: UTF-16LE, CR LF, other values around.
const QString kStreetdirector = QStringLiteral(
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Elektrobit\\streetdirector\\DataPool]\r\n"
    "\"1966200\"=\"Straße über München\"\r\n"
    "\"1966221\"=\"COM3\"\r\n"
    "\"1966228\"=\"4800\"\r\n"
    "\"1966222\"=\"COM7\"\r\n"
    "\"1966227\"=\"38400\"\r\n"
    "\"1966300\"=dword:00000001\r\n\r\n");

// %1 is the packed port and speed code, %2 the volume dword. The id is fixed at 0x1D1C, which is
// 7449 + 3, whatever %1 is; reading uses only the settings text, so the mismatch does no harm.
const QString kPathfinder = QStringLiteral(
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\PosEquipmentConfig]\r\n"
    "\"00000005-SettingsString\"=\"%1\"\r\n"
    "\"00000005-id\"=dword:00001D1C\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\CommonSettings]\r\n"
    "\"RdsTmcPort\"=\"simulation\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\3SOFT\\Pathfinder\\Audio]\r\n"
    "\"Audio1_0\"=%2\r\n");

class RCWinTest : public testing::NaviCheckTest {
 protected:
  // RC-Win of that generation in its default folder, and the user value "331".
  void installieren(int generation) {
    // Generations 2 and 3 share folder and program name and differ only by the value 331 written
    // below.
    const QString ordner = generation == 4 ? kOrdner4 : kOrdner3;
    // The search only asks whether the path is a file, so two bytes of content are enough.
    dateiSchreiben(prefix_.pfad(ordner + (generation == 4 ? "RC-Win 4.exe" : "RC-Win.exe")), "MZ");
    if (generation == 4) {
      dateiSchreiben(prefix_.pfad(ordner + "Configurator.xml"), kConfigurator);
      dateiSchreiben(prefix_.pfad(ordner + "Settings/Navigation/streetdirector_hmi.reg"), kHmiReg);
      return;
    }
    dateiSchreiben(prefix_.pfad(QStringLiteral("user.reg")),
                   wine::testing::kUserReg +
                       "\n[Software\\\\Elektrobit\\\\streetdirector\\\\Datapool] 1700000000\n"
                       "#time=1da0c4e2f6a1b2c\n\"331\"=\"" + (generation == 3 ? "00" : "1") + "\"\n");
  }
  QString datei(const QString& relativ) const { return prefix_.pfad(relativ); }
  static bool ok(const SystemCheck& d) { return NaviCheckTest::ok(d, "RCWinImage"); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "RCWinLabel"); }
  // Filters on the title so that other boxes of the check, such as the "Hold" message, are not
  // counted.
  QStringList fragen() const { return prompts_.boxes.filter(QStringLiteral("question|RC-Win")); }
};

TEST(RCWinCode, PortAndSpeedAsOneCodeAndBack) {
  struct Fall {
    int port;
    const char* tempo;
    int code;
    const char* id;
  };
  // The cases cover the three speeds and both ends of a port's code range: 1 is the first code of
  // port 1, 9 the last of port 3, where a rounding mistake in the port would show.
  const Fall faelle[] = {{5, "9600", 14, "dword:00001D27"},
                         {1, "4800", 1, "dword:00001D1A"},
                         {3, "38400", 9, "dword:00001D22"},
                         {12, "4800", 34, "dword:00001D3B"}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.code);
    EXPECT_EQ(rcWinCode(fall.port, QString::fromLatin1(fall.tempo)), fall.code);
    EXPECT_EQ(rcWinCodeId(fall.code), QString::fromLatin1(fall.id));
    EXPECT_EQ(rcWinCodePort(fall.code), fall.port);
    EXPECT_EQ(rcWinCodeTempo(fall.code), QString::fromLatin1(fall.tempo));
  }
  // Any other speed counts as 4800.
  EXPECT_EQ(rcWinCode(2, QStringLiteral("19200")), 4);
}

TEST(RCWinGeneration, ByFileNameThenByTheUserValue331) {
  EXPECT_EQ(rcWinGeneration(QStringLiteral("C:\\x\\RC-Win 4.exe"), QStringLiteral("1")), 4);
  // The value "0" alone would mean generation 3, so this shows that the file name decides first
  // and that case does not matter.
  EXPECT_EQ(rcWinGeneration(QStringLiteral("C:\\x\\rc-win 4.EXE"), QStringLiteral("0")), 4);
  EXPECT_EQ(rcWinGeneration(QStringLiteral("C:\\x\\RC-Win.exe"), QStringLiteral("0")), 3);
  EXPECT_EQ(rcWinGeneration(QStringLiteral("C:\\x\\RC-Win.exe"), QStringLiteral("1")), 2);
}

TEST_F(RCWinTest, GenerationAndSettingsFileComeFromTheInstallation) {
  struct Fall {
    int generation;
    const char* version;
  };
  // Both rounds use one prefix. The export from the first round is still there in the second, but
  // generation 2 reads pathfinder.reg instead.
  for (const Fall fall : {Fall{3, "3.x"}, Fall{2, "2.x"}}) {
    SCOPED_TRACE(fall.generation);
    installieren(fall.generation);
    const QString reg = kOrdner3 + (fall.generation == 3 ? "Settings/Navigation/streetdirector.reg"
                                                          : "Settings/Navigation/pathfinder.reg");
    // Generation 3 is stored as UTF-16 and generation 2 as Latin-1, so both encodings are read.
    dateiSchreiben(datei(reg), fall.generation == 3 ? encodeUtf16Le(kStreetdirector)
                                                    : kPathfinder.arg(QStringLiteral("1"), QStringLiteral("dword:00004000")).toLatin1());
    prompts_.answerYes = false;
    const auto d = pruefen();
    EXPECT_EQ(d->lauf().befund.naviVersion, QString::fromLatin1(fall.version));
    EXPECT_EQ(d->lauf().befund.naviPfad, QStringLiteral("C:\\Programme\\Kraemer Automotive\\RC-Win 3\\RC-Win.exe"));
  }
}

TEST_F(RCWinTest, Generation4WithTmcSplitterAndPair) {
  installieren(4);
  // Gives the check a port pair on 12 and splitter outputs 21 and 22. With TMC on, GPS should take
  // 21 and TMC the pair.
  pairAufPort12();
  splitter(21, 22);
  tmcAn();
  const auto d = pruefen();
  ASSERT_EQ(fragen().size(), 1);
  // The left side is what the XML holds, with empty TMC entries shown as "off"; the right side is
  // the target, with the TMC port in brackets.
  EXPECT_EQ(fragen()[0], "question|RC-Win - Setup|Now: 3 / 4800 / off\r\nSplitter: 21 / 4800 / on( 12).\r\nChange it?");
  const QString xml = datei(kOrdner4 + "Configurator.xml");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserComGPS")), "COM21");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserBaudGPS")), "4800");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserComTMC")), "COM12");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserBaudTMC")), "38400");
  // The GPS speed is written as well but was already 4800, so only three values differ. Comparing
  // all bytes shows that the rest of the export stays as it was.
  EXPECT_EQ(dateiLesen(datei(kOrdner4 + "Settings/Navigation/streetdirector_hmi.reg")),
            QByteArray(kHmiReg)
                .replace("\"COM3\"", "\"COM21\"")
                .replace("\"2132017154\"=\"\"", "\"2132017154\"=\"COM12\"")
                .replace("\"2132607126\"=\"\"", "\"2132607126\"=\"38400\""));
  EXPECT_TRUE(ok(*d));
  EXPECT_EQ(zeile(*d), "RC-Win 4 -  21/4800/on( 12)");
  EXPECT_TRUE(veroeffentlicht(21));
  EXPECT_TRUE(veroeffentlicht(12));
  EXPECT_EQ(d->lauf().befund.naviPort, 21);
  EXPECT_EQ(d->lauf().befund.naviSplit, 1);

  // Checked again: nothing left to change.
  prompts_.boxes.clear();
  // The second run reads back COM21, 4800 and COM12, which equal the targets, so no question may
  // appear.
  const auto wieder = pruefen();
  EXPECT_TRUE(fragen().isEmpty());
  EXPECT_TRUE(ok(*wieder));
  EXPECT_EQ(zeile(*wieder), "RC-Win 4 -  21/4800/on( 12)");
}

TEST_F(RCWinTest, TmcWithoutPairWarnsAndEmptiesTheTmcEntries) {
  installieren(4);
  QByteArray mitTmc = kConfigurator;
  mitTmc.replace("<UserComTMC></UserComTMC>", "<UserComTMC>COM7</UserComTMC>")
      .replace("<UserBaudTMC></UserBaudTMC>", "<UserBaudTMC>38400</UserBaudTMC>");
  // TMC starts on COM7 so that the emptying at the end is a visible change.
  dateiSchreiben(datei(kOrdner4 + "Configurator.xml"), mitTmc);
  splitter(21, 22);
  tmcAn();
  const auto d = pruefen();
  // Must be the first box: the message comes before the port question, which is still asked.
  EXPECT_EQ(prompts_.boxes.value(0),
            "critical|Hold|For use TMC with RC-Win, please download and configure XPort2 as splitter.");
  // The splitter supplies port 21 for GPS, but without a pair the TMC target stays 0 and is shown
  // as "on( 0)".
  EXPECT_EQ(fragen().value(0), "question|RC-Win - Setup|Now: 3 / 4800 / on( 7)\r\nSplitter: 21 / 4800 / on( 0).\r\nChange it?");
  const QString xml = datei(kOrdner4 + "Configurator.xml");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserComTMC")), "");
  EXPECT_EQ(SystemAPI::XMLLesen(xml, QStringLiteral("/config/GPS/UserBaudTMC")), "");
  EXPECT_TRUE(dateiLesen(datei(kOrdner4 + "Settings/Navigation/streetdirector_hmi.reg")).contains("\"2132017154\"=\"\"\r\n"));
}

TEST_F(RCWinTest, Utf16ExportChangesOnlyItsFourValues) {
  installieren(3);
  const QString reg = datei(kOrdner3 + "Settings/Navigation/streetdirector.reg");
  dateiSchreiben(reg, encodeUtf16Le(kStreetdirector));
  pairAufPort12();
  const auto d = pruefen();
  // With TMC off the pair on 12 is the first choice for GPS, and the TMC port found in the file is
  // to be cleared.
  EXPECT_EQ(fragen().value(0), "question|RC-Win - Setup|Now: 3 / 4800 / on( 7)\r\nSplitter: 12 / 4800 / off.\r\nChange it?");
  QString erwartet = kStreetdirector;
  // Three replacements are enough because the GPS speed is already 4800. The umlauts and the
  // unrelated dword must survive the round trip in UTF-16.
  erwartet.replace(QStringLiteral("\"1966221\"=\"COM3\""), QStringLiteral("\"1966221\"=\"COM12\""))
      .replace(QStringLiteral("\"1966222\"=\"COM7\""), QStringLiteral("\"1966222\"=\"\""))
      .replace(QStringLiteral("\"1966227\"=\"38400\""), QStringLiteral("\"1966227\"=\"\""));
  EXPECT_EQ(dateiLesen(reg), encodeUtf16Le(erwartet));
  EXPECT_EQ(zeile(*d), "RC-Win 3 -  12/4800/off");
  EXPECT_TRUE(veroeffentlicht(12));
}

TEST_F(RCWinTest, AMissingExportIsRestoredFromItsBackup) {
  installieren(3);
  const QByteArray bytes = encodeUtf16Le(kStreetdirector);
  dateiSchreiben(datei(kOrdner3 + "Settings/Navigation/streetdirector_bak.reg"), bytes);
  // Answering No shows that the restore does not depend on the port question.
  prompts_.answerYes = false;
  pruefen();
  EXPECT_EQ(dateiLesen(datei(kOrdner3 + "Settings/Navigation/streetdirector.reg")), bytes);
  // The backup is copied, not moved, so it can serve again.
  EXPECT_EQ(dateiLesen(datei(kOrdner3 + "Settings/Navigation/streetdirector_bak.reg")), bytes);
}

TEST_F(RCWinTest, Generation2WritesTheCodeAndNoLeavesTheFileAsItWas) {
  installieren(2);
  const QString reg = datei(kOrdner3 + "Settings/Navigation/pathfinder.reg");
  const QByteArray vorher = kPathfinder.arg(QStringLiteral("7"), QStringLiteral("dword:00004000")).toLatin1();
  dateiSchreiben(reg, vorher);
  // Without pair or splitter the target is the receiver's own port, which the question calls
  // "Direct".
  werte_.GPSPortNr = 5;
  werte_.gpsEinstellung = QStringLiteral("9600,n,8,1");
  prompts_.answerYes = false;
  auto d = pruefen();
  // Code 7 reads back as port 3 at 4800.
  EXPECT_EQ(fragen().value(0), "question|RC-Win - Setup|Now: 3 / 4800 / off\r\nDirect: 5 / 9600 / off.\r\nChange it?");
  // After No the row still shows the wanted ports, but neither the file nor the published ports
  // change.
  EXPECT_EQ(dateiLesen(reg), vorher);
  EXPECT_EQ(zeile(*d), "RC-Win 2 -  5/9600/off");
  EXPECT_FALSE(veroeffentlicht(5));

  prompts_.answerYes = true;
  d = pruefen();
  // Port 5 at 9600 gives 2 + 3 * 4 = 14, and 14 + 7449 = 7463 is 0x1D27. The TMC entry was already
  // "simulation" and stays equal.
  EXPECT_EQ(dateiLesen(reg), QByteArray(vorher)
                                 .replace("\"00000005-SettingsString\"=\"7\"", "\"00000005-SettingsString\"=\"14\"")
                                 .replace("dword:00001D1C", "dword:00001D27"));
  // The added "( 0)" is the TMC port that generation 2 shows only after a change.
  EXPECT_EQ(zeile(*d), "RC-Win 2 -  5/9600/off( 0)");
  EXPECT_TRUE(veroeffentlicht(5));
}

TEST_F(RCWinTest, WithoutSettingsFileTheRowIsGrey) {
  installieren(4);
  // No Configurator.bak was installed either, so there is nothing to restore the file from.
  QFile::remove(datei(kOrdner4 + "Configurator.xml"));
  const auto d = pruefen();
  EXPECT_FALSE(d->label(QStringLiteral("RCWinLabel"))->isEnabled());
  EXPECT_TRUE(fragen().isEmpty());
}

// Prepares a generation 2 installation for the warning step and switches the port step off, so its
// questions and writes cannot disturb the comparisons.
class RCWinWarnungTest : public RCWinTest {
 protected:
  void SetUp() override {
    RCWinTest::SetUp();
    installieren(2);
    werte_.GPSPortNr = 0;  // no port step
  }
  void skin(const QByteArray& bytes) { dateiSchreiben(datei(kOrdner3 + "SkinL/PFSkin.skn"), bytes); }
  void lautstaerke(const char* dword) {
    dateiSchreiben(datei(kOrdner3 + "Settings/Navigation/pathfinder.reg"),
                   kPathfinder.arg(QStringLiteral("1"), QString::fromLatin1(dword)).toLatin1());
  }
  QStringList warnFragen() const { return prompts_.boxes.filter(QStringLiteral("Warning off")); }
  // Hides the RCWinTest version, because this step reports through another image.
  static bool ok(const SystemCheck& d) { return NaviCheckTest::ok(d, "WarnImage"); }
};

// Mixes an active line, one already switched off, CR LF and bare LF ends, and a last line without
// any end, so each kind of line has to come through the rewrite.
const QByteArray kSkin = "[Areas]\r\nCity\t1\r\nStVOArea\t1\r\nXStVOArea\tkept\nLast\t2";

TEST_F(RCWinWarnungTest, QuestionByWarningLineAndVolume) {
  struct Fall {
    const char* name;
    QByteArray skin;
    const char* volume;
    bool gefragt;
  };
  // The volume limit is 90 after rounding down: 0xe666 is 58982, which gives 90 and asks, while
  // 0xe000 is 57344, which gives 87 and does not. In the first case the warning line alone is the
  // reason, as 0x4000 is 25 percent.
  const Fall faelle[] = {
      {"warning on", kSkin, "dword:00004000", true},
      {"90 % and no warning", "City\t1\r\n", "dword:0000e666", true},
      {"89 % and no warning", "City\t1\r\n", "dword:0000e000", false},
      {"warning already off", "XStVOArea\t\r\n", "dword:00006666", false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    prompts_.boxes.clear();
    skin(fall.skin);
    lautstaerke(fall.volume);
    prompts_.answerYes = false;
    const auto d = pruefen();
    EXPECT_EQ(warnFragen().size(), fall.gefragt ? 1 : 0);
    // The image is good when there was nothing to change, and not good when the user declined.
    EXPECT_EQ(ok(*d), !fall.gefragt);
    // Holds for the asked cases too, since the answer is No: the rewritten text exists only in
    // memory until then.
    EXPECT_EQ(dateiLesen(datei(kOrdner3 + "SkinL/PFSkin.skn")), fall.skin);
    EXPECT_FALSE(QFile::exists(datei(kOrdner3 + "SkinL/PFSkin.old")));
  }
}

TEST_F(RCWinWarnungTest, YesSwitchesTheWarningOffKeepingEveryOtherByte) {
  skin(kSkin);
  lautstaerke("dword:0000ffff");
  const auto d = pruefen();
  EXPECT_EQ(warnFragen().value(0), "question|Setup|Warning off, volume 40 %?");
  // The active line loses its "1" but keeps its CR LF, and the line already marked keeps its text
  // "kept".
  EXPECT_EQ(dateiLesen(datei(kOrdner3 + "SkinL/PFSkin.skn")),
            "[Areas]\r\nCity\t1\r\nXStVOArea\t\r\nXStVOArea\tkept\nLast\t2");
  EXPECT_EQ(dateiLesen(datei(kOrdner3 + "SkinL/PFSkin.old")), kSkin);
  // 0x6666 is 26214, exactly 40 percent of 65535, as the question promises.
  EXPECT_TRUE(dateiLesen(datei(kOrdner3 + "Settings/Navigation/pathfinder.reg")).contains("\"Audio1_0\"=dword:00006666\r\n"));
  EXPECT_TRUE(ok(*d));
}

TEST_F(RCWinWarnungTest, AFailingWriteKeepsTheSkin) {
  skin(kSkin);
  lautstaerke("dword:0000ffff");
  // A folder where the backup goes: no copy can be made, so the skin is not replaced.
  ASSERT_TRUE(QDir().mkpath(datei(kOrdner3 + "SkinL/PFSkin.old")));
  const auto d = pruefen();
  EXPECT_EQ(dateiLesen(datei(kOrdner3 + "SkinL/PFSkin.skn")), kSkin);
  // Exactly one error is expected: the volume is written in a step of its own before the skin and
  // succeeds.
  EXPECT_EQ(prompts_.boxes.filter(QStringLiteral("critical|Error|No write permission: ")).size(), 1)
      << prompts_.boxes.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(datei(kOrdner3 + "SkinL/PFSkin.new")));
  // One failed step is enough to make the whole result fail, although the volume was set.
  EXPECT_FALSE(ok(*d));
}

TEST_F(RCWinTest, CategoryDialogGivesTheChosenNumber) {
  // The CR LF end leaves a carriage return after the number, which has to be trimmed before it is
  // converted.
  dateiSchreiben(ordner_.filePath(QStringLiteral("Data/Other/RCWin_POI.dat")), "Tankstelle;12\r\nHotel;7\r\n");
  ProgramValues values;
  RCWinKategorieDialog dialog(values, ordner_.path());
  dialog.POIGroupTxt().setText(QStringLiteral("Export-Settings for: Fuel"));
  ASSERT_EQ(dialog.List1().count(), 2);
  EXPECT_EQ(dialog.List1().item(1)->text(), "Hotel");
  // Finds a button by its caption, as the dialog gives the buttons no object name. It returns null
  // for an unknown caption, so a renamed button must be changed here too.
  const auto knopf = [&](const char* text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
      if (b->text() == QLatin1String(text)) return b;
    }
    return static_cast<QPushButton*>(nullptr);
  };
  // Row 1 is "Hotel", so the stored number has to be 7 and not the row index.
  dialog.List1().setCurrentRow(1);
  knopf("OK")->click();
  EXPECT_EQ(values.DialogParameter.toInt(), 7);
  knopf("Cancel")->click();
  EXPECT_EQ(values.DialogParameter.toInt(), 0);
  dialog.List1().setCurrentRow(-1);
  // A value other than 0 is set first, so the check proves that OK without a selection really
  // writes 0.
  values.DialogParameter = 5;
  knopf("OK")->click();
  EXPECT_EQ(values.DialogParameter.toInt(), 0);
  testing::saveScreenshot(dialog.grab(), QStringLiteral("zu_rcwin"));
}

}  // namespace
}  // namespace korvian
