// The hosting window with a program of the prefix: a fake `wine` starts a window of the test's
// own titled "Garmin Mobile PC test" instead of the Windows program.
#include "main/navlink/testing/navi_window_x11_fixture.h"
#include "platform/wineprefix/testing/server_lock_holder.h"
#include "platform/wineprefix/testing/test_prefix.h"

namespace korvian {
namespace {

// A `wine` on PATH that starts the stand-in window instead of the Windows program.
class StandInWine {
 public:
  StandInWine() : previousPath_(qgetenv("PATH")) {
    const QString skript = dir_.path() + QStringLiteral("/wine");
    wine::testing::dateiSchreiben(
        skript, "#!/bin/sh\nexec '" KORVIAN_NAVI_STAND_IN "' '" + testing::kGehostetTitel.toUtf8() + "'\n");
    QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + previousPath_);
  }
  ~StandInWine() { qputenv("PATH", previousPath_); }

 private:
  QTemporaryDir dir_;
  QByteArray previousPath_;
};

class NaviWindowX11Test : public testing::NaviWindowX11Fixture {
 protected:
  void SetUp() override {
    NaviWindowX11Fixture::SetUp();
    wine::testing::dateiSchreiben(prefix.pfad(QStringLiteral("drive_c/Garmin/Garmin Mobile PC.exe")), "MZ");
    ASSERT_TRUE(serverLock.held());
    werte.NavigationEXE = QStringLiteral("C:\\Garmin\\Garmin Mobile PC.exe");
  }
  QString prefixOrdner() const override { return prefix.ordner(); }

  wine::testing::TestPrefix prefix;
  wine::testing::ServerLockHolder serverLock{wine::wineServerSperrdateien(prefix.ordner()).value(0)};
  StandInWine wine;
};

TEST_F(NaviWindowX11Test, HostsAProgramOfThePrefixAndClosesItThroughTheMenu) { hostenUndSchliessen(); }

}  // namespace
}  // namespace korvian
