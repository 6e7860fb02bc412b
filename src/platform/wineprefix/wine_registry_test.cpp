/*
 * Tests the Wine registry access, COM port publishing and program start against temporary
 * prefixes. While no wineserver runs, a write lands in the prefix's system.reg or user.reg and the
 * tests compare the file before and after. While one runs, the same calls have to become `reg`
 * commands of a fake wine and leave the files alone. The WithRunningServer fixture makes that
 * second state by holding the server's lock, and the tests on it run for both places the lock can
 * lie in.
 */
#include "platform/wineprefix/wine_registry.h"

#include "platform/wineprefix/testing/fake_wine.h"
#include "platform/wineprefix/testing/server_lock_holder.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_com_ports.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvian::wine {
namespace {

using namespace testing;
using enum Registry::RootKey;

const QString kNavi = QStringLiteral("Software\\Navi");

// Lines of the file after a change that differ from before, in order.
QList<QByteArray> geaenderteZeilen(const QByteArray& vorher, const QByteArray& nachher) {
  QList<QByteArray> zeilen;
  const QList<QByteArray> a = vorher.split('\n');
  for (const QByteArray& zeile : nachher.split('\n')) {
    // Lines are compared by content, not by position: "a, b" changed to "b, a, c" gives just "c",
    // and a removed line gives nothing.
    if (!a.contains(zeile)) zeilen.append(zeile);
  }
  return zeilen;
}

// Without a view named, a lookup tries Software\Wow6432Node first and falls back to the key as
// written: "Both" lies in both places and gives "wow", "NativeOnly" gives "n" through the
// fallback. Ansicht::Nativ takes the path literally.
TEST(WineRegistry, SeesTheThirtyTwoBitViewOfAWin64PrefixFirst) {
  const TestPrefix tp;
  WineRegistry registry{WinePrefix(tp.ordner())};
  EXPECT_EQ(registry.StringLesen(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Both")), QStringLiteral("wow"));
  EXPECT_EQ(registry.StringLesen(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("NativeOnly")), QStringLiteral("n"));
  EXPECT_EQ(registry.wert(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Both"), Ansicht::Nativ)->alsText(),
            QStringLiteral("native"));

  const QString system = tp.pfad(QStringLiteral("system.reg"));
  // Where a write has to land, as a native path: a value that exists is changed in the view where
  // a read finds it, and a new one goes to the 32-bit view. "NativeOnly" therefore stays in
  // Software\Navi, while "Neu" goes below Wow6432Node.
  const struct {
    const char* name;
    QByteArray zeile;
    const char* key;
  } faelle[] = {
      {"Both", "\"Both\"=\"1\"", "Software\\Wow6432Node\\Navi"},
      {"NativeOnly", "\"NativeOnly\"=\"1\"", "Software\\Navi"},
      {"Neu", "\"Neu\"=\"1\"", "Software\\Wow6432Node\\Navi"},
  };
  for (const auto& fall : faelle) {
    const QByteArray vorher = dateiLesen(system);
    ASSERT_TRUE(registry.StringSchreiben(HKEY_LOCAL_MACHINE, kNavi, QString::fromLatin1(fall.name), QStringLiteral("1")));
    // The comparison is with the whole list, so an altered key header or a second copy in the
    // other view would fail here.
    EXPECT_EQ(geaenderteZeilen(vorher, dateiLesen(system)), QList<QByteArray>{fall.zeile}) << fall.name;
    EXPECT_EQ(registry.wert(HKEY_LOCAL_MACHINE, QString::fromLatin1(fall.key), QString::fromLatin1(fall.name),
                            Ansicht::Nativ)->alsText(),
              QStringLiteral("1"))
        << fall.name;
  }
}

TEST(WineRegistry, AThirtyTwoBitPrefixHasOneView) {
  QByteArray system = kSystemReg;
  // The text still holds the Wow6432Node keys; the arch line alone decides that they are no longer
  // looked at, so "Both" now reads "native" instead of "wow".
  system.replace("#arch=win64\n", "#arch=win32\n");
  const TestPrefix tp(system);
  WineRegistry registry{WinePrefix(tp.ordner())};
  EXPECT_EQ(registry.StringLesen(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Both")), QStringLiteral("native"));
  ASSERT_TRUE(registry.StringSchreiben(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Neu"), QStringLiteral("x")));
  EXPECT_EQ(registry.wert(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Neu"), Ansicht::Nativ)->alsText(), QStringLiteral("x"));
}

TEST(WineRegistry, KeepsTheRegistrySemantics) {
  const TestPrefix tp;
  WineRegistry registry{WinePrefix(tp.ordner())};
  const QString key = QStringLiteral("Software\\Korvian\\Test");
  EXPECT_TRUE(registry.DWordSchreiben(HKEY_CURRENT_USER, key, QStringLiteral("Zahl"), -2));
  // Value names are matched without regard to case, and the number comes back signed although -2
  // is stored as the 32 bits fffffffe.
  EXPECT_EQ(registry.DWordLesen(HKEY_CURRENT_USER, key, QStringLiteral("zahl")), -2);
  // A value of another type counts as absent for the typed read, which then gives the default.
  EXPECT_EQ(registry.StringLesen(HKEY_CURRENT_USER, key, QStringLiteral("Zahl"), QStringLiteral("d")), QStringLiteral("d"));
  // The length is passed because the first byte is zero and would otherwise end the text at once.
  EXPECT_TRUE(registry.BinaerSchreiben(HKEY_CURRENT_USER, key, QStringLiteral("Bytes"), QByteArray("\0\1", 2)));
  EXPECT_EQ(registry.BinaerLesen(HKEY_CURRENT_USER, key, QStringLiteral("Bytes")), QByteArray("\0\1", 2));
  EXPECT_EQ(registry.WerteAuflisten(HKEY_CURRENT_USER, key),
            (QList<Registry::ValueInfo>{{QStringLiteral("Zahl"), Registry::REG_DWORD},
                                        {QStringLiteral("Bytes"), Registry::REG_BINARY}}));
  // An empty listing is one entry, kNothing, not an empty list.
  EXPECT_EQ(registry.SchluesselAuflisten(HKEY_CURRENT_USER, key), QStringList{Registry::kNothing});
  EXPECT_EQ(registry.SchluesselAuflisten(HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian")), QStringList{QStringLiteral("Test")});
  // A key that still has a subkey is not deleted; "Test" has to go first.
  EXPECT_FALSE(registry.SchluesselLoeschen(HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian")));
  EXPECT_TRUE(registry.WertLoeschen(HKEY_CURRENT_USER, key, QStringLiteral("Zahl")));
  EXPECT_EQ(registry.DWordLesen(HKEY_CURRENT_USER, key, QStringLiteral("Zahl"), 7), 7);
  EXPECT_TRUE(registry.SchluesselLoeschen(HKEY_CURRENT_USER, key));
  EXPECT_EQ(registry.SchluesselAuflisten(HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian")), QStringList{Registry::kNothing});
  // The user's file took the changes; the machine's stayed as it was.
  EXPECT_EQ(dateiLesen(tp.pfad(QStringLiteral("system.reg"))), kSystemReg);
  EXPECT_FALSE(WineRegistry(WinePrefix(tp.pfad(QStringLiteral("none")))).StringSchreiben(HKEY_CURRENT_USER, key, QStringLiteral("x"), QStringLiteral("y")));
}

TEST(WineRegistry, RereadsAFileChangedOnDisk) {
  const TestPrefix tp;
  const WineRegistry registry{WinePrefix(tp.ordner())};
  EXPECT_EQ(registry.StringLesen(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("NativeOnly")), QStringLiteral("n"));
  QByteArray system = kSystemReg;
  // The same registry object has already read the old text, so it must notice the change by
  // itself; replace alters `system` in place and returns it.
  dateiSchreiben(tp.pfad(QStringLiteral("system.reg")), system.replace("\"NativeOnly\"=\"n\"", "\"NativeOnly\"=\"changed\""));
  EXPECT_EQ(registry.StringLesen(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("NativeOnly")), QStringLiteral("changed"));
}

// Where a running server's lock lies: below the folder the prefix names, or below .wine-<uid>.
enum class SperrOrt { Genannt, Standard };

// Puts a prefix into the state of a running server. The lock has to be held by another process,
// since F_GETLK does not report the caller's own locks.
class WithRunningServer : public ::testing::TestWithParam<SperrOrt> {
 protected:
  void SetUp() override {
    // Set before the first lock path is built, as the paths are derived from TMPDIR on every call;
    // a real server's folder is thus left out of the test.
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    if (GetParam() == SperrOrt::Genannt) dateiSchreiben(tp_.pfad(QStringLiteral("wineserver")), "wine-abc123\n");
    const QStringList dateien = wineServerSperrdateien(tp_.ordner());
    ASSERT_EQ(dateien.size(), GetParam() == SperrOrt::Genannt ? 2 : 1);
    // Must be false here, so that the true below can come from the lock just taken.
    EXPECT_FALSE(wineServerLaeuft(tp_.ordner()));
    lock_ = std::make_unique<ServerLockHolder>(dateien.first());
    ASSERT_TRUE(lock_->held());
    ASSERT_TRUE(wineServerLaeuft(tp_.ordner()));
  }
  void TearDown() override {
    // The lock is released while TMPDIR still points to the test's folder; unset earlier, the
    // check would look elsewhere and prove nothing.
    lock_.reset();
    EXPECT_FALSE(wineServerLaeuft(tp_.ordner()));
    qunsetenv("TMPDIR");
  }

  TestPrefix tp_;
  QTemporaryDir tmp_;
  FakeWine wine_;
  std::unique_ptr<ServerLockHolder> lock_;
};

TEST_P(WithRunningServer, WritesGoThroughWineReg) {
  WineRegistry registry{WinePrefix(tp_.ordner())};
  ASSERT_TRUE(registry.StringSchreiben(HKEY_LOCAL_MACHINE, kNavi, QStringLiteral("Both"), QStringLiteral("a b")));
  // An empty value name means the key's default value, which `reg` takes as /ve instead of /v and
  // a name.
  ASSERT_TRUE(registry.DWordSchreiben(HKEY_CURRENT_USER, QStringLiteral("Software\\K"), QString(), 42));
  const QByteArray calls = wine_.calls(2);
  const QByteArray prefix = "WINEPREFIX=" + QFile::encodeName(tp_.ordner()) + "\n";
  EXPECT_EQ(calls,
            "ARG=reg\nARG=add\nARG=HKLM\\Software\\Wow6432Node\\Navi\nARG=/v\nARG=Both\nARG=/t\nARG=REG_SZ\nARG=/d\n"
            "ARG=a b\nARG=/f\n" + prefix + "PWD=" + QFile::encodeName(QDir::currentPath()) + "\n---\n"
            "ARG=reg\nARG=add\nARG=HKCU\\Software\\K\nARG=/ve\nARG=/t\nARG=REG_DWORD\nARG=/d\nARG=42\nARG=/f\n" +
                prefix + "PWD=" + QFile::encodeName(QDir::currentPath()) + "\n---\n");
  // The server writes its registry back itself.
  EXPECT_EQ(dateiLesen(tp_.pfad(QStringLiteral("system.reg"))), kSystemReg);
  EXPECT_EQ(dateiLesen(tp_.pfad(QStringLiteral("user.reg"))), kUserReg);
}

TEST_P(WithRunningServer, PublishesCOMPortsWithTheirLink) {
  WineRegistry registry{WinePrefix(tp_.ordner())};
  ASSERT_TRUE(comVeroeffentlichen(registry, 20, QStringLiteral("/dev/pts/7")));
  // The ports key is written natively, without the Wow6432Node detour that Software\Navi takes.
  EXPECT_TRUE(wine_.calls(1).startsWith(
      "ARG=reg\nARG=add\nARG=HKLM\\Software\\Wine\\Ports\nARG=/v\nARG=COM20\nARG=/t\nARG=REG_SZ\nARG=/d\nARG=/dev/pts/7\n"));
  EXPECT_EQ(QFileInfo(tp_.pfad(QStringLiteral("dosdevices/com20"))).symLinkTarget(), QStringLiteral("/dev/pts/7"));
  // Taken back through the server too, though the file does not hold the value yet.
  ASSERT_TRUE(comZuruecknehmen(registry, 20));
  EXPECT_TRUE(wine_.calls(2).contains("---\nARG=reg\nARG=delete\nARG=HKLM\\Software\\Wine\\Ports\nARG=/v\nARG=COM20\nARG=/f\n"));
  EXPECT_FALSE(QFileInfo(tp_.pfad(QStringLiteral("dosdevices/com20"))).isSymLink());
}

TEST_P(WithRunningServer, StartsProgramsInThePrefix) {
  const QString exe = tp_.pfad(QStringLiteral("drive_c/Program Files (x86)/Navi/navi.exe"));
  dateiSchreiben(exe, "MZ");
  // The path is unquoted and holds spaces, and "navi" differs in case from the folder on disk. The
  // program must still be found, passed as one argument and started in its real folder.
  EXPECT_TRUE(wineBefehlszeileStarten(WinePrefix(tp_.ordner()), QStringLiteral("C:\\Program Files (x86)\\navi\\navi.exe -com 20")));
  EXPECT_EQ(wine_.calls(1), "ARG=C:\\Program Files (x86)\\navi\\navi.exe\nARG=-com\nARG=20\nWINEPREFIX=" +
                                QFile::encodeName(tp_.ordner()) + "\nPWD=" +
                                QFile::encodeName(QFileInfo(exe).canonicalPath()) + "\n---\n");
  EXPECT_FALSE(wineStarten(WinePrefix(tp_.ordner()), QStringLiteral("C:\\missing.exe")));
}

INSTANTIATE_TEST_SUITE_P(BothLockPlaces, WithRunningServer, ::testing::Values(SperrOrt::Genannt, SperrOrt::Standard));

TEST(WineComPorts, PublishesIntoTheFileWhileNoServerRuns) {
  const TestPrefix tp;
  WineRegistry registry{WinePrefix(tp.ordner())};
  const QByteArray vorher = dateiLesen(tp.pfad(QStringLiteral("system.reg")));
  ASSERT_TRUE(comVeroeffentlichen(registry, 21, QStringLiteral("/dev/pts/9")));
  EXPECT_EQ(geaenderteZeilen(vorher, dateiLesen(tp.pfad(QStringLiteral("system.reg")))),
            QList<QByteArray>{"\"COM21\"=\"/dev/pts/9\""});
  // Without a server just the registry line is written; the dosdevices link belongs to the running
  // case.
  EXPECT_FALSE(QFileInfo::exists(tp.pfad(QStringLiteral("dosdevices/com21"))));
  ASSERT_TRUE(comZuruecknehmen(registry, 21));
  // Taking the port back restores the file byte for byte.
  EXPECT_EQ(dateiLesen(tp.pfad(QStringLiteral("system.reg"))), vorher);
  EXPECT_FALSE(comVeroeffentlichen(registry, 0, QStringLiteral("/dev/pts/9")));
}

}  // namespace
}  // namespace korvian::wine
