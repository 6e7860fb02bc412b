/*
 * Tests the navigator's port step and menu offer by running the whole system check on a prefix
 * built from files, plus the key=value helpers on their own. Each test writes a profile, calls
 * pruefen() and compares the question, the row and the settings file, mostly byte for byte. The
 * base fixture supplies the prefix, the recorded prompts and the target of port 3 at 4800, so a
 * change there moves the expected texts here.
 */
#include "main/navlink/program_settings/automapa_writer.h"

#include "main/navlink/program_settings/key_value_lines.h"
#include "main/navlink/testing/navi_check_fixture.h"

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

const QString kOrdner = QStringLiteral("drive_c/AutoMapa/");
// Mixes CRLF and LF, has a padded key and no final line end, so a rewrite that evens out any of
// these fails the comparison.
const QByteArray kSettings =
    "_AppVersion=6.12.0\r\nPort=5\r\nBaudRate=9600\r\nAutostart=0\r\n  Timeout = 25 \r\nAutodetect=1\nLast=x";

class AutoMapaTest : public testing::NaviCheckTest {
 protected:
  void SetUp() override {
    NaviCheckTest::SetUp();
    // The install path ends in a backslash on purpose of the test data: the finding below is
    // expected without it.
    registryErgaenzen("user.reg", "\n[Software\\\\Aqurat\\\\AutoMapa EU TPC] 1700000000\n#time=1da0c4e2f6a1b2c\n"
                                  "\"AmInstallPath\"=\"C:\\\\AutoMapa\\\\\"\n");
  }
  QString pfad(const QString& relativ) const { return prefix_.pfad(kOrdner + relativ); }
  // Makes `name` the last profile and returns the path of its settings file, so the test can read
  // it back after the check.
  QString profil(const char* name, const QByteArray& settings) const {
    dateiSchreiben(pfad(QStringLiteral("settings files/Profile.info")), QByteArray("LastProfile=") + name + "\r\n");
    const QString datei = pfad(QStringLiteral("Profiles/%1/settings files/gps.settings").arg(QLatin1String(name)));
    dateiSchreiben(datei, settings);
    return datei;
  }
  QStringList fragen() const { return prompts_.boxes.filter(QStringLiteral("question|Automapa")); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "AutoMapaLabel"); }
};

TEST(KeyValueLines, ReplacesOnlyTheNamedValues) {
  const QByteArray vorher = "a=1\r\n B = 2 \nc=3";
  EXPECT_EQ(schluesselWert(vorher, QStringLiteral("b")), "2");
  EXPECT_FALSE(schluesselWert(vorher, QStringLiteral("d")));
  // Lookup ignores case and blanks around the key. A replaced line loses its blanks but keeps its
  // line end.
  EXPECT_EQ(schluesselWerteErsetzen(vorher, {{QStringLiteral("b"), QStringLiteral("9")}}), "a=1\r\nB=9\nc=3");
  // A key the text lacks is not added, and the byte E4, which is not valid UTF-8 here, comes
  // through unchanged.
  EXPECT_EQ(schluesselWerteErsetzen("ohne Zeilenende=\xE4", {{QStringLiteral("x"), QStringLiteral("1")}}),
            "ohne Zeilenende=\xE4");
}

TEST_F(AutoMapaTest, YesChangesTheFourKeysAndKeepsEveryOtherByte) {
  const QString datei = profil("Auto", kSettings);
  const auto d = pruefen();
  EXPECT_EQ(fragen().value(0), "question|Automapa 6.1 - Setup|Now: 5 / 9600\r\nDirect: 3 / 4800.\r\nChange it?");
  EXPECT_EQ(dateiLesen(datei),
            "_AppVersion=6.12.0\r\nPort=3\r\nBaudRate=4800\r\nAutostart=1\r\n  Timeout = 25 \r\nAutodetect=0\nLast=x");
  EXPECT_EQ(zeile(*d), "Automapa 6.1 -  3 / 4800");
  EXPECT_TRUE(ok(*d, "AMImage"));
  EXPECT_EQ(d->lauf().befund.naviPfad, "C:\\AutoMapa");
  EXPECT_TRUE(veroeffentlicht(3));
}

TEST_F(AutoMapaTest, RightPortAndSpeedLeaveAutostartAndAutodetect) {
  // The copy is needed because replace() changes the array in place. "04800" differs from 4800 as
  // text only, so no question may come.
  const QByteArray richtig = QByteArray(kSettings).replace("Port=5", "Port=3").replace("BaudRate=9600", "BaudRate=04800");
  const QString datei = profil("Auto", richtig);
  const auto d = pruefen();
  EXPECT_TRUE(fragen().isEmpty());
  EXPECT_EQ(dateiLesen(datei), richtig);
  EXPECT_EQ(zeile(*d), "Automapa 6.1 -  3 / 04800");
}

TEST_F(AutoMapaTest, NoLeavesTheFileByteIdentical) {
  const QString datei = profil("Auto", kSettings);
  prompts_.answerYes = false;
  const auto d = pruefen();
  EXPECT_EQ(fragen().size(), 1);
  EXPECT_EQ(dateiLesen(datei), kSettings);
  // The row shows the proposed values after a No as well; the untouched file and the unpublished
  // port tell the two outcomes apart.
  EXPECT_EQ(zeile(*d), "Automapa 6.1 -  3 / 4800");
  EXPECT_FALSE(veroeffentlicht(3));
}

TEST_F(AutoMapaTest, WithoutProfileTheSettingsLieDirectlyUnderProfiles) {
  const QString datei = pfad(QStringLiteral("Profiles/settings files/gps.settings"));
  dateiSchreiben(datei, kSettings);
  pruefen();
  EXPECT_EQ(fragen().size(), 1);
  EXPECT_TRUE(dateiLesen(datei).contains("Port=3\r\n"));
}

TEST_F(AutoMapaTest, AProfileNameThatIsNoFolderNameCountsAsNone) {
  const QString ohneProfil = pfad(QStringLiteral("Profiles/settings files/gps.settings"));
  const QString darunter = pfad(QStringLiteral("Profiles/x/settings files/gps.settings"));
  const QString aussen = pfad(QStringLiteral("x/settings files/gps.settings"));
  // One name for each refused form: backslash, slash, drive colon and the bare parent folder.
  for (const char* name : {"..\\x", "../x", "C:x", ".."}) {
    SCOPED_TRACE(name);
    prompts_.boxes.clear();
    dateiSchreiben(pfad(QStringLiteral("settings files/Profile.info")), QByteArray("LastProfile=") + name + "\r\n");
    // Rewritten in every round, because the round before has changed the first file. The other two
    // lie where a name taken literally or stripped to "x" could lead, and must stay as they were.
    for (const QString& datei : {ohneProfil, darunter, aussen}) dateiSchreiben(datei, kSettings);
    pruefen();
    EXPECT_EQ(fragen().size(), 1);
    EXPECT_TRUE(dateiLesen(ohneProfil).contains("Port=3\r\n"));
    EXPECT_EQ(dateiLesen(darunter), kSettings);
    EXPECT_EQ(dateiLesen(aussen), kSettings);
  }
}

TEST_F(AutoMapaTest, IntegrationAsKind7) {
  profil("Auto", kSettings);
  // Only the presence of the file is checked, so two bytes are enough.
  dateiSchreiben(pfad(QStringLiteral("tpcAM.exe")), "MZ");
  menueVorlagen();
  pairAufPort12();
  // The offer needs a free menu place, that is kind "0"; the pair set up above meets the condition
  // that a shared port serves.
  programmWertSetzen("NavigationID", QStringLiteral("0"));
  const auto d = pruefen();
  EXPECT_TRUE(prompts_.boxes.contains("question|Integrated|AutoMapa 6.1 was found. Integrate it into Korvian?"));
  EXPECT_EQ(menue(), "[1]\r\nPIC1=a.jpg\r\nPIC5=menu_automapa.jpg\r\n");
  EXPECT_EQ(programmWert("NavigationEXE"), "C:\\AutoMapa\\tpcAM.exe");
  EXPECT_EQ(programmWert("NavigationID"), "7");
  EXPECT_TRUE(d->lauf().befund.naviIntegriert);
  EXPECT_EQ(NaviCheckTest::zeile(*d, "StartMenuLabel"), "Integrated - AutoMapa 6.1");
}

}  // namespace
}  // namespace korvian
