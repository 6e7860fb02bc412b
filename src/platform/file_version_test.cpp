/*
 * Tests the version texts from the raw bytes up. Small helpers nest version blocks into a
 * resource, peBild wraps that in a minimal PE32 image, and the fixture writes the image to a
 * temporary directory so that the file functions can read it by path. The damage test skips the
 * disk and hands the bytes straight to the parser, and the table at the end checks the number
 * format alone.
 */
#include "platform/file_version.h"

#include "platform/pe_version_resource.h"

#include "common/testing/little_endian_bytes.h"
#include "common/testing/test_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

using korvian::testing::Bytes;

// A node of a version block: length, value length, type, key, value, children.
QByteArray block(const QString& schluessel, quint16 typ, const QByteArray& wert, quint16 wertLaenge,
                 const QList<QByteArray>& kinder = {}) {
  Bytes b;
  // The length is written as 0 first, since it is known only once the children are in. The value
  // length comes from the caller because its unit differs: bytes for binary values, UTF-16 units
  // for text.
  b.u16(0).u16(wertLaenge).u16(typ).utf16z(schluessel).align(4).raw(wert);
  for (const QByteArray& kind : kinder) {
    // Padding goes before each child and so counts towards the parent's length; none is added
    // after the last one.
    b.align(4).raw(kind);
  }
  b.put(0, b.data.size(), 2);
  return b.data;
}

QByteArray textBlock(const QString& name, const QString& wert) {
  Bytes w;
  w.utf16z(wert);
  // The value length counts the terminating zero: "Navigator Straße" has 16 units and is entered
  // as 17, though it takes 34 bytes.
  return block(name, 1, w.data, static_cast<quint16>(wert.size() + 1));
}

// The table key is passed apart from the language and code page, so a test can build a file whose
// translation names a table that isn't there.
QByteArray versionsDaten(quint32 ms, quint32 ls, const QString& tabelle, quint16 sprache,
                         quint16 codeseite) {
  Bytes fest;
  // Signature and structure version, then the file version and the product version, both filled
  // with the same numbers. The rest of the 52-byte block stays padding.
  fest.u32(0xFEEF04BD).u32(0x00010000).u32(ms).u32(ls).u32(ms).u32(ls);
  fest.padTo(52);
  Bytes uebersetzung;
  uebersetzung.u16(sprache).u16(codeseite);
  return block(QStringLiteral("VS_VERSION_INFO"), 0, fest.data, 52,
               {block(QStringLiteral("StringFileInfo"), 1, {}, 0,
                      {block(tabelle, 1, {}, 0,
                             {textBlock(QStringLiteral("CompanyName"), QStringLiteral("Maker")),
                              textBlock(QStringLiteral("FileDescription"),
                                        QStringLiteral(u"Navigator Straße"))})}),
                block(QStringLiteral("VarFileInfo"), 1, {}, 0,
                      {block(QStringLiteral("Translation"), 0, uebersetzung.data, 4)})});
}

// A PE32 image with one resource section at RVA 0x1000 holding the version data.
QByteArray peBild(const QByteArray& version) {
  Bytes pe;
  // The field at 0x3C holds the offset of the PE signature, which follows directly at 0x40.
  pe.raw("MZ").padTo(0x3C).u32(0x40).padTo(0x40).raw(QByteArray("PE\0\0", 4));
  pe.u16(0x14C).u16(1).u32(0).u32(0).u32(0).u16(0xE0).u16(0x102);
  const qsizetype optional = pe.data.size();
  // In a PE32 optional header the number of data directories sits at offset 92, and the
  // directories start right after it.
  pe.u16(0x10B).padTo(optional + 92).u32(16);
  const qsizetype verzeichnisse = pe.data.size();
  // Each directory entry takes 8 bytes, so 16 bytes in lies the third one, the resource directory.
  pe.padTo(verzeichnisse + 16).u32(0x1000).u32(0x58 + static_cast<quint32>(version.size()));
  pe.padTo(optional + 0xE0);
  // 0x58 is what precedes the version data in the section: three directory levels of 16 + 8 bytes
  // each (0x48) and a data entry of 16 bytes.
  const quint32 groesse = 0x58 + static_cast<quint32>(version.size());
  // The section is mapped at 0x1000 but stored at file offset 0x200, so a reader has to translate
  // between the two.
  pe.raw(QByteArray(".rsrc\0\0\0", 8)).u32(groesse).u32(0x1000).u32(groesse).u32(0x200);
  pe.padTo(0x200);
  // type directory -> RT_VERSION -> name 1 -> language 0x409 -> data entry
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(16).u32(0x80000018);
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(1).u32(0x80000030);
  // The two levels above set the high bit to mark a subdirectory; here it is clear, so 0x48 leads
  // to the data entry.
  pe.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(0x409).u32(0x48);
  // Unlike the offsets above, which count from the start of the section, this is an RVA: 0x1000 +
  // 0x58.
  pe.u32(0x1058).u32(static_cast<quint32>(version.size())).u32(0).u32(0);
  pe.raw(version);
  return pe.data;
}

// Gives each test its own temporary directory, which is removed with the fixture; ablegen returns
// the full path of the file it wrote.
class FileVersionTest : public ::testing::Test {
 protected:
  QString ablegen(const QString& name, const QByteArray& bytes) const {
    const QString pfad = dir_.filePath(name);
    EXPECT_TRUE(testing::writeFile(pfad, bytes));
    return pfad;
  }

  QTemporaryDir dir_;
};

TEST_F(FileVersionTest, ReadsVersionAndDescriptionOfAProgramFile) {
  const QString exe = ablegen(QStringLiteral("nav.exe"),
                              peBild(versionsDaten(0x00040001, 0x00050019,
                                                   QStringLiteral("040704e4"), 0x0407, 0x04E4)));
  EXPECT_EQ(DateiVersion(exe), QStringLiteral("4.01.05.25"));
  EXPECT_EQ(DateiBeschreibung(exe), QStringLiteral(u"Navigator Straße"));
}

// The translation asks for "040704E4" but the table is "040904B0". The description must stay empty
// rather than come from another table, while the version, which doesn't depend on translations, is
// still read.
TEST_F(FileVersionTest, DescriptionNeedsTheTableOfTheFirstTranslation) {
  const QString exe = ablegen(QStringLiteral("nav.exe"),
                              peBild(versionsDaten(0x00040001, 0, QStringLiteral("040904B0"),
                                                   0x0407, 0x04E4)));
  EXPECT_EQ(DateiVersion(exe), QStringLiteral("4.01.0000"));
  EXPECT_EQ(DateiBeschreibung(exe), QString());
}

TEST_F(FileVersionTest, FilesWithoutVersionResourceGiveNothing) {
  EXPECT_EQ(DateiVersion(QString()), QString());
  EXPECT_EQ(DateiBeschreibung(QString()), QString());
  EXPECT_EQ(DateiVersion(dir_.filePath(QStringLiteral("fehlt.exe"))), QString());
  EXPECT_EQ(DateiVersion(ablegen(QStringLiteral("leer.exe"), {})), QString());
  EXPECT_EQ(DateiVersion(ablegen(QStringLiteral("text.exe"), "MZ but not a program")), QString());
  // The running test program serves as a real executable without a version resource.
  EXPECT_EQ(DateiVersion(QCoreApplication::applicationFilePath()), QString());
}

TEST(PeVersionResource, DamagedImagesAreRejectedAtEveryLength) {
  const QByteArray bild = peBild(versionsDaten(0x00020003, 0x00040005, QStringLiteral("040904B0"),
                                               0x0409, 0x04B0));
  // The intact image has to parse first; otherwise the rejections below would prove nothing.
  ASSERT_TRUE(versionsRessourceAusPE(bild).has_value());
  // the version data ends the image, so every cut loses part of it
  for (qsizetype laenge = 0; laenge < bild.size(); ++laenge) {
    EXPECT_FALSE(versionsRessourceAusPE(QByteArrayView(bild).first(laenge)).has_value()) << laenge;
  }
  QByteArray verdreht = bild;
  verdreht[0x200 + 0x14] = char(0x7F);  // type entry points far outside
  EXPECT_FALSE(versionsRessourceAusPE(verdreht).has_value());
}

struct VersionCase {
  quint32 ms;
  quint32 ls;
  const char* text;
};

class VersionsTextTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionsTextTable, Formats) {
  EXPECT_EQ(versionsText(GetParam().ms, GetParam().ls), QString::fromLatin1(GetParam().text));
}

// The cases sit around the sign of the low word pair: 1 is the smallest value shown as build and
// revision, 0 and 0x80000000 take the signed form. Build 0x64 shows that two digits are a minimum,
// giving "100".
INSTANTIATE_TEST_SUITE_P(Cases, VersionsTextTable,
                         ::testing::Values(VersionCase{0x00040001, 0x00050019, "4.01.05.25"},
                                           VersionCase{0x00040001, 0, "4.01.0000"},
                                           VersionCase{0x000A000C, 1, "10.12.00.01"},
                                           VersionCase{0x00060000, 0x0064000B, "6.00.100.11"},
                                           VersionCase{0x00010002, 0x80000000, "1.02.-2147483648"}));

}  // namespace
}  // namespace korvian::SystemAPI
