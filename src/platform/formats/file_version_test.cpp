/*
 * Runs the version functions on PE images that the shared builder makes in memory. The fixture
 * stores an image in a temporary directory for the functions that take a path, while the damage
 * test gives the bytes directly to versionsRessourceAusPE. A table of number pairs covers
 * versionsText without any file.
 */
#include "platform/formats/file_version.h"

#include "platform/formats/pe_version_resource.h"

#include "common/testing/pe_image_builder.h"
#include "common/testing/test_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

using korvian::testing::peBild;
using korvian::testing::versionsDaten;

// Each test gets a fresh directory, so the name "nav.exe" can be used again without meeting an
// older file.
class FileVersionTest : public ::testing::Test {
 protected:
  QString ablegen(const QString& name, const QByteArray& bytes) const {
    const QString pfad = dir_.filePath(name);
    EXPECT_TRUE(testing::writeFile(pfad, bytes));
    return pfad;
  }

  QTemporaryDir dir_;
};

// 0x0019 is 25 in decimal, hence the last part of the version. The lower-case table key and the
// "ß" check that the key matches regardless of case and that text beyond ASCII survives.
TEST_F(FileVersionTest, ReadsVersionAndDescriptionOfAProgramFile) {
  const QString exe = ablegen(QStringLiteral("nav.exe"),
                              peBild(versionsDaten(0x00040001, 0x00050019,
                                                   QStringLiteral("040704e4"), 0x0407, 0x04E4)));
  EXPECT_EQ(DateiVersion(exe), QStringLiteral("4.01.05.25"));
  EXPECT_EQ(DateiBeschreibung(exe), QStringLiteral(u"Navigator Straße"));
}

// Version and description fail independently: the fixed block still yields "4.01.0000", though no
// table fits the translation 0x0407, 0x04E4.
TEST_F(FileVersionTest, DescriptionNeedsTheTableOfTheFirstTranslation) {
  const QString exe = ablegen(QStringLiteral("nav.exe"),
                              peBild(versionsDaten(0x00040001, 0, QStringLiteral("040904B0"),
                                                   0x0407, 0x04E4)));
  EXPECT_EQ(DateiVersion(exe), QStringLiteral("4.01.0000"));
  EXPECT_EQ(DateiBeschreibung(exe), QString());
}

// Covers an empty name, a missing file, an empty file, a text that merely begins with "MZ", and
// the test program itself; each must give an empty string.
TEST_F(FileVersionTest, FilesWithoutVersionResourceGiveNothing) {
  EXPECT_EQ(DateiVersion(QString()), QString());
  EXPECT_EQ(DateiBeschreibung(QString()), QString());
  EXPECT_EQ(DateiVersion(dir_.filePath(QStringLiteral("fehlt.exe"))), QString());
  EXPECT_EQ(DateiVersion(ablegen(QStringLiteral("leer.exe"), {})), QString());
  EXPECT_EQ(DateiVersion(ablegen(QStringLiteral("text.exe"), "MZ but not a program")), QString());
  EXPECT_EQ(DateiVersion(QCoreApplication::applicationFilePath()), QString());
}

TEST(PeVersionResource, DamagedImagesAreRejectedAtEveryLength) {
  const QByteArray bild = peBild(versionsDaten(0x00020003, 0x00040005, QStringLiteral("040904B0"),
                                               0x0409, 0x04B0));
  // Proves the uncut image valid, so that the failures in the loop come from the cut.
  ASSERT_TRUE(versionsRessourceAusPE(bild).has_value());
  // the version data ends the image, so every cut loses part of it
  for (qsizetype laenge = 0; laenge < bild.size(); ++laenge) {
    EXPECT_FALSE(versionsRessourceAusPE(QByteArrayView(bild).first(laenge)).has_value()) << laenge;
  }
  QByteArray verdreht = bild;
  verdreht[0x200 + 0x14] = char(0x7F);  // type entry points far outside
  EXPECT_FALSE(versionsRessourceAusPE(verdreht).has_value());
}

// One row of the format table: the high and low word pairs and the text expected for them.
struct VersionCase {
  quint32 ms;
  quint32 ls;
  const char* text;
};

class VersionsTextTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionsTextTable, Formats) {
  EXPECT_EQ(versionsText(GetParam().ms, GetParam().ls), QString::fromLatin1(GetParam().text));
}

// 0x0064000B shows a three-digit build kept whole as "100", and a low pair of 1 still counts as
// build 0, revision 1. 0x80000000 is the lowest signed value, whose minus sign must appear after
// the dot.
INSTANTIATE_TEST_SUITE_P(Cases, VersionsTextTable,
                         ::testing::Values(VersionCase{0x00040001, 0x00050019, "4.01.05.25"},
                                           VersionCase{0x00040001, 0, "4.01.0000"},
                                           VersionCase{0x000A000C, 1, "10.12.00.01"},
                                           VersionCase{0x00060000, 0x0064000B, "6.00.100.11"},
                                           VersionCase{0x00010002, 0x80000000, "1.02.-2147483648"}));

}  // namespace
}  // namespace korvian::SystemAPI
