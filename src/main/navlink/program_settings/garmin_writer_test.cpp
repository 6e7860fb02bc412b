/*
 * Installs a fake Que.exe with version data and its registry key in a test prefix, runs the check
 * and looks at the prompts, user.reg and the findings of the run. The port tests differ in the
 * ComPort they start from: missing, already on the pair, or 7 with the change refused. The last
 * test follows the integration into the menu file and the program's own settings.
 */
#include "main/navlink/program_settings/garmin_writer.h"

#include "common/testing/pe_image_builder.h"
#include "main/navlink/testing/navi_check_fixture.h"
#include "platform/wineprefix/wine_registry.h"

namespace korvian {
namespace {

using wine::testing::dateiLesen;
using wine::testing::dateiSchreiben;

class GarminTest : public testing::NaviCheckTest {
 protected:
  void SetUp() override {
    NaviCheckTest::SetUp();
    // QuePath is set but ComPort is not, so a test that needs a port calls comPort() before
    // pruefen().
    registryErgaenzen("system.reg", "\n[Software\\\\Garmin\\\\Que] 1700000000\n#time=1da0c4e2f6a1b2c\n"
                                    "\"QuePath\"=\"C:\\\\Garmin\\\\Que.exe\"\n");
    // Version 5.0 build 30 revision 12.
    dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Garmin/Que.exe")),
                   testing::peBild(testing::versionsDaten(0x00050000, 0x001E000C, QStringLiteral("040904B0"), 0x0409, 0x04B0)));
  }
  // Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the test that
  // called it.
  void comPort(int port) const {
    wine::WineRegistry registry{wine::WinePrefix(prefix_.ordner())};
    ASSERT_TRUE(registry.DWordSchreiben(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Garmin\\Que"),
                                        QStringLiteral("ComPort"), port));
  }
  QStringList fragen() const { return prompts_.boxes.filter(QStringLiteral("question|Garmin")); }
  static QString zeile(const SystemCheck& d) { return NaviCheckTest::zeile(d, "GarminLabel"); }
};

TEST_F(GarminTest, AMissingComPortProposesAChange) {
  const auto d = pruefen();
  EXPECT_EQ(fragen().value(0), "question|Garmin MobilePC 5.30 - Setup|Now: 0\r\nDirect: 3.\r\nChange it?");
  // The registry file stores the number as eight hex digits, so port 3 appears as 00000003.
  EXPECT_TRUE(dateiLesen(prefix_.pfad(QStringLiteral("user.reg"))).contains("\"ComPort\"=dword:00000003"));
  EXPECT_EQ(zeile(*d), "Garmin MobilePC 5.30 -  3");
  EXPECT_EQ(d->lauf().befund.naviVersion, "5.30");
  EXPECT_EQ(d->lauf().befund.naviPfad, "C:\\Garmin\\Que.exe");
  EXPECT_TRUE(veroeffentlicht(3));
}

TEST_F(GarminTest, OnThePairAlreadyNothingIsAsked) {
  comPort(12);
  pairAufPort12();
  // Whatever speed an earlier writer saw, a virtual port stays.
  werte_.gpsEinstellung = QStringLiteral("38400,n,8,1");
  const auto d = pruefen();
  EXPECT_TRUE(fragen().isEmpty());
  EXPECT_TRUE(ok(*d, "GarminImage"));
  EXPECT_EQ(zeile(*d), "Garmin MobilePC 5.30 -  12");
  EXPECT_EQ(d->lauf().befund.naviPort, 12);
}

TEST_F(GarminTest, NoLeavesTheRegistryAsItWas) {
  comPort(7);
  const QByteArray vorher = dateiLesen(prefix_.pfad(QStringLiteral("user.reg")));
  prompts_.answerYes = false;
  const auto d = pruefen();
  EXPECT_EQ(fragen().size(), 1);
  EXPECT_EQ(dateiLesen(prefix_.pfad(QStringLiteral("user.reg"))), vorher);
  // Refusing also keeps port 3 from being published.
  EXPECT_FALSE(veroeffentlicht(3));
}

TEST_F(GarminTest, IntegrationAsKind6LeavesTheReportsField) {
  pairAufPort12();
  menueVorlagen();
  // Starts at 0, so the 6 found below must come from this run.
  programmWertSetzen("NavigationID", QStringLiteral("0"));
  const auto d = pruefen();
  EXPECT_TRUE(prompts_.boxes.contains("question|Integrated|Garmin MobilePC 5.30 was found. Integrate it into Korvian?"));
  // PIC5 gets the Garmin picture while PIC1 keeps its entry.
  EXPECT_EQ(menue(), "[1]\r\nPIC1=a.jpg\r\nPIC5=menu_garmin.jpg\r\n");
  EXPECT_EQ(programmWert("NavigationEXE"), "C:\\Garmin\\Que.exe");
  EXPECT_EQ(programmWert("NavigationID"), "6");
  EXPECT_FALSE(d->lauf().befund.naviIntegriert);
  EXPECT_TRUE(ok(*d, "IntImage"));
}

}  // namespace
}  // namespace korvian
