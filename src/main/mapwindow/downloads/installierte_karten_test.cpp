/*
 * Checks the list lines against real descriptor files in a temporary folder, and the empty list's
 * text by language and year.
 */
#include "main/mapwindow/downloads/installierte_karten.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

void schreibe(const QTemporaryDir& ordner, const char* name, const char* inhalt) {
  QFile datei(QDir(ordner.path()).filePath(QString::fromLatin1(name)));
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.write(inhalt);
}

TEST(InstallierteKartenTest, EachDescriptorGivesOneLineWithSetupForAMissingImportKey) {
  QTemporaryDir ordner;
  // The Version key is not part of the line, and the CR LF ends must not show up in the values.
  schreibe(ordner, "Bayern.dat", "[OSMMap]\r\nDate=01.03.2026\r\nVersion=202603\r\nName=Bayern\r\nImport=Import\r\n");
  schreibe(ordner, "Box 11,5_48,1.dat", "[OSMMap]\nDate=02.03.2026\nName=Box 11,5_48,1\nImport=Download\n");
  schreibe(ordner, "Alpen.DAT", "[OSMMap]\nDate=24.12.2025\nName=Alpen\n");
  // An empty descriptor still gives a line: Date and Name fall back to nothing, Import to "Setup",
  // hence " -  (Setup)".
  schreibe(ordner, "leer.dat", "");
  schreibe(ordner, "notiz.txt", "[OSMMap]\nName=keine Karte\n");
  QStringList zeilen = installierteKarten(ordner.path());
  // Sorted, so that the result does not hang on the folder's order; the line starting with a blank
  // comes first.
  zeilen.sort();
  EXPECT_EQ(zeilen, (QStringList{QStringLiteral(" -  (Setup)"), QStringLiteral("01.03.2026 - Bayern (Import)"),
                                 QStringLiteral("02.03.2026 - Box 11,5_48,1 (Download)"),
                                 QStringLiteral("24.12.2025 - Alpen (Setup)")}));
  // A missing folder reads as an empty one, without an error.
  EXPECT_TRUE(installierteKarten(QDir(ordner.path()).filePath(QStringLiteral("fehlt"))).isEmpty());
}

TEST(InstallierteKartenTest, AnEmptyListSaysSoInTheProgramsLanguage) {
  EXPECT_EQ(keineInstalliertenKarten(false, 2011), QStringLiteral("No installed OSM-Maps found"));
  EXPECT_EQ(keineInstalliertenKarten(true, 2011), QStringLiteral("Anzeige erst mit Karten ab 01.08.2011"));
  EXPECT_EQ(keineInstalliertenKarten(true, 2012), QStringLiteral("Keine installierten OSM-Karten gefunden"));
}

}  // namespace
}  // namespace korvian
