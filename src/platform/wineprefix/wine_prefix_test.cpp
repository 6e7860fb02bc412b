#include "platform/wineprefix/wine_prefix.h"

#include "platform/wineprefix/testing/fake_wine.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_folders.h"
#include "platform/wineprefix/wine_launcher.h"

#include <gtest/gtest.h>

namespace korvian::wine {
namespace {

using testing::TestPrefix;

TEST(WinePrefix, MapsWindowsPathsThroughItsDrives) {
  const TestPrefix tp;
  const WinePrefix prefix(tp.ordner());
  // The expected paths start from the canonical folder because linuxPfad resolves the drive link;
  // a temporary folder reached through a link would otherwise not match.
  const QString c = QFileInfo(tp.pfad(QStringLiteral("drive_c"))).canonicalFilePath();
  // The cases cover both separators, names in the wrong case, a bare drive and ".." parts that
  // must not climb out of the drive: "C:\..\..\etc\passwd" ends inside drive_c. An empty result
  // stands for a path that cannot be mapped.
  const std::vector<std::pair<QString, QString>> faelle = {
      {QStringLiteral("C:\\PROGRAM FILES (X86)\\navi\\navi.exe"), c + QStringLiteral("/Program Files (x86)/Navi/navi.exe")},
      {QStringLiteral("c:/Program Files (x86)/Navi"), c + QStringLiteral("/Program Files (x86)/Navi")},
      {QStringLiteral("C:\\"), c},
      {QStringLiteral("C:\\..\\..\\etc\\passwd"), c + QStringLiteral("/etc/passwd")},
      {QStringLiteral("Z:\\usr\\bin"), QStringLiteral("/usr/bin")},
      {QStringLiteral("D:\\x.exe"), QString()},   // no such drive
      {QStringLiteral("navi.exe"), QString()},    // relative
      {QStringLiteral("\\navi.exe"), QString()},  // no drive
      {QStringLiteral("C:navi.exe"), QString()},  // drive-relative
      {QString(), QString()},
  };
  for (const auto& [windows, linux] : faelle) {
    EXPECT_EQ(prefix.linuxPfad(windows), linux) << windows.toStdString();
  }
}

TEST(WinePrefix, GivesTheWindowsFormOfLinuxPaths) {
  const TestPrefix tp;
  const WinePrefix ohneZ(tp.ordner());
  // As z: leads to "/", it would hold every Linux path, and the cases that expect an empty result
  // could not occur.
  QFile::remove(tp.pfad(QStringLiteral("dosdevices/z:")));
  // The first file does not exist, so its path is resolved only as far as its folders go. The
  // second enters through the drive link and must give the same form as a path through drive_c.
  const std::vector<std::pair<QString, QString>> faelle = {
      {tp.pfad(QStringLiteral("drive_c/Program Files (x86)/Navi/neu.exe")), QStringLiteral("C:\\Program Files (x86)\\Navi\\neu.exe")},
      {tp.pfad(QStringLiteral("dosdevices/c:/Program Files (x86)")), QStringLiteral("C:\\Program Files (x86)")},
      {tp.pfad(QStringLiteral("drive_c/a/../b")), QStringLiteral("C:\\b")},
      {tp.pfad(QStringLiteral("drive_c")), QStringLiteral("C:\\")},
      {tp.pfad(QStringLiteral("system.reg")), QString()},  // outside every drive
      {QStringLiteral("/usr/bin"), QString()},
  };
  for (const auto& [linux, windows] : faelle) {
    EXPECT_EQ(ohneZ.windowsPfad(linux), windows) << linux.toStdString();
  }
  // With z: back, a path in drive_c lies under two drives, while "/usr/bin" is reached through z:
  // alone.
  QFile::link(QStringLiteral("/"), tp.pfad(QStringLiteral("dosdevices/z:")));
  // The drive that holds the path most closely wins.
  EXPECT_EQ(ohneZ.windowsPfad(tp.pfad(QStringLiteral("drive_c/x"))), QStringLiteral("C:\\x"));
  EXPECT_EQ(ohneZ.windowsPfad(QStringLiteral("/usr/bin")), QStringLiteral("Z:\\usr\\bin"));
}

TEST(WinePrefix, IsAPrefixOnlyWithSystemReg) {
  const TestPrefix tp;
  EXPECT_TRUE(WinePrefix(tp.ordner()).vorhanden());
  // The folder and its other files stay, so the missing system.reg alone must change the answer.
  QFile::remove(tp.pfad(QStringLiteral("system.reg")));
  EXPECT_FALSE(WinePrefix(tp.ordner()).vorhanden());
}

TEST(WinePrefix, ReadsItsFoldersFromTheRegistry) {
  const TestPrefix tp;
  const WineOrdner o = wineOrdnerLesen(WineRegistry(WinePrefix(tp.ordner())));
  EXPECT_EQ(o.userProfile, QStringLiteral("C:\\users\\fahrer"));
  EXPECT_EQ(o.appData, QStringLiteral("C:\\users\\fahrer\\AppData\\Roaming"));
  EXPECT_EQ(o.programFiles, QStringLiteral("C:\\Program Files"));
  EXPECT_EQ(o.programFilesX86, QStringLiteral("C:\\Program Files (x86)"));
  EXPECT_EQ(o.programData, QStringLiteral("C:\\ProgramData"));
  EXPECT_EQ(o.allUsersProfile, QStringLiteral("C:\\ProgramData"));
  EXPECT_TRUE(o.abVista);
  // A prefix folder that does not exist reads as an empty registry: the folders stay empty and the
  // version flag keeps its default.
  const WineOrdner ohne = wineOrdnerLesen(WineRegistry(WinePrefix(tp.pfad(QStringLiteral("missing")))));
  EXPECT_TRUE(ohne.programFiles.isEmpty());
  EXPECT_FALSE(ohne.abVista);
}

TEST(WineLauncher, SplitsCommandLinesAsTheStarterDoes) {
  // A blank inside "Program Files" and a hyphen inside "Navi-2" must not split the line; the
  // hyphen counts just after a blank. Quotes hold "a b" together as one argument and are removed.
  const std::vector<std::tuple<QString, QString, QStringList>> faelle = {
      {QStringLiteral("C:\\Navi\\navi.exe"), QStringLiteral("C:\\Navi\\navi.exe"), {}},
      {QStringLiteral("C:\\Navi\\navi.exe -port 20 -x"), QStringLiteral("C:\\Navi\\navi.exe"),
       {QStringLiteral("-port"), QStringLiteral("20"), QStringLiteral("-x")}},
      {QStringLiteral("C:\\Program Files\\Navi\\navi.exe /s \"a b\""), QStringLiteral("C:\\Program Files\\Navi\\navi.exe"),
       {QStringLiteral("/s"), QStringLiteral("a b")}},
      {QStringLiteral("C:\\Navi-2\\navi.exe -f"), QStringLiteral("C:\\Navi-2\\navi.exe"), {QStringLiteral("-f")}},
  };
  for (const auto& [zeile, programm, argumente] : faelle) {
    const WineBefehl befehl = befehlszeileTeilen(zeile);
    EXPECT_EQ(befehl.programm, programm) << zeile.toStdString();
    EXPECT_EQ(befehl.argumente, argumente) << zeile.toStdString();
  }
}

TEST(WineLauncher, RunsBatchFilesThroughCmdAndOpensFoldersWithStart) {
  const TestPrefix prefix;
  const testing::FakeWine wine;
  const WinePrefix p(prefix.ordner());
  testing::dateiSchreiben(prefix.pfad("drive_c/Tools/Make POI.bat"), "@echo off\r\n");
  QDir().mkpath(prefix.pfad("drive_c/Garmin/POI Loader"));
  const QString tools = QFileInfo(prefix.pfad("drive_c/Tools")).canonicalFilePath();
  const QString loader = QFileInfo(prefix.pfad("drive_c/Garmin/POI Loader")).canonicalFilePath();

  // The path differs in case from the file on disk. Wine must receive it as given, while the
  // working folder must carry the real spelling "Tools".
  ASSERT_TRUE(wineBatchStarten(p, QStringLiteral("C:\\TOOLS\\make poi.BAT")));
  const QByteArray batch = wine.calls(1);
  EXPECT_TRUE(batch.contains("ARG=cmd\nARG=/c\nARG=C:\\TOOLS\\make poi.BAT\n")) << batch.toStdString();
  EXPECT_TRUE(batch.contains("WINEPREFIX=" + QFile::encodeName(prefix.ordner()) + "\n"));
  EXPECT_TRUE(batch.contains("PWD=" + QFile::encodeName(tools) + "\n")) << batch.toStdString();

  ASSERT_TRUE(wineOeffnen(p, QStringLiteral("C:\\Garmin\\POI Loader")));
  // The record grows with each call, so the bytes of the first call are cut off before the second
  // is checked.
  const QByteArray start = wine.calls(2).mid(batch.size());
  EXPECT_TRUE(start.contains("ARG=start\nARG=/unix\nARG=")) << start.toStdString();
  // The working folder is the one that holds the opened folder, here "Garmin", not "POI Loader"
  // itself.
  EXPECT_TRUE(start.contains("PWD=" + QFile::encodeName(QFileInfo(loader).path()) + "\n")) << start.toStdString();

  EXPECT_FALSE(wineBatchStarten(p, QStringLiteral("C:\\Tools\\missing.bat")));
  EXPECT_FALSE(wineOeffnen(p, QStringLiteral("C:\\Nowhere")));
}

}  // namespace
}  // namespace korvian::wine
