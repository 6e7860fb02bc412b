// The hosting window with a real Windows program: the tests' navigator under Debian's wine,
// shown on the test's own X display in the prefix of the test run (made once by the fixture),
// is found, embedded over the picture area, resized, minimised and restored, and closed.
#include "common/testing/run_folder.h"
#include "main/navlink/testing/navi_window_x11_fixture.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <QFile>
#include <QStandardPaths>

namespace korvian {
namespace {

class NaviWindowWineTest : public testing::NaviWindowX11Fixture {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) GTEST_SKIP() << "wine is not installed";
    if (QStringLiteral(KORVIAN_TEST_NAVIGATOR).isEmpty()) {
      GTEST_SKIP() << "x86_64-w64-mingw32-g++ is not installed: no Windows programs were built";
    }
    NaviWindowX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QFile::exists(prefixOrdner() + QStringLiteral("/system.reg")))
        << "the fixture made no prefix at " << prefixOrdner().toStdString();
    const QString programm = prefixOrdner() + QStringLiteral("/drive_c/Garmin/navigator.exe");
    QDir().mkpath(QFileInfo(programm).path());
    QFile::remove(programm);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVIAN_TEST_NAVIGATOR), programm));
    werte.NavigationEXE = QStringLiteral("C:\\Garmin\\navigator.exe /hosted");
  }
  QString prefixOrdner() const override { return korvian::testing::runFolder(QStringLiteral(KORVIAN_WINE_X11_PREFIX)); }
};

TEST_F(NaviWindowWineTest, HostsTheWindowsTestNavigatorAndClosesIt) { hostenUndSchliessen(); }

}  // namespace
}  // namespace korvian
