/*
 * Runs the navigator check end to end against a Wine prefix filled with hand-written files. A test
 * puts a settings.xml into the prefix, sets the measured values in `werte_` and the splitter
 * choice in `ohneSplitter_`, then calls pruefen(). What the check did is read back from the XML,
 * the recorded message boxes, the dialog row, the stored program values and system.reg. The
 * fixture state outlives a single pruefen(), so the table tests reset what the previous row left
 * behind.
 */
#include "main/navlink/program_settings/mapfactor_writer.h"

#include "common/testing/unprivileged.h"
#include "main/navlink/program_settings/mapfactor_finder.h"
#include "main/navlink/testing/navi_check_fixture.h"
#include "platform/formats/xml_access.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

// Two spellings of the per-user settings folder, both relative to the prefix. At equal versions
// the one under AppData wins, and a higher version wins over either.
const QString kAppData = QStringLiteral("drive_c/users/fahrer/AppData/Roaming/Navigator/");
const QString kAnwendungsdaten = QStringLiteral("drive_c/users/fahrer/Anwendungsdaten/Navigator/");

// A settings file of version 9 and later: GPS on COM`gps`, TMC of kind `tmcArt`.
QByteArray neueSettings(int gps, const char* tempo, const char* tmcArt, int tmc, const char* tmcTempo) {
  // Each arg() call fills the lowest placeholder left, at every place it occurs, so the order of
  // the calls is the order of the numbers. With (3, "4800", "none", 0, "0") both %1 become COM3,
  // then the speed 4800, the type none, COM0 twice and the speed 0.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
             " <GPSTMC>\n"
             "  <gps><device><type>com</type><com><port>COM%1</port><friendly_name>COM%1</friendly_name>"
             "<speed>%2</speed></com><timeout>1</timeout></device><turn_on_start>no</turn_on_start></gps>\n"
             "  <tmc><device><type>%3</type><com><port>COM%4</port><friendly_name>COM%4</friendly_name>"
             "<speed>%5</speed></com></device><turn_on_start>no</turn_on_start><show_in_map>no</show_in_map>"
             "<frequency>0</frequency><protocol>x</protocol></tmc>\n"
             " </GPSTMC>\n"
             " <EXTERFACE><type>none</type><tcpip><ip_address/><port/></tcpip><mode>no</mode></EXTERFACE>\n"
             " <APP><allow_suspend>yes</allow_suspend></APP>\n</settings>\n")
      .arg(gps)
      .arg(QLatin1String(tempo), QLatin1String(tmcArt))
      .arg(tmc)
      .arg(QLatin1String(tmcTempo))
      .toUtf8();
}

// The older layout, used for version 8.5. Ports are bare numbers instead of COMn, the GPS node has
// a mode, and TMC has a `use_gps` switch. It has no EXTERFACE or APP node, so tests on this file
// cannot look for those.
const QByteArray kAlteSettings =
    "<?xml version=\"1.0\"?>\n<settings>\n"
    " <GPS><mode>auto</mode><serial><port>3</port><speed>4800</speed></serial><turn_on_start>no</turn_on_start></GPS>\n"
    " <TMC><mode>none</mode><device><port>0</port><speed>0</speed><use_gps>no</use_gps></device></TMC>\n"
    "</settings>\n";

// Builds one uninstall section per key name in the text form of system.reg, where a backslash is
// written twice; hence four in the C++ source. All sections name the same install folder, so a
// test can tell only whether a key was found, not which one.
QByteArray deinstallSchluessel(std::initializer_list<const char*> schluessel) {
  QByteArray system;
  for (const char* name : schluessel) {
    system += QByteArray("\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\") + name +
              "] 1700000000\n#time=1da0c4e2f6a1b2c\n"
              "\"Inno Setup: App Path\"=\"C:\\\\Program Files (x86)\\\\Navigator\"\n";
  }
  return system;
}

class MapfactorTest : public testing::NaviCheckTest {
 protected:
  // Versions 12 and 8 get an install folder. Any other version a test uses has none unless the
  // test adds its key.
  void SetUp() override {
    NaviCheckTest::SetUp();
    registryErgaenzen("system.reg", deinstallSchluessel({"PCNavigator12_is1", "PCNavigator8_is1"}));
  }
  // `datei` is relative to the prefix. Tests that hold an absolute path compare the bytes with
  // dateiLesen instead.
  QString lesen(const QString& datei, const char* xpath) const {
    return SystemAPI::XMLLesen(prefix_.pfad(datei), QString::fromLatin1(xpath));
  }
  static bool ok(const SystemCheck& d) { return NaviCheckTest::ok(d, "Map7Image"); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "MapDir7Label"); }
};

// The version is compared before the folder: 12.3 under Anwendungsdaten beats 8.5 under AppData.
TEST_F(MapfactorTest, FindsTheNewestSettingsFileAndItsInstallFolder) {
  dateiSchreiben(prefix_.pfad(kAnwendungsdaten + "12.3/settings.xml"), neueSettings(3, "4800", "none", 0, "0"));
  dateiSchreiben(prefix_.pfad(kAppData + "8.5/settings.xml"), kAlteSettings);
  const wine::WinePrefix prefix(prefix_.ordner());
  const wine::WineRegistry registry(prefix);
  auto fund = mapfactorFinden(prefix, wine::wineOrdnerLesen(registry));
  ASSERT_TRUE(fund);
  EXPECT_EQ(fund->versionText(), "12.3");
  EXPECT_EQ(fund->settingsDatei, prefix_.pfad(kAnwendungsdaten + "12.3/settings.xml"));
  EXPECT_EQ(mapfactorInstallOrdner(registry, *fund), "C:\\Program Files (x86)\\Navigator");

  // The same version under AppData is taken first; the OSM edition only without the other.
  dateiSchreiben(prefix_.pfad(kAppData + "12.3/settings.xml"), kAlteSettings);
  EXPECT_EQ(mapfactorFinden(prefix, wine::wineOrdnerLesen(registry))->settingsDatei,
            prefix_.pfad(kAppData + "12.3/settings.xml"));
  QDir(prefix_.pfad(QStringLiteral("drive_c/users/fahrer/AppData/Roaming/Navigator"))).removeRecursively();
  QDir(prefix_.pfad(QStringLiteral("drive_c/users/fahrer/Anwendungsdaten"))).removeRecursively();
  dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/users/fahrer/AppData/Roaming/Navigator OSM/11.0/settings.xml")),
                 kAlteSettings);
  fund = mapfactorFinden(prefix, wine::wineOrdnerLesen(registry));
  ASSERT_TRUE(fund);
  EXPECT_EQ(fund->versionText(), "11.0 OSM");
  // No uninstall section was written for this edition, and the lookup then gives "X" instead of a
  // path. The key expected below is built from the major version alone: 11.0 gives OSM11.
  EXPECT_EQ(mapfactorInstallOrdner(registry, *fund), "X");
  EXPECT_EQ(fund->deinstallSchluessel(), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PCNavigatorOSM11_is1");
}

// The prefix holds the uninstall keys from SetUp but no settings.xml, so an installed program
// alone is not enough to enable the row.
TEST_F(MapfactorTest, WithoutASettingsFileTheRowIsGreyAndNothingIsAsked) {
  const auto d = pruefen();
  EXPECT_FALSE(d->label(QStringLiteral("MapDir7Label"))->isEnabled());
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

// The file starts on COM3 at 4800 and the pair offers port 12, so the port alone differs and the
// question is asked. After Yes the other keys are brought into line as well: the timeout goes from
// 1 to 25000 and turn_on_start from no to yes, while allow_suspend stays yes.
TEST_F(MapfactorTest, NewKeysAreSetToThePairsNavigationSideAndThePortIsPublished) {
  const QString datei = kAnwendungsdaten + "12.3/settings.xml";
  dateiSchreiben(prefix_.pfad(datei), neueSettings(3, "4800", "none", 0, "0"));
  pairAufPort12();
  const auto d = pruefen();
  ASSERT_EQ(prompts_.boxes.size(), 2);
  // The three parts are port, speed and TMC state. "Now" comes from the file, the second line is
  // the target; its first word tells whether the data comes through the splitter or directly.
  EXPECT_EQ(prompts_.boxes[0],
            "question|MapFactor Navigator 12.3 - Setup|Now: 3 / 4800 / off\r\nSplitter: 12 / 4800 / off.\r\nChange it?");
  EXPECT_EQ(prompts_.boxes[1], "info|Info|Changed.");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/device/com/port"), "COM12");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/device/com/friendly_name"), "COM12");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/device/timeout"), "25000");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/turn_on_start"), "yes");
  EXPECT_EQ(lesen(datei, "/settings/EXTERFACE/tcpip/port"), "4242");
  EXPECT_EQ(lesen(datei, "/settings/APP/allow_suspend"), "yes");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/tmc/device/type"), "none");
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/tmc/device/com/port"), "COM0");
  EXPECT_TRUE(QFile::exists(prefix_.pfad(kAnwendungsdaten + "12.3/settings.dtd")));
  EXPECT_TRUE(ok(*d));
  EXPECT_EQ(zeile(*d), "MapFactor Navigator 12.3 -  12 / 4800 / off");
  EXPECT_EQ(programmWert("MapFactorPfad"), "C:\\Program Files (x86)\\Navigator");
  EXPECT_EQ(programmWert("MapFactorGPS"), "0");
  EXPECT_EQ(d->lauf().befund.naviPort, 12);
  EXPECT_EQ(d->lauf().befund.naviSplit, 1);
  // The port is published in the registry only after the settings were written; the tests for No
  // and for a failed write check that the entry is absent.
  EXPECT_TRUE(dateiLesen(prefix_.pfad(QStringLiteral("system.reg"))).contains("\"COM12\"="));
}

// The speed is the first field of the receiver setting, so "9600,n,8,1" gives 9600 while the port
// stays 3. With TMC in use its port and speed follow the GPS values, and `use_gps` becomes yes.
TEST_F(MapfactorTest, OldKeysWithTmcInUse) {
  const QString datei = kAppData + "8.5/settings.xml";
  dateiSchreiben(prefix_.pfad(datei), kAlteSettings);
  werte_.gpsEinstellung = QStringLiteral("9600,n,8,1");
  werte_.TMCAktiv = true;
  werte_.tmcEinstellung217 = true;
  const auto d = pruefen();
  // value() gives an empty string when no box was shown, so the comparison fails instead of
  // reading past the end of the list.
  EXPECT_EQ(prompts_.boxes.value(0),
            "question|MapFactor Navigator 8.5 - Setup|Now: 3 / 4800 / off\r\nDirect: 3 / 9600 / on.\r\nChange it?");
  const std::pair<const char*, const char*> erwartet[] = {
      {"/settings/GPS/serial/port", "3"}, {"/settings/GPS/serial/speed", "9600"},
      {"/settings/GPS/mode", "manual"},   {"/settings/GPS/turn_on_start", "yes"},
      {"/settings/TMC/device/port", "3"}, {"/settings/TMC/device/speed", "9600"},
      {"/settings/TMC/mode", "gns"},      {"/settings/TMC/device/use_gps", "yes"}};
  for (const auto& [xpath, wert] : erwartet) EXPECT_EQ(lesen(datei, xpath), wert) << xpath;
  EXPECT_EQ(d->lauf().befund.naviSplit, 0);
}

// Port 3 and speed 4800 already match the target in each row, so TMC alone decides. It agrees when
// it is off on both sides, or in use and set to the GPS port and speed. The third row has TMC set
// to COM3 though none is in use: the user is asked, and Yes turns the type back to none.
TEST_F(MapfactorTest, TmcAgreementDecidesWhetherToAsk) {
  struct Fall {
    const char* name;
    bool tmcInUse;
    const char* tmcArt;
    int tmcPort;
    bool gefragt;
  };
  const Fall faelle[] = {
      {"TMC in use and set to the same port and speed", true, "com", 3, false},
      {"no TMC in use and none set", false, "none", 0, false},
      {"no TMC in use but set to the target", false, "com", 3, true},
      {"TMC in use on another port", true, "com", 4, true},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    // Boxes pile up over the rows; without this a question from an earlier row would count for a
    // later one.
    prompts_.boxes.clear();
    const QString datei = kAppData + "12.3/settings.xml";
    dateiSchreiben(prefix_.pfad(datei), neueSettings(3, "4800", fall.tmcArt, fall.tmcPort, "4800"));
    werte_.TMCAktiv = werte_.tmcEinstellung217 = fall.tmcInUse;
    const auto d = pruefen();
    EXPECT_EQ(!prompts_.boxes.isEmpty(), fall.gefragt);
    EXPECT_TRUE(ok(*d));
    if (fall.gefragt && !fall.tmcInUse) {
      EXPECT_EQ(lesen(datei, "/settings/GPSTMC/tmc/device/type"), "none");
    }
  }
}

// `aktuell` is the port in the file before the check and `ziel` the one expected after it. The
// pair goes before the splitter outputs, and the outputs before the receiver on port 3. Outputs
// count only with `check215`, and an output number of 0 means unused.
TEST_F(MapfactorTest, TargetPortTable) {
  struct Fall {
    const char* name;
    int aktuell;
    bool pair;
    int splitter1;
    int splitter2;
    bool check215;
    bool ohneSplitter;
    int ziel;
  };
  // The last row shows the exception to the order: a navigator already on output 22 stays there,
  // although one on COM5 is moved to the first output, 21.
  const Fall faelle[] = {
      {"pair first", 5, true, 21, 22, true, false, 12},
      {"first splitter output with check 215", 5, false, 21, 22, true, false, 21},
      {"second output when the first is unused", 5, false, 0, 22, true, false, 22},
      {"splitter without check 215: the receiver", 5, false, 21, 22, false, false, 3},
      {"without splitter ticked: the receiver", 5, true, 21, 22, true, true, 3},
      {"already on a splitter output", 22, false, 21, 22, true, false, 22},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    prompts_.boxes.clear();
    const QString datei = kAppData + "12.3/settings.xml";
    dateiSchreiben(prefix_.pfad(datei), neueSettings(fall.aktuell, "4800", "none", 0, "0"));
    // The values of the previous row go first, or the pair from the first row would still win in
    // the second.
    werte_ = SystemCheckWerte{};
    werte_.GPSPortNr = 3;
    werte_.gpsEinstellung = QStringLiteral("4800,n,8,1");
    if (fall.pair) pairAufPort12();
    werte_.XPortNr = fall.splitter1 || fall.splitter2 ? 20 : 99;
    werte_.PortTabelle[1] = fall.splitter1;
    werte_.PortTabelle[2] = fall.splitter2;
    werte_.splitterEinstellung215 = fall.check215;
    ohneSplitter_ = fall.ohneSplitter;
    pruefen();
    EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/device/com/port"), QStringLiteral("COM%1").arg(fall.ziel));
    EXPECT_EQ(programmWert("MapFactorGPS"), fall.ohneSplitter ? "1" : "0");
    if (fall.ohneSplitter) {
      // The file starts with yes, so the no was written by the check. With the splitter the value
      // stays yes, as the test for the new keys shows.
      EXPECT_EQ(lesen(datei, "/settings/APP/allow_suspend"), "no");
    }
  }
}

// The file says COM5 and the target is COM3. After No the row still shows the target values, but
// its picture is not OK, and the port is not published.
TEST_F(MapfactorTest, NoLeavesTheFileByteIdentical) {
  const QString datei = prefix_.pfad(kAppData + "12.3/settings.xml");
  dateiSchreiben(datei, neueSettings(5, "4800", "none", 0, "0"));
  prompts_.answerYes = false;
  const auto d = pruefen();
  EXPECT_EQ(dateiLesen(datei), neueSettings(5, "4800", "none", 0, "0"));
  EXPECT_FALSE(ok(*d));
  EXPECT_EQ(zeile(*d), "MapFactor Navigator 12.3 -  3 / 4800 / off");
  EXPECT_FALSE(dateiLesen(prefix_.pfad(QStringLiteral("system.reg"))).contains("\"COM3\"="));
}

// The GPS port is written before the EXTERFACE node is looked up, so the file already holds COM3
// when error 91 ends the work. Nothing is rolled back; the row is not OK and the port is not
// published.
TEST_F(MapfactorTest, AMissingNodeStopsTheWritesWithTheErrorNumber) {
  QByteArray ohneFernsteuerung = neueSettings(5, "4800", "none", 0, "0");
  ohneFernsteuerung.replace(
      " <EXTERFACE><type>none</type><tcpip><ip_address/><port/></tcpip><mode>no</mode></EXTERFACE>\n", "");
  const QString datei = kAppData + "12.3/settings.xml";
  dateiSchreiben(prefix_.pfad(datei), ohneFernsteuerung);
  const auto d = pruefen();
  EXPECT_EQ(prompts_.boxes.value(1), "critical|Error (91)|Failed.");
  EXPECT_EQ(prompts_.boxes.size(), 2);
  EXPECT_EQ(lesen(datei, "/settings/GPSTMC/gps/device/com/port"), "COM3");
  EXPECT_EQ(lesen(datei, "/settings/APP/allow_suspend"), "yes");
  EXPECT_FALSE(ok(*d));
  EXPECT_FALSE(dateiLesen(prefix_.pfad(QStringLiteral("system.reg"))).contains("\"COM3\"="));
}

// Both versions meet the conditions for integration, so the offer appears and Yes is answered.
// Only the newer one gets an atlas argument after its program path; 8.5 is stored as the bare
// path.
TEST_F(MapfactorTest, IntegrationWritesTheMenuAndTheCommandLine) {
  struct Fall {
    const char* name;
    const char* version;
    const char* befehl;
  };
  const Fall faelle[] = {
      {"free edition above 10", "12.3",
       "C:\\Program Files (x86)\\Navigator\\PC_Navigator.exe --atlas='C:\\ProgramData\\Navigator\\12.3\\"
       "atlas_pcn_free.idc'"},
      {"no edition question up to 10", "8.5", "C:\\Program Files (x86)\\Navigator\\PC_Navigator.exe"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    // The 12.3 file of the first row would otherwise be found as the newest in the second row.
    QDir(prefix_.pfad(QStringLiteral("drive_c/users"))).removeRecursively();
    // The first row leaves "9" here. With that value the program counts as integrated and the
    // offer would not come again.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, "NavigationID", "0");
    prompts_.boxes.clear();
    const QString datei = kAppData + fall.version + "/settings.xml";
    dateiSchreiben(prefix_.pfad(datei), QByteArray(fall.version) == "8.5" ? kAlteSettings
                                                                          : neueSettings(3, "4800", "none", 0, "0"));
    dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Program Files (x86)/Navigator/PC_Navigator.exe")), "MZ");
    // The template and the present menu name different pictures. The result further down holds
    // a.jpg, which proves that menu.ini was replaced by the template and not merely given a PIC5
    // key.
    dateiSchreiben(ordner_.filePath(QStringLiteral("Data/Menu/menu_navi.ini")), "[1]\r\nPIC1=a.jpg\r\n");
    dateiSchreiben(ordner_.filePath(QStringLiteral("Data/Menu/menu.ini")), "[1]\r\nPIC1=standard.jpg\r\n");
    ohneSplitter_ = true;
    const auto d = pruefen();
    EXPECT_TRUE(prompts_.boxes.contains("question|Integrated|Mapfactor Navigator " + QString::fromLatin1(fall.version) +
                                        " was found. Integrate it into Korvian?"));
    EXPECT_EQ(dateiLesen(ordner_.filePath(QStringLiteral("Data/Menu/menu.ini"))),
              "[1]\r\nPIC1=a.jpg\r\nPIC5=menu_navigator.jpg\r\n");
    EXPECT_EQ(programmWert("NavigationEXE"), QString::fromLatin1(fall.befehl));
    EXPECT_EQ(programmWert("NavigationID"), "9");
    EXPECT_TRUE(d->bild(QStringLiteral("IntImage"))->property("ok").toBool());
    EXPECT_TRUE(d->lauf().befund.naviIntegriert);
    // The old layout has no EXTERFACE node to read.
    if (QByteArray(fall.version) != "8.5") {
      EXPECT_EQ(lesen(datei, "/settings/EXTERFACE/type"), "tcpip");
      EXPECT_EQ(lesen(datei, "/settings/EXTERFACE/tcpip/ip_address"), "127.0.0.1");
    }
  }
}

// "9" is the navigator's own kind, so naviEinbinden only shows the state. The settings already
// match the target too, which is why no box of either sort appears.
TEST_F(MapfactorTest, AnIntegratedNavigatorIsOnlyShown) {
  dateiSchreiben(prefix_.pfad(kAppData + "12.3/settings.xml"), neueSettings(3, "4800", "none", 0, "0"));
  dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Program Files (x86)/Navigator/PC_Navigator.exe")), "MZ");
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, "NavigationID", "9");
  ohneSplitter_ = true;
  auto d = pruefen();
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_TRUE(d->lauf().befund.naviIntegriert);
  EXPECT_EQ(d->label(QStringLiteral("StartMenuLabel"))->text(), "Integrated - MapFactor Navigator 12.3");
  // Without the conditions it counts as not integrated.
  ohneSplitter_ = false;
  d = pruefen();
  EXPECT_FALSE(d->lauf().befund.naviIntegriert);
  EXPECT_FALSE(d->bild(QStringLiteral("IntImage"))->property("ok").toBool());
}

// The settings folder and the config folder refuse new files, so the extra writes for this version
// fail after the integration was stored. The integration must stand, the error must name
// settings.xml, and both XML files must keep their bytes.
TEST_F(MapfactorTest, Version10WithReadOnlyFoldersKeepsItsSchemesAndShowsTheError) {
  // The major version selects the key: without PCNavigator10_is1 the install folder for 10.0 would
  // not be found.
  registryErgaenzen("system.reg", deinstallSchluessel({"PCNavigator10_is1"}));
  const QString einstellungen = prefix_.pfad(kAppData + "10.0");
  const QString settings = einstellungen + QStringLiteral("/settings.xml");
  QByteArray inhalt = neueSettings(3, "4800", "none", 0, "0");
  inhalt.replace("</settings>", "<MPV><day_album_scheme>day</day_album_scheme></MPV>"
                                "<NAV><pane><bottom>x</bottom></pane><tmc_divertor>no</tmc_divertor></NAV></settings>");
  dateiSchreiben(settings, inhalt);
  dateiSchreiben(einstellungen + QStringLiteral("/settings.dtd"), " \r\n");
  const QString config = prefix_.pfad(QStringLiteral("drive_c/Program Files (x86)/Navigator/config"));
  dateiSchreiben(config + QStringLiteral("/schemes.xml"), "<schemes/>\n");
  dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Program Files (x86)/Navigator/PC_Navigator.exe")), "MZ");
  menueVorlagen();
  programmWertSetzen("NavigationID", QStringLiteral("0"));
  ohneSplitter_ = true;
  // Everything the check reads goes to the unprivileged user, who cannot write the two folders.
  std::vector<QString> uebergeben;
  // Each root is listed before its contents. Links are left out so that nothing outside the two
  // trees is handed over, and hidden entries are included.
  for (const QString& wurzel : {ordner_.path(), QFileInfo(prefix_.ordner()).path()}) {
    uebergeben.push_back(wurzel);
    QDirIterator it(wurzel, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) uebergeben.push_back(it.next());
  }
  // Root ignores permission bits, so the folders would still be writable for it. The result comes
  // back as text: empty means success, anything else names the step that failed.
  const std::string ergebnis = testing::withoutRootRights(uebergeben, [&]() -> std::string {
    for (const QString& ordner : {einstellungen, config}) {
      // Read and execute still let the check list and enter the folder, but not create, rename or
      // delete entries in it.
      if (!QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner)) return "cannot make it read-only";
    }
    const auto d = pruefen();
    if (!d->lauf().befund.naviIntegriert) return "not integrated";
    const QString fehler = "critical|Error|No write permission: " + settings;
    if (!prompts_.boxes.contains(fehler)) return "no error shown: " + prompts_.boxes.join(u'\n').toStdString();
    return {};
  });
  EXPECT_EQ(ergebnis, "");
  EXPECT_EQ(dateiLesen(settings), inhalt);
  EXPECT_EQ(dateiLesen(config + QStringLiteral("/schemes.xml")), "<schemes/>\n");
  // This name would appear only if the schemes had been backed up before a change.
  EXPECT_FALSE(QFile::exists(config + QStringLiteral("/schemes_org.xml")));
}

}  // namespace
}  // namespace korvian
