/*
 * Tests the settings functions from the outside: values go in through the write calls and come
 * back through the read and list calls, or the store files are written and inspected directly as
 * bytes. The fixture gives each test its own temporary folder, with registry.ini for the current
 * user and machine.ini for the local machine. takeDamagedFiles() both returns and clears the
 * reports of damaged files, so a test that expects a report takes it and one that expects none
 * checks for an empty list.
 */
#include "platform/settings/registry.h"

#include "common/files/damaged_files.h"
#include "common/files/testing/atomic_write_cut.h"
#include "common/testing/test_files.h"
#include "common/text/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace korvian::Registry {
namespace {

const QString kKey = QStringLiteral("Software\\Korvian\\Werte");

class RegistryTest : public ::testing::Test {
 protected:
  // Clears reports an earlier test may have left, which would otherwise turn up in this test's
  // counts.
  RegistryTest() { takeDamagedFiles(); }
  QByteArray fileBytes(const QString& name) const { return testing::readAll(dir_.filePath(name)); }
  QString storeFile() const { return dir_.filePath(QStringLiteral("Korvian/registry.ini")); }
  void putStoreFile(const QByteArray& bytes) const {
    QDir().mkpath(dir_.filePath(QStringLiteral("Korvian")));
    ASSERT_TRUE(testing::writeFile(storeFile(), bytes));
  }
  // The damaged copies beside the store file.
  QStringList damagedCopies() const {
    return QDir(dir_.filePath(QStringLiteral("Korvian")))
        .entryList({QStringLiteral("registry.ini.damaged-*")}, QDir::AllEntries | QDir::Hidden);
  }

  QTemporaryDir dir_;
  // Has to follow dir_: its initializer reads dir_'s path, and it is destroyed first, before the
  // folder is removed.
  ScopedStoreFolder store_{dir_.filePath(QStringLiteral("Korvian"))};
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAndWrongTypesGiveTheDefault) {
  StringSchreiben(HKEY_CURRENT_USER, kKey, "Text", "Köln");
  DWordSchreiben(HKEY_CURRENT_USER, kKey, "Number", -42);
  // The length is given because the first byte is zero; without it the array would be empty.
  BinaerSchreiben(HKEY_CURRENT_USER, kKey, "Bytes", QByteArray("\x00\x01\xFF", 3));

  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Text", "d"), QStringLiteral("Köln"));
  EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, kKey, "Number", 7), -42);
  EXPECT_EQ(BinaerLesen(HKEY_CURRENT_USER, kKey, "Bytes"), QByteArray("\x00\x01\xFF", 3));

  // A value of another type is treated like a missing one, without conversion: -42 does not come
  // back as text.
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Number", "d"), "d");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Bytes", "d"), "d");
  EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, kKey, "Text", 7), 7);
  EXPECT_EQ(BinaerLesen(HKEY_CURRENT_USER, kKey, "Text", "def"), "def");
  EXPECT_EQ(BinaerLesen(HKEY_CURRENT_USER, kKey, "Number"), QByteArray());
}

TEST_F(RegistryTest, MissingValuesAndKeysReadTheDefault) {
  StringSchreiben(HKEY_CURRENT_USER, kKey, "200", "x");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "201", 0), "0");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "201", ""), "");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "201", 7.25), "7.25");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "Software\\Nowhere", "200", "d"), "d");
  EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, "Software\\Nowhere", "200", 3), 3);
}

TEST_F(RegistryTest, NamesMatchCaseInsensitivelyAndKeepTheirSpelling) {
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Programm", "LastDate", "1");
  // Finds the existing key and value by their folded names, so only the data changes; the listings
  // below still show Programm and LastDate.
  StringSchreiben(HKEY_CURRENT_USER, "SOFTWARE\\korvian\\PROGRAMM", "lastdate", "2");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "software\\KORVIAN\\programm", "LASTDATE"), "2");
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, "Software\\Korvian"), QStringList{"Programm"});
  EXPECT_EQ(WerteAuflisten(HKEY_CURRENT_USER, "Software\\Korvian\\Programm"),
            (QList<ValueInfo>{{"LastDate", REG_SZ}}));
}

TEST_F(RegistryTest, TextWithEmbeddedZeroReadsUpToTheZero) {
  // Five code units, so the stored text really holds the zero and the letters after it; without
  // the length the conversion itself would stop at the zero.
  StringSchreiben(HKEY_CURRENT_USER, kKey, "Zero", QString::fromUtf16(u"ab\0cd", 5));
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Zero"), "ab");
}

TEST_F(RegistryTest, AwkwardTextsSurviveTheFile) {
  // Each text meets a feature of the file format: the escapes, the line breaks, the trimming of
  // lines, the header brackets and the empty text.
  const QString texts[] = {QStringLiteral("quote \" and \\ backslash"),
                           QStringLiteral("line\nbreak\r\ttab"), QStringLiteral("  spaces  "),
                           QStringLiteral("[not a key]"), QString()};
  int i = 0;
  for (const QString& text : texts) {
    // The names are awkward as well: they hold an equals sign and a quote, so the parser must look
    // for the name's closing quote and not for the first equals sign.
    StringSchreiben(HKEY_CURRENT_USER, kKey, QStringLiteral("v%1 =\"").arg(i++), text);
  }
  // A copy of the file, parsed afresh, holds the same texts.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath("copy")));
  ASSERT_TRUE(
      QFile::copy(dir_.filePath("Korvian/registry.ini"), dir_.filePath("copy/registry.ini")));
  // From here on reads go to the copy, so the texts must come from parsing the file and not from
  // memory.
  ScopedStoreFolder copy(dir_.filePath("copy"));
  i = 0;
  for (const QString& text : texts) {
    EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, QStringLiteral("v%1 =\"").arg(i++), "d"), text);
  }
}

TEST_F(RegistryTest, ReadsWhatAnotherWriterPutIntoTheFile) {
  // Makes the store known to the process first, so the reads below have to notice that the file
  // has changed.
  StringSchreiben(HKEY_CURRENT_USER, kKey, "A", "old");
  QFile file(dir_.filePath(QStringLiteral("Korvian/registry.ini")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The last line is neither a header nor a value; it is skipped and the values before it still
  // count.
  file.write(
      "[Software\\Korvian\\Werte]\n\"A\"=\"written outside\"\n\"N\"=dword:ffffffff\n"
      "\"B\"=hex:0a,0b\ngarbage line\n");
  file.close();
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "A"), "written outside");
  EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, kKey, "N"), -1);
  EXPECT_EQ(BinaerLesen(HKEY_CURRENT_USER, kKey, "B"), QByteArray("\x0a\x0b"));
}

TEST_F(RegistryTest, FilesOfOtherEncodingsAreReadWhole) {
  // The dash exists in Windows-1252 but not in Latin-1, so decoding as Latin-1 would fail here.
  // The lines end in CR LF; the parser trims the CR.
  const QString text = QStringLiteral("[Software\\Korvian\\Werte]\r\n\"Ort\"=\"Köln – Süd\"\r\n\"N\"=dword:0000002a\r\n");
  const struct {
    const char* name;
    QByteArray bytes;
    QString expected;
  } cases[] = {
      {"UTF-8", text.toUtf8(), QStringLiteral("Köln – Süd")},
      {"Windows-1252", encodeWindows1252(text), QStringLiteral("Köln – Süd")},
      {"UTF-16LE with its mark", encodeUtf16Le(text), QStringLiteral("Köln – Süd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putStoreFile(c.bytes);
    EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Ort"), c.expected);
    EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, kKey, "N"), 42);
    // A change writes UTF-8 and keeps the other values.
    StringSchreiben(HKEY_CURRENT_USER, kKey, "Neu", "x");
    EXPECT_TRUE(fileBytes("Korvian/registry.ini").contains(QStringLiteral("Köln – Süd").toUtf8()));
    EXPECT_EQ(DWordLesen(HKEY_CURRENT_USER, kKey, "N"), 42);
  }
  // A foreign encoding is no damage: no copy is made and nothing is reported.
  EXPECT_TRUE(damagedCopies().isEmpty());
  EXPECT_TRUE(takeDamagedFiles().isEmpty());
}

TEST_F(RegistryTest, AWindows1252LineInAUtf8FileLeavesTheOtherLinesUtf8) {
  // Only the middle line is Windows-1252. The ones around it must stay UTF-8, so the choice of
  // encoding has to be made for each line.
  putStoreFile(QStringLiteral("[Software\\Korvian\\Werte]\n\"Ort\"=\"Köln – Süd\"\n").toUtf8() +
               encodeWindows1252(QStringLiteral("\"Alt\"=\"Müller-Straße\"\n")) +
               QStringLiteral("\"Weg\"=\"Grüner Weg\"\n").toUtf8());
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Ort"), QStringLiteral("Köln – Süd"));
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Alt"), QStringLiteral("Müller-Straße"));
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "Weg"), QStringLiteral("Grüner Weg"));
  StringSchreiben(HKEY_CURRENT_USER, kKey, "Neu", "x");
  const QString saved = QString::fromUtf8(fileBytes("Korvian/registry.ini"));
  for (const char* value : {"Köln – Süd", "Müller-Straße", "Grüner Weg"}) {
    EXPECT_TRUE(saved.contains(QString::fromUtf8(value))) << value;
  }
  EXPECT_TRUE(takeDamagedFiles().isEmpty());
}

TEST_F(RegistryTest, ADamagedFileIsCopiedOnceBeforeAnythingIsWritten) {
  // The last text has no closing quote, so its line counts as unparsed and the file as damaged,
  // while A stays readable.
  const QByteArray damaged =
      "[Software\\Korvian\\Werte]\n\"A\"=\"kept\"\n\"B\"=\"cut off in the mid";
  putStoreFile(damaged);
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "A"), "kept");
  // The read alone has made the copy, before any write could replace the original bytes.
  const QStringList copies = damagedCopies();
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(fileBytes("Korvian/" + copies[0]), damaged);
  const QList<DamagedFile> reported = takeDamagedFiles();
  ASSERT_EQ(reported.size(), 1);
  EXPECT_EQ(reported[0].path, storeFile());
  EXPECT_EQ(reported[0].keptCopy, dir_.filePath("Korvian/" + copies[0]));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(reported[0].keptCopy).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Further reads and writes neither copy nor report again.
  StringSchreiben(HKEY_CURRENT_USER, kKey, "C", "new");
  // The write saved only what was parsed, so the cut line is gone and the file now reads as whole.
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "A"), "kept");
  EXPECT_EQ(damagedCopies().size(), 1);
  EXPECT_TRUE(takeDamagedFiles().isEmpty());
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsMovedAsideAndTheSettingsStartAfresh) {
  // The first case cannot be opened as a file. The second is well-formed text of about 6 MB
  // (2,097,152 times three characters), so only its size can turn it away.
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"folder in its place", [this] { ASSERT_TRUE(QDir().mkpath(storeFile())); }},
      {"too large",
       [this] {
         putStoreFile("[Software\\Korvian\\Werte]\n\"Big\"=hex:" +
                      QByteArray("00,").repeated(2 * 1024 * 1024) + "00\n");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_EQ(BinaerLesen(HKEY_CURRENT_USER, kKey, "Big"), QByteArray());
    StringSchreiben(HKEY_CURRENT_USER, kKey, "A", "saved");
    EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "A"), "saved");
    EXPECT_TRUE(QFileInfo(storeFile()).isFile());
    const QList<DamagedFile> reported = takeDamagedFiles();
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(reported[0].keptCopy));
    ASSERT_TRUE(QFile::remove(storeFile()));
    // The kept copy is a folder in the first case and a file in the second, so both kinds of
    // removal are tried and one of them finds nothing to do.
    QDir(reported[0].keptCopy).removeRecursively();
    QFile::remove(reported[0].keptCopy);
  }
}

TEST_F(RegistryTest, SubkeyListingIsNothingWhenThereIsNone) {
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, "Software\\Missing"), QStringList{kNothing});
  SchluesselAnlegen(HKEY_CURRENT_USER, "Software\\Korvian\\Werte");
  SchluesselAnlegen(HKEY_CURRENT_USER, "Software\\Korvian\\check");
  SchluesselAnlegen(HKEY_CURRENT_USER, "Software\\Korvian\\Farben\\Deep");
  // Sorted without regard to case; by code units the capital F and W would come before check. Deep
  // is missing because it is not a direct subkey.
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, "Software\\Korvian"),
            (QStringList{"check", "Farben", "Werte"}));
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, "Software\\Korvian\\Werte"),
            QStringList{kNothing});
  // The empty path is the root, whose one direct subkey was created along with the keys below it.
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, ""), QStringList{"Software"});
}

TEST_F(RegistryTest, ValueListingHasNamesAndTypesInWriteOrder) {
  EXPECT_TRUE(WerteAuflisten(HKEY_CURRENT_USER, kKey).isEmpty());
  StringSchreiben(HKEY_CURRENT_USER, kKey, "b", "1");
  DWordSchreiben(HKEY_CURRENT_USER, kKey, "a", 1);
  BinaerSchreiben(HKEY_CURRENT_USER, kKey, "c", "1");
  // Overwriting a replaces its type in place, so it stays second, between b and c.
  StringSchreiben(HKEY_CURRENT_USER, kKey, "a", "now text");
  EXPECT_EQ(WerteAuflisten(HKEY_CURRENT_USER, kKey),
            (QList<ValueInfo>{{"b", REG_SZ}, {"a", REG_SZ}, {"c", REG_BINARY}}));
  // Deletes by folded name: A removes a.
  WertLoeschen(HKEY_CURRENT_USER, kKey, "A");
  EXPECT_EQ(WerteAuflisten(HKEY_CURRENT_USER, kKey),
            (QList<ValueInfo>{{"b", REG_SZ}, {"c", REG_BINARY}}));
}

TEST_F(RegistryTest, KeyWithSubkeysIsNotDeleted) {
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Werte", "1", "x");
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian", "Top", "y");
  // Refused while Werte is below it; once Werte is deleted the same call goes through.
  SchluesselLoeschen(HKEY_CURRENT_USER, "Software\\Korvian");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "Software\\Korvian", "Top"), "y");

  SchluesselLoeschen(HKEY_CURRENT_USER, "Software\\Korvian\\Werte");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "Software\\Korvian\\Werte", "1", "gone"), "gone");
  SchluesselLoeschen(HKEY_CURRENT_USER, "Software\\Korvian");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "Software\\Korvian", "Top", "gone"), "gone");
  EXPECT_EQ(SchluesselAuflisten(HKEY_CURRENT_USER, "Software"), QStringList{kNothing});
}

TEST_F(RegistryTest, LocalMachineLivesInItsOwnFile) {
  StringSchreiben(HKEY_LOCAL_MACHINE, "System\\Ports", "COM5", "/dev/ttyUSB0");
  EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, "System\\Ports", "COM5", "none"), "none");
  EXPECT_EQ(StringLesen(HKEY_LOCAL_MACHINE, "System\\Ports", "COM5"), "/dev/ttyUSB0");
  EXPECT_TRUE(fileBytes("Korvian/machine.ini").contains("/dev/ttyUSB0"));
  // The read from the current user's store above must not create its file.
  EXPECT_FALSE(QFile::exists(dir_.filePath("Korvian/registry.ini")));
}

TEST_F(RegistryTest, FilesArePrivateAndReplacedWithoutTemporaries) {
  // A store file left readable by others (an old copy) becomes private on the next write.
  QDir().mkpath(dir_.filePath("Korvian"));
  QFile readable(dir_.filePath("Korvian/registry.ini"));
  ASSERT_TRUE(readable.open(QIODevice::WriteOnly));
  readable.close();
  ::chmod(QFile::encodeName(readable.fileName()).constData(), 0644);

  StringSchreiben(HKEY_CURRENT_USER, kKey, "1", "x");
  StringSchreiben(HKEY_LOCAL_MACHINE, kKey, "1", "x");
  for (const char* name : {"Korvian/registry.ini", "Korvian/machine.ini"}) {
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath(name)).constData(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
  }
  // An exact listing with hidden files, so a leftover temporary file would fail it.
  EXPECT_EQ(QDir(dir_.filePath("Korvian")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"machine.ini", "registry.ini"}));
}

TEST_F(RegistryTest, BatchWritesOnceAtItsEnd) {
  {
    // Reads inside the scope already see the new values, while the file is written when batch is
    // destroyed.
    WriteBatch batch;
    StringSchreiben(HKEY_CURRENT_USER, kKey, "1", "a");
    DWordSchreiben(HKEY_CURRENT_USER, kKey, "2", 2);
    EXPECT_EQ(StringLesen(HKEY_CURRENT_USER, kKey, "1"), "a");
    EXPECT_FALSE(QFile::exists(dir_.filePath("Korvian/registry.ini")));
  }
  // The whole file is compared: the root and each parent have their own section, in sorted order,
  // and values follow in write order.
  EXPECT_EQ(fileBytes("Korvian/registry.ini"),
            QByteArray("[]\n[Software]\n[Software\\Korvian]\n[Software\\Korvian\\Werte]\n"
                       "\"1\"=\"a\"\n\"2\"=dword:00000002\n"));
}

// A power cut at any moment of the store file's write, whatever of the unsynced writes and names
// the disk lost or tore, leaves the old settings or the new ones, whole.
TEST_F(RegistryTest, APowerCutWhileTheStoreIsWrittenLeavesTheOldOrTheNewSettingsWhole) {
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("Korvian"))));
  // 700 times a against 900 times n: old and new differ in both length and content, so a mixture
  // of the two cannot pass for either.
  const QByteArray before = "[Software\\Korvian\\Werte]\n\"Ort\"=\"" + QByteArray(700, 'a') + "\"\n";
  EXPECT_EQ(testing::atomicWriteCutFailures(storeFile(), before,
                                            [] { StringSchreiben(HKEY_CURRENT_USER, kKey, "Ort", QString(900, QLatin1Char('n'))); }),
            "");
}

TEST_F(RegistryTest, StoreFolderFollowsTheEnvironmentWithoutOverride) {
  // Hides the fixture's folder, which would otherwise win over the variable.
  ScopedStoreFolder none{QString()};
  qputenv("KORVIAN_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
  EXPECT_EQ(storeFolder(), dir_.filePath("config/Korvian"));
  // The variable belongs to the process and would reach the tests that run later. The check above
  // is an EXPECT, so this line runs even when it fails.
  qunsetenv("KORVIAN_CONFIG_HOME");
}

}  // namespace
}  // namespace korvian::Registry
