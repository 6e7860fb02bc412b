/*
 * Checks how a map's name and kind are taken from a file name and how OSMMapsSave records them in
 * an INI file named after the map. The first test runs kartenName and importArt over a table of
 * paths. The others save into a fresh temporary folder and compare the returned line and what is
 * left on disk. The date is passed in, so the expected texts are fixed.
 */
#include "common/files/ini_file.h"
#include "common/geo/osm_map_descriptor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvian {
namespace {

// Passes "?" as the last argument, a text that none of the expected values equals.
QString lies(const QString& datei, const char* schluessel) {
  return SystemAPI::INILesen(datei, QStringLiteral("OSMMap"), QString::fromLatin1(schluessel), QStringLiteral("?"));
}

TEST(OsmMapDescriptor, NameAndKindComeFromTheFileName) {
  struct Fall {
    const char* datei;
    const char* name;
    const char* art;
  };
  // Both kinds of slash end the folder part, and .gz or .bz2 goes together with the .osm before
  // it, in capitals too. Only the .dwl name counts as Download; a.b yields no map name but is
  // still an Import.
  for (const Fall& f : {Fall{"/home/x/Maps/Bayern.osm", "Bayern", "Import"},
                        Fall{"C:\\Karten\\bremen.osm", "bremen", "Import"},
                        Fall{"Box 11,5_48,1.dwl", "Box 11,5_48,1", "Download"},
                        Fall{"/home/x/monaco.osm.gz", "monaco", "Import"},
                        Fall{"liechtenstein-2013-08-03.osm.bz2", "liechtenstein-2013-08-03", "Import"},
                        Fall{"Planet.OSM.GZ", "Planet", "Import"},
                        Fall{"a.b", "", "Import"}}) {
    SCOPED_TRACE(f.datei);
    EXPECT_EQ(kartenName(QString::fromUtf8(f.datei)), QString::fromUtf8(f.name));
    EXPECT_EQ(importArt(QString::fromUtf8(f.datei)), QString::fromUtf8(f.art));
  }
}

TEST(OsmMapDescriptor, WritesTheFourKeysInOrderAndAnswersTheListLine) {
  QTemporaryDir ordner;
  const QString zeile = OSMMapsSave(ordner.path(), QStringLiteral("/tmp/in/Bayern.osm"), QDate(2026, 3, 7));
  EXPECT_EQ(zeile, QStringLiteral("07.03.2026 - Bayern (Import)"));
  QFile datei(QDir(ordner.path()).filePath(QStringLiteral("Bayern.dat")));
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  // Comparing the raw bytes also pins the key order and the line ends.
  EXPECT_EQ(datei.readAll(), QByteArray("[OSMMap]\nDate=07.03.2026\nVersion=202603\nName=Bayern\nImport=Import\n"));
}

TEST(OsmMapDescriptor, ABoxDownloadReplacesTheKeysAndKeepsOtherContent) {
  QTemporaryDir ordner;
  const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("Box 11,5_48,1.dat"));
  // This old date must be overwritten, while the foreign section below must survive the save.
  INISchreiben(pfad, QStringLiteral("OSMMap"), QStringLiteral("Date"), QStringLiteral("01.01.2020"));
  INISchreiben(pfad, QStringLiteral("Extra"), QStringLiteral("Kept"), QStringLiteral("1"));
  // Day 13 cannot pass for a month, so a swap of the two would show.
  EXPECT_EQ(OSMMapsSave(ordner.path(), QStringLiteral("Box 11,5_48,1.dwl"), QDate(2026, 12, 13)),
            QStringLiteral("13.12.2026 - Box 11,5_48,1 (Download)"));
  EXPECT_EQ(lies(pfad, "Date"), QStringLiteral("13.12.2026"));
  EXPECT_EQ(lies(pfad, "Version"), QStringLiteral("202612"));
  EXPECT_EQ(lies(pfad, "Name"), QStringLiteral("Box 11,5_48,1"));
  EXPECT_EQ(lies(pfad, "Import"), QStringLiteral("Download"));
  EXPECT_EQ(SystemAPI::INILesen(pfad, QStringLiteral("Extra"), QStringLiteral("Kept")), QStringLiteral("1"));
}

TEST(OsmMapDescriptor, AFileNameWithoutMapNameWritesNothing) {
  QTemporaryDir ordner;
  EXPECT_TRUE(OSMMapsSave(ordner.path(), QStringLiteral("/tmp/.osm"), QDate(2026, 12, 13)).isEmpty());
  EXPECT_TRUE(QDir(ordner.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace korvian
